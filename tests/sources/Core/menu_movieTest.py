"""The reader of the menu movies' sources on a small movie of its own: an instance's box moved by
every placement above it, an unnamed placement found by its depth, a sprite's box holding what
it places, a button's label cut to its face, the named instances a clip places, and the boxes
in the view's points and a picture's pixels.

  python3 -m unittest menu_movieTest
"""

import json
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import menu_movie  # noqa: E402


def shape(character, bounds):
    return {"tag": "DefineShape", "id": character, "bounds": bounds}


def place(character, depth, name=None, translate=None):
    tag = {"tag": "PlaceObject2", "id": character, "depth": depth}
    if name:
        tag["name"] = name
    if translate:
        tag["matrix"] = {"translate": translate}
    return tag


# A menu at (1000, 2000) placing a button at (100, 50) and, unnamed at depth 3, a plate; the
# button's face comes first, its label reaches past the face's right and bottom edges.
MOVIE = {"tags": [
    shape(1, [0, 1000, 0, 400]),
    {"tag": "DefineEditText", "id": 2, "bounds": [0, 1200, 0, 360]},
    {"tag": "DefineSprite", "id": 3, "tags": [place(1, 1), place(2, 2, "label", [60, 100]),
                                              {"tag": "ShowFrame"}]},
    shape(4, [-200, 200, 0, 100]),
    {"tag": "DefineSprite", "id": 5, "tags": [
        place(3, 1, "btn_first", [100, 50]), place(4, 3, translate=[500, 3000]),
        place(3, 4, "btn_second", [100, 1050]), place(3, 5, "plate_under")]},
    place(5, 1, "menu", [1000, 2000]),
]}

BOXES = [
    ("a button, moved by the menu and its own placement", ("menu", "btn_first"),
     (1100, 2360, 2050, 2510)),
    ("its label, moved by all three", ("menu", "btn_first", "label"), (1160, 2360, 2150, 2510)),
    ("an unnamed placement by its depth", ("menu", 3), (1300, 1700, 5000, 5100)),
    ("a sprite: what it places, together", ("menu",), (1000, 2360, 2000, 5100)),
]


class MenuMovieTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        (pathlib.Path(folder.name) / "test.json").write_text(json.dumps(MOVIE), encoding="utf-8")
        menus = menu_movie.MENUS
        menu_movie.MENUS = pathlib.Path(folder.name)
        menu_movie._movie.cache_clear()

        def restore():
            menu_movie.MENUS = menus
            menu_movie._movie.cache_clear()

        self.addCleanup(restore)

    def test_boxes(self):
        for name, names, expected in BOXES:
            with self.subTest(name):
                self.assertEqual(menu_movie.box("test", *names), expected)

    def test_a_tap_goes_to_the_middle_in_view_points(self):
        self.assertEqual(menu_movie.tap_point("test", "menu", "btn_first"), (86, 114))

    def test_a_label_is_cut_to_its_buttons_face(self):
        self.assertEqual(menu_movie.on_face("test", "menu", "btn_second", "label"),
                         (1160, 2100, 3150, 3450))

    def test_a_missing_instance_is_named(self):
        with self.assertRaisesRegex(KeyError, "btn_third"):
            menu_movie.box("test", "menu", "btn_third")

    def test_the_named_instances_a_clip_places(self):
        self.assertEqual(menu_movie.instances("test", "menu"),
                         ["btn_first", "btn_second", "plate_under"])
        self.assertEqual(menu_movie.instances("test", "menu", prefix="btn_"),
                         ["btn_first", "btn_second"])
        self.assertEqual(menu_movie.instances("test"), ["menu"])

    def test_boxes_in_points_and_pixels(self):
        box = (1100, 2110, 2050, 2450)
        self.assertEqual(menu_movie.points(box), (55.0, 102.5, 105.5, 122.5))
        self.assertEqual(menu_movie.scaled(box, 960, 640), (110, 211, 205, 245))
        self.assertEqual(menu_movie.span(box, (0, 100, 3000, 3100)), (0, 2110, 2050, 3100))


if __name__ == "__main__":
    unittest.main()
