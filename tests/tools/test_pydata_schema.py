"""Tests of tools/pydata_schema.py."""

import json
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import pydata_schema  # noqa: E402


class ReadSchemaTest(unittest.TestCase):
    def write(self, folder, name, data):
        path = pathlib.Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(data), encoding="utf-8")
        return path

    def test_family_files_add_their_groups_in_name_order(self):
        with tempfile.TemporaryDirectory() as folder:
            main = self.write(folder, "records.json",
                              {"groups": {"base": [{"name": "A"}]}, "files": [], "constants": []})
            self.write(folder, "groups/zeta.json", {"groups": {"z": [{"name": "Z"}]}})
            self.write(folder, "groups/alpha.json", {"groups": {"a": [{"name": "B"}]}})
            schema = pydata_schema.read_schema(main)
            self.assertEqual(list(schema["groups"]), ["base", "a", "z"])

    def test_a_group_declared_twice_or_a_malformed_family_is_refused(self):
        cases = [{"groups": {"base": []}}, {"types": []}, []]
        for family in cases:
            with self.subTest(family=family), tempfile.TemporaryDirectory() as folder:
                main = self.write(folder, "records.json", {"groups": {"base": []}})
                self.write(folder, "groups/bad.json", family)
                with self.assertRaises(pydata_schema.SchemaFileError):
                    pydata_schema.read_schema(main)

    def test_a_malformed_main_file_is_refused_naming_it(self):
        for text in ("[]", '{"groups": []}', '{"groups": {', "\udcff"):
            with self.subTest(text=text), tempfile.TemporaryDirectory() as folder:
                main = pathlib.Path(folder) / "records.json"
                main.write_text(text, encoding="utf-8", errors="surrogateescape")
                with self.assertRaisesRegex(pydata_schema.SchemaFileError, "records.json"):
                    pydata_schema.read_schema(main)


if __name__ == "__main__":
    unittest.main()
