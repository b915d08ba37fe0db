"""Tests of tools/write_level_xml.py."""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "write_level_xml.py"
sys.path.insert(0, str(TOOL.parent))

import write_level_xml  # noqa: E402


class EncodeFileTest(unittest.TestCase):
    def test_objects_keep_their_order_with_type_and_name_first(self):
        data = write_level_xml.encode_file({"root": "Level", "objects": [
            {"position": [10, 0, 0.5], "name": "gate", "gametype": "Door", "visible": False},
            {"gametype": "Decor", "name": "a&b <\"c\">", "template": "tall", "spawn_prob": 99},
        ]})
        root = ElementTree.fromstring(data)
        self.assertEqual(root.tag, "Level")
        first, second = list(root)
        self.assertEqual(list(first.attrib), ["gametype", "name", "position", "visible"])
        self.assertEqual(first.attrib["position"], "10,0,0.5")
        self.assertEqual(first.attrib["visible"], "0")
        self.assertEqual(second.attrib["name"], "a&b <\"c\">")
        self.assertEqual(second.attrib["spawn_prob"], "99")

    def test_bad_files_are_refused(self):
        cases = {
            "unknown root": {"root": "Scene", "objects": []},
            "no objects": {"root": "Level"},
            "no type": {"root": "Level", "objects": [{"name": "a"}]},
            "empty name": {"root": "Level", "objects": [{"gametype": "Decor", "name": ""}]},
            "repeated name": {"root": "Module", "objects": [
                {"gametype": "Decor", "name": "a"}, {"gametype": "Door", "name": "a"}]},
            "no text form": {"root": "Level", "objects": [
                {"gametype": "Decor", "name": "a", "scale": {"x": 1}}]},
            "a file of true": True,
            "a root of a number": {"root": 5, "objects": []},
        }
        for case, description in cases.items():
            with self.subTest(case=case):
                with self.assertRaises(ValueError):
                    write_level_xml.encode_file(description)


class CommandTest(unittest.TestCase):
    def run_tool(self, source):
        with tempfile.TemporaryDirectory() as folder:
            source_path = pathlib.Path(folder, "level.json")
            source_path.write_text(json.dumps(source), encoding="utf-8")
            out = pathlib.Path(folder, "out")
            result = subprocess.run([sys.executable, str(TOOL), str(source_path), str(out)],
                                    capture_output=True, text=True)
            files = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
            lint = None
            xmllint = shutil.which("xmllint")
            if xmllint and files:
                lint = subprocess.run([xmllint, "--noout"] + [str(out / f) for f in files],
                                      capture_output=True, text=True).returncode
            return result, files, lint

    def test_writes_each_file_under_the_folder_and_xmllint_accepts_them(self):
        result, files, lint = self.run_tool({"files": {
            "data/scene/a.xml": {"root": "Level", "objects": [{"gametype": "Dummy", "name": "m"}]},
            "data/scene/modules/b.mgx": {"root": "Module", "objects": []},
        }})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(files, ["data/scene/a.xml", "data/scene/modules/b.mgx"])
        self.assertIn(lint, (None, 0))

    def test_errors_name_the_file_and_exit_non_zero(self):
        for name, root in (("../outside.xml", "Level"), ("bad.xml", "Nope")):
            with self.subTest(name=name):
                result, files, _ = self.run_tool({"files": {name: {"root": root, "objects": []}}})
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(name, result.stderr)
                self.assertEqual(files, [])


if __name__ == "__main__":
    unittest.main()
