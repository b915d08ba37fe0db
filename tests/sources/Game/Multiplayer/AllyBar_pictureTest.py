"""Where the play-throughs find the ally's bar on a picture of the level, whatever the ally's
health: the bar is its green fill, as wide as the ally's share of its health, then its dark
back, 160 x 20 pixels in all; the goblin's green figure and the hero's own HUD are no bar."""

import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[2] / "Core"))
sys.path.insert(0, str(HERE.parents[1] / "Menus"))
sys.path.insert(0, str(HERE.parents[3] / "online"))
sys.path.insert(0, str(HERE.parent))

from GameCenterGlue_runTest import ALLY_BAR_BACK, ally_bar_at  # noqa: E402
from MultiplayerMenus_runTest import ALLY_GREEN  # noqa: E402

WIDTH, HEIGHT = 960, 640
FLOOR = (92, 84, 77)
BAR_WIDTH, BAR_HEIGHT = 160, 20
# A goblin's figure: a narrow stand of green on the floor.
GOBLIN = (260, 300, 100, 210)


def level(bar=None, health=1.0, goblin=False, own_bar=False, dark=False):
    """A picture of the floor; bar: the (column, row) of an ally's bar showing health (a share
    of full), goblin: with the goblin's figure, own_bar: with a green run inside the hero's own
    HUD, dark: with a strip of the bar's back colour and no green before it."""
    rows = [[FLOOR] * WIDTH for _ in range(HEIGHT)]

    def paint(x0, x1, y0, y1, colour):
        for y in range(y0, y1):
            rows[y][x0:x1] = [colour] * (x1 - x0)

    if goblin:
        paint(*GOBLIN, ALLY_GREEN)
    if dark:
        paint(400, 600, 500, 520, ALLY_BAR_BACK)
    if own_bar:
        paint(20, 260, 20, 40, ALLY_GREEN)
    if bar:
        x, y = bar
        fill = round(BAR_WIDTH * health)
        paint(x, x + fill, y, y + BAR_HEIGHT, ALLY_GREEN)
        paint(x + fill, x + BAR_WIDTH, y, y + BAR_HEIGHT, ALLY_BAR_BACK)
    return WIDTH, HEIGHT, rows


class AllyBarTest(unittest.TestCase):
    def test_where_the_bar_is_found(self):
        cases = [
            ("full health", level((313, 56)), (313, 56)),
            ("worn down to a fifth", level((489, 139), health=0.2), (489, 139)),
            ("one hit from death", level((489, 139), health=0.05, goblin=True), (489, 139)),
            ("beside the goblin", level((313, 260), health=0.3, goblin=True), (313, 260)),
            ("no ally, only the goblin", level(goblin=True), None),
            ("no ally, only the own HUD", level(own_bar=True), None),
            ("no ally, only a dark strip", level(dark=True), None),
            ("the floor alone", level(), None),
        ]
        for name, shown, expected in cases:
            with self.subTest(name):
                self.assertEqual(ally_bar_at(shown), expected)


if __name__ == "__main__":
    unittest.main()
