"""Tests of tools/write_trophy_pages.py."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "write_trophy_pages.py"
sys.path.insert(0, str(TOOL.parent))

import write_trophy_pages  # noqa: E402

TABLE = {"tables": {"TrophyTable": [
    {"name": "a", "fields": {"Tavlink": 3, "Name": {"text": ["TROPHIES", 0]},
                             "Desc": {"text": ["TROPHIES", 1]}}},
    {"name": "b", "fields": {"Tavlink": 7, "Name": {"text": ["TROPHIES", 2]},
                             "Desc": {"text": ["TROPHIES", 3]}}},
    {"name": "no number", "fields": {"Name": {"text": ["TROPHIES", 0]}}},
]}}
PACKS = {
    "en": {"en/trophies.txt": ["Slayer <3>", "Kill three", "Keeper", "Keep & hold"]},
    "fr": {"fr/trophies.txt": ["Tueur", "", "", ""]},
}


class WriteTrophyPagesTest(unittest.TestCase):
    def test_titles_are_english_and_pages_fall_back_to_english(self):
        with tempfile.TemporaryDirectory() as folder:
            write_trophy_pages.write_pages(TABLE, PACKS, folder)
            root = pathlib.Path(folder) / "TROPHIES_RES"
            self.assertEqual(sorted(p.name for p in (root / "titles").iterdir()),
                             ["3_EN.txt", "7_EN.txt"])
            self.assertEqual((root / "titles" / "3_EN.txt").read_text(encoding="utf-8"),
                             "Slayer <3>")
            french = (root / "index_FR.html").read_text(encoding="utf-8")
            self.assertIn('<li id="trophy-3"><b>Tueur</b> Kill three</li>', french)
            self.assertIn("<b>Keeper</b> Keep &amp; hold", french)
            english = (root / "index_EN.html").read_text(encoding="utf-8")
            self.assertIn("<b>Slayer &lt;3&gt;</b>", english)
            self.assertEqual(len(list(root.glob("index_*.html"))), 8)

    def test_the_command_line_refuses_a_broken_table(self):
        with tempfile.TemporaryDirectory() as folder:
            table = pathlib.Path(folder) / "trophies.json"
            table.write_text(json.dumps({"tables": {}}), encoding="utf-8")
            symbols = {"sheets": {"symbols/trophies.txt": ["TROPHIES_0"]}}
            (pathlib.Path(folder) / "symbols.json").write_text(json.dumps(symbols))
            english = {"sheets": {"en/trophies.txt": {"TROPHIES_0": "Slayer"}}}
            (pathlib.Path(folder) / "en.json").write_text(json.dumps(english))
            run = subprocess.run([sys.executable, str(TOOL), str(table), folder, folder],
                                 capture_output=True, text=True, check=False)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn("write_trophy_pages: %s: " % table, run.stderr)


if __name__ == "__main__":
    unittest.main()
