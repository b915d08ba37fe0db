"""Tests of tools/write_level_scripts.py against the game's own record schema."""

import pathlib
import struct
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import pydata_schema  # noqa: E402
import write_level_scripts  # noqa: E402
from tool_case import ToolCase  # noqa: E402

SCHEMA = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"


def u32(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def text(value):
    data = value.encode("utf-8")
    return u32(len(data)) + data


class AssemblerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.assembler = write_level_scripts.Assembler(pydata_schema.read_schema(SCHEMA))

    def assemble(self, source):
        return write_level_scripts.assemble(self.assembler, source, "test.pyscript")

    def command_bytes(self, line):
        scripts, _ = self.assemble("script S\n" + line + "\n")
        self.assertEqual(scripts[:8], u32(1, 1))
        return scripts[8:]

    def test_the_schema_offers_the_80_commands_by_id(self):
        ids = sorted(entry["command"] for entry in self.assembler.commands.values())
        self.assertEqual(ids, list(range(80)))
        self.assertEqual(self.assembler.commands["NilCmd"]["command"], 9)
        self.assertEqual(self.assembler.commands["FlushMessages"]["command"], 79)

    def test_golden_bytes_of_commands(self):
        cases = [
            ("PlaySound FadeoutTime=500 IsMusic=false Loop=true SoundID=12",
             bytes.fromhex("0D000000 F4010000 00 01 0C000000")),
            ("ExecScript IsGlobal=false Script=3 ScriptAlts=[] Wait=true",
             bytes.fromhex("00000000 00 03000000 00000000 01")),
            ("ExecScript true 3 [4, 5, -1] false",
             u32(0) + b"\x01" + u32(3, 3, 4, 5, -1) + b"\x00"),
            ("SetLevelState Level=3 State=1", bytes.fromhex("3D000000 03000000 01000000")),
            ("OpenDoor Target=Gate_1 Wait=true", u32(0x36) + text("Gate_1") + b"\x01"),
            ("MoveActor Destination=A Forced=1 Target=Hr Wait=0",
             u32(40) + text("A") + b"\x01" + text("Hr") + b"\x00"),
            ("PlayActorAnim 30 31 2 Hero true", u32(45, 30, 31, 2) + text("Hero") + b"\x01"),
            ("PlayEffect Effect=6 Offset=(1.5, -2, 0.25) Target=\"\" Wait=true",
             u32(20, 6) + struct.pack("<fff", 1.5, -2.0, 0.25) + text("") + b"\x01"),
            ("SetFaeryState Faery=0xFFFFFFFF State=-1", u32(27, 0xFFFFFFFF, -1)),
            ("FlushMessages", bytes.fromhex("4F000000")),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.command_bytes(line), expected)

    def test_named_positional_and_omitted_parameters_agree(self):
        full = self.command_bytes("AISetInt Name=alarm Target=Guard_1 Value=0")
        self.assertEqual(self.command_bytes("AISetInt alarm Guard_1 0"), full)
        self.assertEqual(self.command_bytes("AISetInt alarm Value=0 Target=Guard_1"), full)
        self.assertEqual(self.command_bytes("AISetInt Target=Guard_1 Name=alarm"), full)
        self.assertEqual(self.command_bytes("MoveActor"), u32(40, 0) + b"\x00" + u32(0) + b"\x00")

    def test_scripts_names_comments_and_quotes(self):
        source = "\n".join([
            "# a comment line",
            "",
            "script Intro   # trailing comment",
            "  NilCmd",
            "  CONSOLE \"say \\\"hi\\\" # not a comment \\\\ ok\"",
            'script "Second script"',
            "script Third",
            "  Wait 250  # two commands",
            "  SetCamera Camera=\"Cam A\" Target=Hero Time=-3 Wait=true",
        ])
        scripts, names = self.assemble(source)
        expected = (u32(3) + u32(2, 9) + u32(3) + text('say "hi" # not a comment \\ ok')
                    + u32(0) + u32(2) + u32(26, 250)
                    + u32(4) + text("Cam A") + text("Hero") + u32(-3) + b"\x01")
        self.assertEqual(scripts, expected)
        self.assertEqual(names, u32(3) + text("Intro") + text("Second script") + text("Third"))

    def test_mistakes_are_reported_with_their_line(self):
        cases = [
            ("  NilCmd", "before the first 'script'"),
            ("script A\n  Teleport Target=Hero", "unknown command Teleport"),
            ("script A\n  OpenDoor Door=Gate", "has no parameter Door"),
            ("script A\n  OpenDoor ID=54", "has no parameter ID"),
            ("script A\n  Wait Time=ten", "takes a number"),
            ("script A\n  Wait Time=4294967296", "does not fit"),
            ("script A\n  IncFaeryLevel Faery=-1", "does not fit"),
            ("script A\n  OpenDoor Wait=maybe", "takes true or false"),
            ("script A\n  Wait Time=[1]", "takes a plain value"),
            ("script A\n  ExecScript ScriptAlts=4", "takes a list"),
            ("script A\n  ExecScript ScriptAlts=[1, x]", "takes a number"),
            ("script A\n  PlayEffect Offset=(1, 2)", "takes 3 values"),
            ("script A\n  PlayEffect Offset=(1e40, 0, 0)", "too large"),
            ("script A\n  OpenDoor Target=(1)", "takes a string"),
            ("script A\n  OpenDoor Target=\"Gate", "not closed"),
            ("script A\n  OpenDoor Target=Gate true", "a bare value after a named one"),
            ("script A\n  SetLevelState 1 2 3", "takes 2 parameters"),
            ("script A\n  Wait Time=1 Time=2", "Time given twice"),
            ("script A\n  OpenDoor Target=\"Gate\"x", "bad character"),
            ("script A\n  ExecScript ScriptAlts=[1 2]", "expected ','"),
            ("script A\nscript a", "already defined on line 1"),
            ("script", "a script needs a name"),
            ("script \"\"", "a script needs a name"),
            ("script A B", "nothing may follow"),
            ("script A\n  3Wait", "expected a command name"),
        ]
        for source, message in cases:
            with self.subTest(source=source):
                with self.assertRaises(write_level_scripts.ScriptError) as caught:
                    self.assemble(source)
                self.assertIn(message, str(caught.exception))
                where = "test.pyscript:%d:" % (source.count("\n") + 1)
                self.assertIn(where, str(caught.exception))


class CommandLineTest(unittest.TestCase):
    def run_tool(self, *args):
        return ToolCase.run_main(write_level_scripts.main, *args)

    def test_writes_both_files_of_the_set(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            source = folder / "intro.txt"
            source.write_text("script Intro\n  SaveGame\n", encoding="utf-8")
            for base in ("out/levels/intro.pyscript", "out/pydata/scripts"):
                with self.subTest(base=base):
                    status, err = self.run_tool(SCHEMA, source, folder / base)
                    self.assertEqual((status, err), (0, ""))
                    stem = str(folder / base).replace(".pyscript", "")
                    self.assertEqual(pathlib.Path(stem + "_pyscripts.bin").read_bytes(),
                                     u32(1, 1, 69))
                    self.assertEqual(pathlib.Path(stem + "_pyscriptnames.bin").read_bytes(),
                                     u32(1) + text("Intro"))

    def test_an_error_writes_nothing_and_exits_non_zero(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            source = folder / "bad.txt"
            source.write_text("script A\n  SaveGame\n  Nope\n", encoding="utf-8")
            status, err = self.run_tool(SCHEMA, source, folder / "out" / "bad")
            self.assertEqual(status, 1)
            self.assertIn("bad.txt:3: unknown command Nope", err)
            self.assertFalse((folder / "out").exists())
            status, err = self.run_tool(SCHEMA, folder / "missing.txt", folder / "out" / "x")
            self.assertEqual(status, 1)


if __name__ == "__main__":
    unittest.main()
