"""Tests of tools/write_pydata.py."""

import json
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = ROOT / "tools"
SCHEMA_PATH = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"
sys.path.insert(0, str(TOOLS))

import pydata_schema  # noqa: E402
import write_pydata  # noqa: E402

SCHEMA = pydata_schema.read_schema(SCHEMA_PATH)


def writer(row_names=None):
    return write_pydata.Writer(SCHEMA, row_names)


class RecordEncodingTest(unittest.TestCase):
    def test_golden_records(self):
        cases = [
            ("SoundGroup", {"EnteringBus": "abc", "Positioning3D": 1},
             bytes.fromhex("03000000 616263 01000000")),
            ("CharSounds", {}, bytes(16) + b"\x00\x00"),
            ("CharSounds", {"Die": [1, -1], "IsMetallic": True},
             bytes.fromhex("02000000 01000000 ffffffff") + bytes(12) + b"\x00\x01"),
            ("Rect", {"Height": 1, "PosX": 2, "PosY": 3, "Width": 4},
             struct.pack("<4i", 1, 2, 3, 4)),
            ("NilCmd", {"ID": 9}, struct.pack("<I", 9)),
            ("ExecScript", {"ID": 0, "IsGlobal": True, "Script": 7, "ScriptAlts": [5],
                            "Wait": False},
             struct.pack("<I", 0) + b"\x01" + struct.pack("<iIi", 7, 1, 5) + b"\x00"),
            ("AIFactions", {"factions": [{"Id": 2, "Value": -1}]},
             struct.pack("<Iii", 1, 2, -1)),
            ("Listener", {"RolloffFactor": 0.5}, bytes(16) + struct.pack("<f", 0.5) + bytes(4)),
            ("SpawnGroup", {"ActiveSpotOnly": True, "Delay": 5000,
                            "Spawns": [{"Char": 3, "Prob": 10, "Qty": 2}, {"Prob": 1}]},
             b"\x01" + struct.pack("<iI6i", 5000, 2, 3, 10, 2, 0, 1, 0)),
            ("TriggerPlate", {"Behavior": 5, "IsActive": True, "SoundOff": -1, "Visual": 2},
             struct.pack("<i", 5) + b"\x01" + struct.pack("<5i", -1, 0, 0, 0, 2)),
            ("Door", {"Script": "d", "SoundClose": 1, "SoundOpen": 2, "Visual": -1},
             b"\x01\x00\x00\x00d" + struct.pack("<3i", 1, 2, -1)),
            ("Projectile", {"Dedicated": True, "Timer": -666, "VelocityDamping": 0.5},
             b"\x01" + bytes(46) + struct.pack("<iff", -666, 0, 0.5)),
            ("TileOffsetList", {"list_entries": [{"X": -1, "Y": 2}]},
             struct.pack("<Ihh", 1, -1, 2)),
        ]
        for type_name, values, expected in cases:
            with self.subTest(type=type_name, values=values):
                self.assertEqual(writer().record(type_name, values, "t"), expected)

    def test_item_writes_its_base_part_first(self):
        data = writer().record("Item", {"IconName": "ic", "Name": 3, "ModularModule": "m"}, "t")
        self.assertEqual(len(data), 149 + 2 + 1)
        self.assertEqual(data[:6], b"\x02\x00\x00\x00ic")
        # The base part takes 57 + 2 bytes; Item's own Name follows it.
        self.assertEqual(struct.unpack_from("<i", data, 59)[0], 3)

    def test_stubs_write_their_base_first_and_quests_embed_them(self):
        stub = {"Type": 4, "Desc": 7, "OnComplete": -1, "Str1": "a", "Str2": "bc", "OID1": 1,
                "OID2": 2, "Value": 3}
        data = writer().record("v2QuestObjectiveStub", stub, "t")
        self.assertEqual(data, struct.pack("<3i", 4, 7, -1) + b"\x01\x00\x00\x00a"
                         + b"\x02\x00\x00\x00bc" + struct.pack("<3i", 1, 2, 3))
        quest = writer().record("v2Quest", {"AcceptType": stub, "Repeatable": True, "State": 9,
                                            "Scripts": {"OnPreComplete": "q.x"}}, "t")
        self.assertEqual(len(quest), 173 + 3 + 3)
        # AcceptType follows the four text ids and the five empty arrays; after it come the
        # empty EndType (32 bytes) and TargetLevel.
        self.assertEqual(quest[36:48], struct.pack("<3i", 4, 7, -1))
        # Repeatable is one byte right before State.
        self.assertEqual(quest[107:112], b"\x01" + struct.pack("<i", 9))
        self.assertEqual(quest[-15:-8], b"\x03\x00\x00\x00q.x")

    def test_character_item_and_power_records_take_their_worked_sizes(self):
        power = writer().record("ItemPowerRef", {
            "Palette": 255, "SpecialEffect": -1, "AttrBonusList": [
                {"Attr": 10, "Bonus": 640, "Flags": 1}, {"Attr": 11, "Bonus": 1280}],
            "Description": 7, "AttrMonopoly": 2}, "t")
        self.assertEqual(len(power), 29 + 24)
        self.assertEqual(power[:13], b"\xff" + struct.pack("<iIi", -1, 2, 10))
        self.assertEqual(power[-8:], struct.pack("<ii", 0, 2))  # GoldBonus, AttrMonopoly
        entries = [{"Power": 1, "Prob": 127}, {"Power": 2, "Prob": -128}, {"Power": 3}]
        self.assertEqual(writer().record("ItemPowerEntryList", {"list_entries": entries}, "t"),
                         struct.pack("<I", 3) + struct.pack("<ib", 1, 127)
                         + struct.pack("<ib", 2, -128) + struct.pack("<ib", 3, 0))
        items = [{"ItemID": 4, "Prob": 300, "Qty": -2}] * 3
        self.assertEqual(len(writer().record("ItemListEntryList", {"list_entries": items}, "t")),
                         4 + 21)
        self.assertEqual(writer().record("ItemListEntry", items[0], "t"),
                         struct.pack("<ihb", 4, 300, -2))
        self.assertEqual(writer().record("ItemTypeListList", {"list_entries": [0, 255]}, "t"),
                         struct.pack("<I", 2) + b"\x00\xff")
        self.assertEqual(len(writer().record("CharacterProperties", {"HP": 25600}, "t")), 896)
        sheet = writer().record("CharacterProperties", {"Achievement_PickUp_Count": -1}, "t")
        self.assertEqual(sheet[892:], struct.pack("<i", -1))
        self.assertEqual(len(writer().record("ClassFuncList", {"list_entries": [{}, {}]}, "t")),
                         44)
        self.assertEqual(writer().record("LootEntry", {"Pct": 2 ** 32 - 1}, "t")[16:20],
                         b"\xff" * 4)
        self.assertEqual(len(writer().record("Item", {"IconName": "sword"}, "t")), 154)

    def test_refuses_what_the_format_cannot_hold(self):
        cases = [("Rect", {"Height": 2 ** 31}), ("Rect", {"Wide": 1}), ("Rect", {"PosX": "1"}),
                 ("GameObjectVisual", {}), ("ScriptCmd", {}), ("SoundBank", {"MaxPlayback": 1.5})]
        for type_name, values in cases:
            with self.subTest(type=type_name, values=values), \
                    self.assertRaises(write_pydata.DataError):
                writer().record(type_name, values, "t")

    def test_references_resolve_to_row_indices(self):
        names = {"Sounds": ["hit", "die", "hit"]}
        data = writer(names).record(
            "CharSounds", {"Die": [{"ref": ["Sounds", "hit"]}, {"ref": ["Sounds", "die"]},
                                   {"ref": None}]}, "t")
        self.assertEqual(struct.unpack_from("<4i", data), (3, 0, 1, -1))
        with self.assertRaises(write_pydata.DataError):
            writer(names).record("CharSounds", {"Die": [{"ref": ["Sounds", "gone"]}]}, "t")

    def test_text_references_resolve_to_text_ids_of_the_first_pack(self):
        packs = {"common_text": {"tables": {"StrID_Languages": [{"name": "en", "fields": {"list": [
            {"filename": "en/menu.txt", "name": "MENU"}, {"filename": "en/save.txt", "name": "SAVE"}]}}]}}}
        text_writer = write_pydata.Writer(SCHEMA, None, write_pydata.first_pack_sheet_names(packs))
        data = text_writer.record("HintPage", {"HintStringID": {"text": ["SAVE", 78]}}, "t")
        self.assertEqual(struct.unpack_from("<2i", data), (0, 1 << 16 | 78))
        for bad in (["HUD", 0], ["SAVE", -1], ["SAVE", 0x10000]):
            with self.subTest(bad=bad), self.assertRaises(write_pydata.DataError):
                text_writer.record("HintPage", {"HintStringID": {"text": bad}}, "t")


