"""Tests of tools/generate_records.py."""

import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import generate_records  # noqa: E402

SCHEMA = generate_records.load_schema(ROOT / "sources/Data/PyData/schema/records.json")


class SchemaTest(unittest.TestCase):
    def test_name_tables_put_the_base_slots_last(self):
        cases = {"Item": 38, "ItemBase": 15, "GoldItem": 38, "BootsRef": 39,
                 "SoundEventAutoGen": 3, "NilCmd": 2, "ExecScript": 5, "Rect": 4}
        for name, slots in cases.items():
            with self.subTest(name=name):
                self.assertEqual(len(SCHEMA.slots(name)), slots)
        self.assertEqual(SCHEMA.slots("Item")[0], "Name")
        self.assertEqual(SCHEMA.slots("Item")[23:], [""] * 15)
        self.assertEqual(SCHEMA.slots("NilCmd"), ["", ""])
        self.assertEqual(SCHEMA.slots("WeaponRef")[17:23],
                         ["minDamage", "maxDamage", "DmgType", "Param4", "maxRange", "Param6"])

    def test_least_stream_sizes(self):
        cases = {"SoundGroup": 8, "CharSounds": 18, "ItemBase": 57, "Item": 149, "NilCmd": 4,
                 "ExecScript": 14}
        for name, size in cases.items():
            with self.subTest(name=name):
                self.assertEqual(SCHEMA.min_bytes(name), size)

    def test_tables_stop_at_the_first_undescribed_record_of_a_file(self):
        tables = [table for _, table, _, _ in SCHEMA.generated_tables()]
        self.assertIn("Sounds_bak", tables)
        self.assertNotIn("ItemTable", tables)  # behind tables of records not described yet

    def test_bad_schemas_are_refused(self):
        bad = [
            {"groups": {"g": [{"name": "A", "fields": [{"name": "x", "kind": "int64"}]}]},
             "files": [], "constants": []},
            {"groups": {"g": [{"name": "A", "base": "Missing", "fields": []}]},
             "files": [], "constants": []},
        ]
        for data in bad:
            with self.subTest(data=data), self.assertRaises(generate_records.SchemaError):
                generate_records.Schema(data)


if __name__ == "__main__":
    unittest.main()
