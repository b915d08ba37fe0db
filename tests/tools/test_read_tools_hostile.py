"""The command-line readers of the game's binary files on damaged copies of good files: every
cut and every 4-byte word set to 0, 0x7FFFFFFF or 0xFFFFFFFF. Each run either reads the file or
refuses it with one line naming the file and exit status 1; none ends in a traceback."""

import contextlib
import io
import pathlib
import struct
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import read_action_record  # noqa: E402
import read_character_record  # noqa: E402
import read_game_message  # noqa: E402
import read_level_scripts  # noqa: E402
import read_player_save  # noqa: E402
import read_savegame  # noqa: E402
import test_read_character_record  # noqa: E402
import test_read_game_message  # noqa: E402
import test_read_level_scripts  # noqa: E402
import test_read_player_save  # noqa: E402
import write_level_scripts  # noqa: E402
import pydata_schema  # noqa: E402
from tool_case import ToolCase  # noqa: E402

WORDS = (0, 0x7FFFFFFF, 0xFFFFFFFF)


def damaged(data):
    """(what, bytes) of every cut and every word set to each of WORDS."""
    for cut in range(len(data)):
        yield "cut to %d bytes" % cut, data[:cut]
    for at in range(len(data) - 3):
        for word in WORDS:
            yield "word at %d set to 0x%X" % (at, word), data[:at] + struct.pack("<I", word) + \
                data[at + 4:]


def player_save():
    t = test_read_player_save
    return t.save([
        (b"FTVL", t.text("0" * 63 + "1") + t.text("0" * 64) + t.text("1" + "0" * 63)),
        (b"GEAR", t.words(50, 1, 1) + t.text("Sword") + t.words(1, -1, 1, 7) + b"\x01" +
         t.words(1) + t.text("Keen")),
        (b"PNAM", t.text("Abcdefghij")),
        (b"QEST", (t.words(1) + b"\x07\x00" + t.words(4, 5, 2)) * 3),
        (b"SKIL", t.words(1) + t.text("Slash") + struct.pack("<H", 3) + t.words(1, 2, 0, 0)),
        (b"PLVL", t.words(7)),
    ])


class ReadToolsHostileTest(ToolCase):
    def check(self, main, files, damaged_name, args):
        """Runs main on args with files written, each damaged copy of files[damaged_name] in
        turn."""
        for name, data in files.items():
            (self.root / name).write_bytes(data)
        target = self.root / damaged_name
        for what, data in damaged(files[damaged_name]):
            target.write_bytes(data)
            errors = io.StringIO()
            try:
                with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(errors):
                    status = main([str(arg) for arg in args])
            except Exception as error:  # noqa: BLE001 - any escape is the fault looked for
                self.fail("%s, %s: %r" % (damaged_name, what, error))
            if status != 0:
                self.assertEqual(status, 1, what)
                self.assertEqual(errors.getvalue().count("\n"), 1, what + ": " + errors.getvalue())
                self.assertIn(damaged_name.split("_pyscript")[0], errors.getvalue(), what)

    def test_save_files(self):
        for main in (read_savegame.main, read_player_save.main):
            with self.subTest(main.__module__):
                self.check(main, {"tr2_001.savegame": player_save()}, "tr2_001.savegame",
                           [self.root / "tr2_001.savegame"])

    def test_records_and_messages(self):
        t = test_read_character_record
        monster = t.record(False, (t.sheet({36: 2560}), t.sheet({0: 7})))
        m = test_read_game_message
        loot = m.message(8, bytes([1, 0, 0, 0]) + m.i32(40, 5, 0, 0, 8) + m.i32(11, -2))
        action = bytes(12) + struct.pack("<3f", 1, 2, 3)
        for main, data, options in [
            (read_character_record.main, monster, []),
            (read_character_record.main, t.record(True), ["--player"]),
            (read_game_message.main, loot, []),
            (read_action_record.main, action, []),
        ]:
            with self.subTest(main.__module__):
                self.check(main, {"record.bin": data}, "record.bin",
                           options + [self.root / "record.bin"])

    def test_level_script_sets(self):
        schema = test_read_level_scripts.SCHEMA
        assembler = write_level_scripts.Assembler(pydata_schema.read_schema(schema))
        scripts, names = write_level_scripts.assemble(
            assembler, "script A\n  Wait 5\n  NilCmd\nscript B\n", "s")
        files = {"set_pyscripts.bin": scripts, "set_pyscriptnames.bin": names}
        for damaged_name in files:
            with self.subTest(damaged_name):
                self.check(read_level_scripts.main, files, damaged_name,
                           [schema, self.root / "set"])


if __name__ == "__main__":
    unittest.main()