class FileEncodingTest(unittest.TestCase):
    def test_tables_in_file_order_with_names(self):
        rows, names = writer().table_files("sounds", {
            "SoundBankPlayback": [{"name": "a", "fields": {"MaxPlayback": 4}},
                                  {"name": "bc"}],
        })
        # CharSoundsTable and Listeners come first with 0 rows; Sounds_bak and the groups after.
        self.assertEqual(rows, bytes(8) + struct.pack("<I4i", 2, 4, 0, 0, 0) + bytes(8))
        self.assertEqual(names, bytes(8) + bytes.fromhex("02000000 01000000 61 02000000 6263")
                         + bytes(8))

    def test_refuses_tables_of_another_file(self):
        with self.assertRaises(write_pydata.DataError):
            writer().table_files("sounds", {"RectTable": []})

    def test_constants_keep_order_and_repeats(self):
        data = write_pydata.constants_file([["G", [["a", 1], ["a", -2]]], ["E", []]])
        self.assertEqual(data, struct.pack("<I", 2) + b"\x01\x00\x00\x00G" + struct.pack("<I", 2)
                         + b"\x01\x00\x00\x00a" + struct.pack("<i", 1)
                         + b"\x01\x00\x00\x00a" + struct.pack("<i", -2)
                         + b"\x01\x00\x00\x00E" + struct.pack("<I", 0))

    def test_member_names_of_the_named_record_in_member_order(self):
        data = writer().struct_names_file("character_properties")
        count, = struct.unpack_from("<I", data)
        names, at = [], 4
        for _ in range(count):
            length, = struct.unpack_from("<I", data, at)
            names.append(data[at + 4:at + 4 + length].decode())
            at += 4 + length
        self.assertEqual((count, at), (224, len(data)))
        self.assertEqual(names[:3] + names[-1:],
                         ["AIFaction", "AI", "AnimTable", "Achievement_PickUp_Count"])
        self.assertIsNone(writer().struct_names_file("sounds"))
        broken = dict(SCHEMA, files=[{"data": "x", "structNames": "Nope", "tables": []}])
        with self.assertRaises(write_pydata.DataError):
            write_pydata.Writer(broken).struct_names_file("x")

    def test_cli_writes_every_file_and_fails_on_bad_input(self):
        with tempfile.TemporaryDirectory() as temp:
            source, out = pathlib.Path(temp, "in"), pathlib.Path(temp, "out")
            source.mkdir()
            (source / "common.json").write_text(json.dumps({
                "tables": {"RectTable": [{"name": "r", "fields": {"Width": 5}}]},
                "constants": [["G", [["x", 3]]]]}))
            command = [sys.executable, str(TOOLS / "write_pydata.py"), str(SCHEMA_PATH),
                       str(source), str(out)]
            self.assertEqual(subprocess.run(command).returncode, 0)
            self.assertEqual(sorted(p.name for p in out.iterdir()),
                             ["common_pyarray.bin", "common_pyarraynames.bin", "common_pycst.bin"])
            (source / "common.json").write_text('{"tables": {"RectTable": [{"fields": {"X": 1}}]}}')
            result = subprocess.run(command, capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("unknown fields X", result.stderr)

    def test_cli_takes_the_data_name_from_the_file_or_its_data_key(self):
        with tempfile.TemporaryDirectory() as temp:
            source, out = pathlib.Path(temp, "in"), pathlib.Path(temp, "out")
            source.mkdir()
            (source / "limits.json").write_text(json.dumps(
                {"data": "specs", "constants": [["G", [["x", 3]]]]}))
            command = [sys.executable, str(TOOLS / "write_pydata.py"), str(SCHEMA_PATH),
                       str(source), str(out)]
            self.assertEqual(subprocess.run(command).returncode, 0)
            self.assertEqual([p.name for p in out.iterdir()], ["specs_pycst.bin"])
            (source / "specs.json").write_text(json.dumps({"constants": []}))
            result = subprocess.run(command, capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("data specs given twice", result.stderr)


if __name__ == "__main__":
    unittest.main()
