"""Tests of tools/pydata_schema.py."""

import json
import pathlib
import re
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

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



# Where the game and its tools read design-data fields, by name: its code, its scripts and the
# menus' assembly.
READERS = [("sources", ".cpp .h"), ("lib", ".cpp .h"), ("platform", ".cpp .h"),
           ("tools", ".py"), ("data/scripts", ".lua .pyscript"), ("data/menus", ".as")]


class UnusedFieldsTest(unittest.TestCase):
    """The fields marked "unused" are read nowhere, and every field read nowhere is marked; the
    fields of a type with data offsets are also read by their index (formulas name the
    property), so only those marked there are checked."""

    @classmethod
    def setUpClass(cls):
        words = set()
        for folder, suffixes in READERS:
            for path in (ROOT / folder).rglob("*"):
                if path.suffix in suffixes.split() and path.is_file():
                    text = path.read_text(encoding="utf-8", errors="replace")
                    words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text))
        cls.words = words
        cls.schema = pydata_schema.read_schema(ROOT / "sources" / "Data" / "PyData" / "schema"
                                               / "records.json")

    def fields(self):
        for types in self.schema["groups"].values():
            for entry in types:
                for field in entry.get("fields", []):
                    yield entry, field

    def test_the_unused_marks_say_what_the_code_reads(self):
        for entry, field in self.fields():
            where = "%s.%s" % (entry["name"], field["name"])
            read = field["name"] in self.words
            if field.get("unused"):
                self.assertFalse(read, "%s is read: take its unused mark away" % where)
            elif not entry.get("dataOffsets"):
                self.assertTrue(read, "%s is read nowhere: mark it unused" % where)


if __name__ == "__main__":
    unittest.main()
