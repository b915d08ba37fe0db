"""Tests of tools/write_random_level.py."""

import pathlib
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "write_random_level.py"
sys.path.insert(0, str(TOOL.parent))

import write_random_level  # noqa: E402

SOURCE = {
    "rule_files": {"data/scene/r.xml": {
        "attributes": {"folder": "data/b", "fog_end": 10},
        "lists": [{"name": "l", "replacement": False, "elems": [{"name": "a", "gameplay": "g.xml"}]}],
        "pools": [{"size": 3, "elems": [{"id": "p"}]}],
        "root": {"name": "#l", "children": [
            {"kind": "path", "name": "a", "length": "1,3", "id": "p",
             "children": [{"kind": "endpath", "name": "a"}]}]}}},
    "block_folders": {"data/b": {"unit": [1000, 1000], "blocks": {
        "a": {"size": [2, 1], "exits": [{"direction": "north", "position": [0, 500, 0],
                                         "linktype": "x"}],
              "visual": {"dae": "f.bdae", "is_solid": False}}}}},
}


class WriteRandomLevelTest(unittest.TestCase):
    def test_rule_file_blocks_list_and_visuals_are_written(self):
        with tempfile.TemporaryDirectory() as out:
            write_random_level.write_files(SOURCE, out)
            rules = ElementTree.parse(pathlib.Path(out, "data/scene/r.xml")).getroot()
            self.assertEqual(rules.tag, "rules")
            self.assertEqual(rules.get("fog_end"), "10")
            self.assertEqual([c.tag for c in rules], ["list", "pool", "RootRule"])
            self.assertEqual(rules.find("list").get("replacement"), "false")
            path = rules.find("RootRule/path")
            self.assertEqual((path.get("length"), path.get("id")), ("1,3", "p"))
            self.assertEqual(path.find("endpath").get("name"), "a")
            block = ElementTree.parse(pathlib.Path(out, "data/b/mgx/a.mgx")).getroot()
            self.assertEqual(block.get("block_width"), "2")
            link = block.find("GameObject")
            self.assertEqual((link.get("gametype"), link.get("direction"), link.get("position")),
                             ("link", "north", "0,500,0"))
            self.assertEqual(pathlib.Path(out, "data/b/mgx/mgxlist.txt").read_bytes(),
                             b"a.mgx\r\n")
            visual = ElementTree.parse(pathlib.Path(out, "data/b/mvx/a.mvx")).getroot()
            self.assertEqual(visual.find("GameObject").get("is_solid"), "0")

    def test_bad_sources_are_refused(self):
        cases = {
            "rule without name": {"rule_files": {"r.xml": {"root": {}}}},
            "unknown rule kind": {"rule_files": {"r.xml": {"root": {
                "name": "a", "children": [{"kind": "room", "name": "a"}]}}}},
            "no root rule": {"rule_files": {"r.xml": {}}},
            "upper-case block": {"block_folders": {"b": {"blocks": {"A": {}}}}},
            "exit without direction": {"block_folders": {"b": {"blocks": {
                "a": {"exits": [{"position": [0, 0, 0], "linktype": "x"}]}}}}},
            "no blocks": {"block_folders": {"b": {"blocks": {}}}},
        }
        for name, source in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as out:
                with self.assertRaises(ValueError):
                    write_random_level.write_files(source, out)

    def test_fields_of_the_wrong_type_are_refused_naming_the_field(self):
        root = {"name": "a"}
        cases = {
            "rule files a list": ({"rule_files": []}, "the source: rule_files"),
            "block folders text": ({"block_folders": "x"}, "the source: block_folders"),
            "lists an object": ({"rule_files": {"r.xml": {"root": root, "lists": {}}}},
                                "r.xml: the rule file: lists"),
            "a list without a name": ({"rule_files": {"r.xml": {"root": root, "lists": [[]]}}},
                                      "r.xml: list 0 is not an object"),
            "elems a number": ({"rule_files": {"r.xml": {
                "root": root, "lists": [{"name": "l", "elems": 5}]}}}, "list 0: elems"),
            "a pool size of text": ({"rule_files": {"r.xml": {
                "root": root, "pools": [{"size": "x"}]}}}, "pool 0: size"),
            "children a number": ({"rule_files": {"r.xml": {
                "root": {"name": "a", "children": 5}}}}, "rule a: children"),
            "a unit of one number": ({"block_folders": {"b": {"unit": 5, "blocks": {"a": {}}}}},
                                     "block folder b: unit"),
            "a block of null": ({"block_folders": {"b": {"blocks": {"a": None}}}},
                                "block a is not an object"),
            "a size of text": ({"block_folders": {"b": {"blocks": {"a": {"size": "x"}}}}},
                               "block a: size"),
            "an exit of true": ({"block_folders": {"b": {"blocks": {"a": {"exits": [True]}}}}},
                                "block a: exit 0 is not an object"),
            "visual a list": ({"block_folders": {"b": {"blocks": {"a": {"visual": []}}}}},
                              "block a: visual"),
        }
        for name, (source, field) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as out:
                with self.assertRaisesRegex(ValueError, re.escape(field)):
                    write_random_level.write_files(source, out)

    def test_the_command_line_fails_on_a_bad_source(self):
        with tempfile.TemporaryDirectory() as out:
            bad = pathlib.Path(out, "bad.json")
            bad.write_text("{\"rule_files\": {\"r.xml\": {}}}")
            self.assertEqual(write_random_level.main([str(bad), out]), 1)


if __name__ == "__main__":
    unittest.main()
