"""Tests of check_menu_texts.py on small text folders and movies."""

import json
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import check_menu_texts  # noqa: E402
from tool_case import ToolCase  # noqa: E402

SYMBOLS = {"symbols/menus.txt": ["MENUS_QUIT", "MENUS_LOADING", "MENUS_EMPTY"]}
LANGUAGES = {
    "en": ["Quit", "Loading...", ""],
    "fr": ["Quitter", "Chargement...", ""],
    "de": ["Beenden", "", ""],
}


def field(ident, text=""):
    return {"tag": "DefineEditText", "id": ident, "bounds": [0, 100, 0, 100], "text": text}


def placed(ident, name, depth=1):
    return {"tag": "PlaceObject2", "id": ident, "depth": depth, "name": name}


class CheckMenuTextsTest(ToolCase):
    def setUp(self):
        super().setUp()
        self.texts = self.root / "text"
        self.texts.mkdir()
        (self.texts / "symbols.json").write_text(json.dumps({"sheets": SYMBOLS}))
        symbols = SYMBOLS["symbols/menus.txt"]
        for language, texts in LANGUAGES.items():
            sheets = {f"{language}/menus.txt": dict(zip(symbols, texts))}
            (self.texts / f"{language}.json").write_text(json.dumps({"sheets": sheets}))

    def check(self, tags, assembly=None):
        if assembly is not None:
            (self.root / "movie.as").write_text(assembly)
            tags = tags + [{"tag": "DoAction", "actions_file": "movie.as"}]
        movie = self.root / "movie.json"
        movie.write_text(json.dumps({"tags": tags}))
        return self.run_main(check_menu_texts.main, self.texts, movie)

    def test_each_way_a_movie_names_a_text_is_checked(self):
        sprite = {"tag": "DefineSprite", "id": 5, "tags": [placed(1, "MENUS_LOADING")]}
        cases = [
            ("a field in every language", [field(1, "Quit"), placed(1, "MENUS_QUIT")], None, []),
            ("a button named after it", [placed(2, "btn_MENUS_QUIT")], None, []),
            ("plain names are no texts", [field(1, "Hi"), placed(1, "title")], 'push "KEY"', []),
            ("a text missing in one language", [field(1), sprite], None,
             ["MENUS_LOADING has no de text"]),
            ("a text empty in every language", [placed(2, "btn_MENUS_EMPTY")], None,
             ["MENUS_EMPTY has no en text", "MENUS_EMPTY has no fr text"]),
            ("no such symbol", [placed(2, "MENUS_QUTI")], None, ["MENUS_QUTI is no text symbol"]),
            ("a symbol of the assembly", [], 'fscommand "GetString2", "MENUS_NONE"',
             ["MENUS_NONE is no text symbol"]),
            ("a text at a depth taken", [field(1, "Quit"), placed(2, "title"),
                                         placed(1, "MENUS_QUIT")], None,
             ["tags item 2: MENUS_QUIT is placed at depth 1, which title holds: it never shows"]),
            ("a depth freed or moved to", [placed(2, "title"), {"tag": "RemoveObject2", "depth": 1},
                                           placed(1, "MENUS_QUIT", 1),
                                           {"tag": "PlaceObject2", "depth": 1, "move": True,
                                            "id": 3}, placed(4, "other", 2)], None, []),
            ("a field showing another text", [field(1, "Loading..."), placed(1, "MENUS_QUIT")],
             None, ['field MENUS_QUIT shows "Loading..." before it is filled, not its English '
                    'text "Quit"']),
        ]
        for name, tags, assembly, expected in cases:
            status, errors = self.check(tags, assembly)
            self.assertEqual(status, 1 if expected else 0, (name, errors))
            for problem in expected:
                self.assertIn("movie.json: " + problem, errors, name)

    def test_an_unreadable_pack_or_assembly_is_named(self):
        status, errors = self.check([], None)
        self.assertEqual(status, 0, errors)
        (self.texts / "fr.json").write_text("{")
        status, errors = self.check([])
        self.assertEqual(status, 1)
        self.assertIn("fr.json: cannot be read", errors)
        (self.texts / "fr.json").unlink()
        movie = self.root / "movie.json"
        movie.write_text(json.dumps({"tags": [{"tag": "DoAction", "actions_file": "gone.as"}]}))
        status, errors = self.run_main(check_menu_texts.main, self.texts, movie)
        self.assertEqual(status, 1)
        self.assertIn("gone.as: cannot be read", errors)


if __name__ == "__main__":
    unittest.main()
