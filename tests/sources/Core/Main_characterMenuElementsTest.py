"""The whole program in the sample village, headless, seeded and played frame by frame through
--control: the rogue, his bow in hand and his dagger in the bag, uses each element of the
character menu that acts on him, tapped or dragged where the movie draws it, and each step is
checked on the state line or in a picture of the screen.

  hint:   the developer console's "Level Up!!!" raises the rogue a level (the set-up: a player
          earns it in fights), whose script queues the character menu's hint for the stats
          sheet; the HUD's button opens the character menu on that sheet with the hint over
          it, and the hint's "OK" takes it away.
  bag:    "Take off" empties the main hand; with the off hand shown, the dagger dragged onto
          the hero goes there and the hands line says so; "Auto" puts the bow back (a
          two-handed weapon, the line says); "Swap" takes the empty second weapon set in hand
          and back; the dagger dragged onto "To gold" turns into gold, and the bow dragged onto
          "Drop" falls on the ground by the hero.
  quests: a tap on the third quest's line follows it (its description shows below), and the
          quest news' "OK" takes the news at the front away.
  map:    the legend's button shows the legend over the map, and a pinch on the map then leaves
          it as it was; the button hides the legend, a pinch zooms the map (the hero's icon
          grows), and "Reset" gives it its first zoom back.

That is the village scenario; in the crypt scenario the knight walks down the corridor from
the crypt's stairs toward a tap, the HUD's button opens the character menu, which stops him:
once it is closed he stands where it stopped him, and a tap on the floor walks him again; he
walks on into the corridor's east arm, and the map sheet opened from the in-game menu frames his
part of the corridor, his icon inside the frame with the corridor's floor on every side.

  Main_characterMenuElementsTest.py --program CRAGFALL --data BUNDLE --scenario village|crypt
                                    [--screenshot SHOT.tga] [--log FILE]
"""

import math
import os
import re
import sys
import tempfile

from MainTest import (BAG_SHEET, CHARACTER_MENU_BUTTON, HERO_BOX, IN_GAME_MENU, PAUSE_BUTTON,
                      RUNNING, LevelRun, hero, in_game_button, in_level, main_hand, play,
                      read_tga, run_arguments, sheet_tab, tap_toward)
from menu_movie import box, scaled, tap_point

LEVEL = "data/scene/hub_village.mlx"
HERO_CLASS = "RoguePlayerBase"
SEED = 21
LOAD_FRAMES = 900
# A tap below the hero (points of the 480 x 320 view, the hero in the middle) sends him
# walking a while down the crypt's corridor.
DOWN_THE_CORRIDOR = (240, 260)
WALK_START_FRAMES = 12
SETTLE_FRAMES = 200
STAND_FRAMES = 60
DIALOGUE_LINE = tap_point("cfhud", "dialog_line")
DIALOGUE = ', dialogue "'
# How far (floor units) a standing hero may seem to move between two looks.
STILL_UNITS = 2.0
ACT_FRAMES = 15
DRAG_FRAMES = 60
MAP_SHEET = "menu_MapSheet"
QUESTS_SHEET = "menu_QuestsSheet"

# The console's keys (engine key codes), its commands menu and "Level Up!!!" in it; the level-up's
# script queues the hint after a wait of 1.5 s.
TAB, RIGHT, DOWN, RETURN = 0x09, 0x27, 0x28, 0x0D
COMMANDS_MENU = 4
LEVEL_UP = 4
LEVEL_UP_SCRIPT_FRAMES = 90
STATS_SHEET = "menu_StatsSheet"
CONSOLE = re.compile(r"GSConsole, console menu (\d+), entry (\d+)")
STAT_POINTS = re.compile(r", stat points (\d+)")
HANDS = re.compile(r', hands "([^"]*)"')
ITEMS = re.compile(r", items ([\w ]+), main hand")
GOLD = re.compile(r", gold (\d+),")
QUEST_TEXT = re.compile(r', quest text "([^"]*)"')


def bag(*names):
    return tap_point("cfcharmenu", BAG_SHEET, *names)


def hands(state):
    found = HANDS.search(state)
    return found.group(1) if found else ""


def items(state):
    found = ITEMS.search(state)
    return found.group(1).split() if found else []


def gold(state):
    found = GOLD.search(state)
    return int(found.group(1)) if found else -1


def tap(point):
    return "tap %d %d" % point


def drag(start, end):
    return "drag %d %d %d %d" % (start + end)


# The bag's steps: (what is done, the commands sent in turn, the frames each takes, what the
# state line then holds as a test of it).
BAG_STEPS = [
    ("Take off", [tap(bag("btn_unequip"))], ACT_FRAMES,
     lambda s: main_hand(s) == "none" and hands(s) == "Hands: off hand free"),
    ("the dagger onto the hero with the off hand shown",
     [tap(bag("btn_slot")), drag(bag("btn_dragable_item0"), HERO_BOX)], DRAG_FRAMES,
     lambda s: hands(s) == "Hands: a weapon in the off hand" and main_hand(s) == "none"),
    ("the bag tab and Auto", [tap(sheet_tab("btn_tab_bag")), tap(bag("btn_autoequip"))],
     ACT_FRAMES,
     lambda s: main_hand(s) == "Bow_Short" and hands(s) == "Hands: a two-handed weapon"),
    ("Swap", [tap(bag("btn_swap"))], ACT_FRAMES, lambda s: main_hand(s) == "none"),
    ("Swap again", [tap(bag("btn_swap"))], ACT_FRAMES, lambda s: main_hand(s) == "Bow_Short"),
    ("the dagger onto To gold", [drag(bag("btn_dragable_item1"), bag("drop_gold"))],
     DRAG_FRAMES, lambda s: "Dagger_Bone" not in items(s) and gold(s) > 0),
    ("the bow onto Drop", [drag(bag("btn_dragable_item0"), bag("drop_ground"))], DRAG_FRAMES,
     lambda s: "Bow_Short" not in items(s) and main_hand(s) == "none"),
]

# The map sheet's floors, all of them and those left of where the legend lies, in pixels of a
# 960 x 640 shot; a pinch is one finger put down on the map and a second one drawn away from
# it.
SHOT_W, SHOT_H = 960, 640
LEGEND_AREA = scaled(box("cfcharmenu", MAP_SHEET, "legend"), SHOT_W, SHOT_H)
WHOLE_MAP = scaled(box("cfcharmenu", MAP_SHEET, "RenderMap"), SHOT_W, SHOT_H)
MAP_AREA = (WHOLE_MAP[0], LEGEND_AREA[0]) + WHOLE_MAP[2:]
LEGEND_COLOUR = (40, 36, 30)
HERO_ICON = (255, 220, 0)
PINCH_HELD, PINCH_SLID = (100, 60), (100, 61)
PINCH_FROM, PINCH_TO = (120, 80), (200, 130)
PINCH_FRAMES = 30
# How far a pixel's colour may differ between two pictures of the same thing.
SAME_TOLERANCE = 12


def region(path, area):
    """The pixels (r, g, b) of the picture at path inside area (x0, x1, y0, y1)."""
    width, height, rows = read_tga(path)
    x0, x1, y0, y1 = area
    return [pixel for row in rows[max(0, y0):min(height, y1)]
            for pixel in row[max(0, x0):min(width, x1)]]


HINT_AREA = scaled(box("cfcharmenu", STATS_SHEET, "hint", 1), SHOT_W, SHOT_H)
HINT_COLOUR = (60, 50, 90)


def hint_pixels(path):
    return sum(1 for p in region(path, HINT_AREA) if p == HINT_COLOUR)


def hero_icon(path):
    """How many pixels of the map in the picture at path are the hero's icon."""
    return sum(1 for p in region(path, WHOLE_MAP) if p == HERO_ICON)


def changed(first, second):
    return sum(1 for a, b in zip(first, second)
               if max(abs(a[i] - b[i]) for i in range(3)) > SAME_TOLERANCE)


class Run:
    """The play-through's steps on one game, each giving its failure or None."""

    def __init__(self, game, work):
        self.game = game
        self.work = work
        self.shots = 0

    def state(self):
        return self.game.state()

    def send_all(self, commands, frames):
        for command in commands:
            if not self.game.send(command) or not self.game.step(frames):
                return False
        return True

    def shot(self):
        self.shots += 1
        path = os.path.join(self.work, "look%d.tga" % self.shots)
        return path if self.game.shot(path) else None

    def hold(self, far_tap):
        game = self.game
        # The level's camera comes down over the hero first; then a tap on the floor walks him.
        if not game.step(SETTLE_FRAMES):
            return "the game ended"
        # The quests' news and dialogue lines the HUD shows are tapped away first.
        if not game.tap_until(DIALOGUE_LINE, lambda: DIALOGUE not in self.state()):
            return "the HUD's dialogue does not go away (%s)" % self.state()
        start = hero(game)
        if not self.send_all([tap(far_tap)], WALK_START_FRAMES):
            return "the game ended"
        walking = hero(game)
        if math.hypot(walking.x - start.x, walking.y - start.y) <= STILL_UNITS:
            return "a tap on the floor does not send the hero walking (%s)" % self.state()
        if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: game.showing(BAG_SHEET)):
            return "the HUD's button does not open the bag sheet (%s)" % self.state()
        if not game.tap_until(sheet_tab("btn_tab_close"), lambda: in_level(game)):
            return "the character menu does not close (%s)" % self.state()
        stopped = hero(game)
        if not game.step(STAND_FRAMES):
            return "the game ended"
        now = hero(game)
        if math.hypot(now.x - stopped.x, now.y - stopped.y) > STILL_UNITS:
            return "the hero, walking at (%.0f, %.0f) as the menu opened, walks on after it " \
                   "closed: (%.0f, %.0f), then (%.0f, %.0f)" % (walking.x, walking.y, stopped.x,
                                                               stopped.y, now.x, now.y)
        if not self.send_all([tap(far_tap)], WALK_START_FRAMES + STAND_FRAMES):
            return "the game ended"
        again = hero(game)
        if math.hypot(again.x - now.x, again.y - now.y) <= STILL_UNITS:
            return "once the menu closed, a tap on the floor does not walk the hero (%s)" % (
                self.state())
        return None

    def key(self, code, condition):
        return self.game.send("key %d" % code) and self.game.wait(condition)

    def console_at(self):
        found = CONSOLE.search(self.state())
        return (int(found.group(1)), int(found.group(2))) if found else None

    def hint(self):
        game = self.game
        if not self.key(TAB, lambda: self.console_at() is not None):
            return "Tab does not open the console over the village (%s)" % self.state()
        while self.console_at()[0] < COMMANDS_MENU:
            menu = self.console_at()[0]
            if not self.key(RIGHT, lambda menu=menu: self.console_at()[0] == menu + 1):
                return "the console does not reach its commands (%s)" % self.state()
        while self.console_at()[1] < LEVEL_UP:
            entry = self.console_at()[1]
            if not self.key(DOWN, lambda entry=entry: self.console_at()[1] == entry + 1):
                return "the console does not reach \"Level Up!!!\" (%s)" % self.state()
        points = STAT_POINTS.search(self.state()).group(1)
        if not self.key(RETURN, lambda: STAT_POINTS.search(self.state()).group(1) != points) or \
                not self.key(TAB, lambda: RUNNING in self.state()) or \
                not game.step(LEVEL_UP_SCRIPT_FRAMES):
            return "\"Level Up!!!\" does not raise the rogue a level (%s)" % self.state()
        if not game.tap_until(CHARACTER_MENU_BUTTON,
                              lambda: game.showing(STATS_SHEET, BAG_SHEET)) or \
                not game.showing(STATS_SHEET) or not game.step(ACT_FRAMES):
            return "the HUD's button does not open the character menu on the stats sheet, " \
                   "which its hint names (%s)" % self.state()
        shown = self.shot()
        if shown is None or hint_pixels(shown) * 2 < len(region(shown, HINT_AREA)):
            return "the stats sheet shows no hint over it"
        if not self.send_all([tap(tap_point("cfcharmenu", STATS_SHEET, "hint", "btn_hint_ok"))],
                             ACT_FRAMES):
            return "the game ended on the stats sheet"
        gone = self.shot()
        if gone is None or hint_pixels(gone) > 0:
            return "the hint's \"OK\" leaves the hint over the stats sheet"
        return None

    def bag(self):
        game = self.game
        if not game.tap_until(sheet_tab("btn_tab_bag"), lambda: game.showing(BAG_SHEET)):
            return "the bag tab does not show the bag sheet (%s)" % self.state()
        start = self.state()
        if main_hand(start) != "Bow_Short" or hands(start) != "Hands: a two-handed weapon":
            return "the bag sheet does not show the bow in both hands: %s" % start
        for what, commands, frames, holds in BAG_STEPS:
            if not self.send_all(commands, frames):
                return "the game ended at %s" % what
            if not holds(self.state()):
                return "%s: the state line does not show it: %s" % (what, self.state())
            print("%s: %s" % (what, hands(self.state()) or main_hand(self.state())))
        return None

    def pinched(self):
        """A picture of the map after a pinch on it, one finger put down and slid a little
        and another drawn away from it: its path, or None."""
        if not self.send_all(["hold %d %d %d %d" % (PINCH_HELD + PINCH_SLID),
                              drag(PINCH_FROM, PINCH_TO), "lift"], PINCH_FRAMES):
            return None
        return self.shot()

    def map(self):
        game = self.game
        legend = tap_point("cfcharmenu", MAP_SHEET, "btn_legend")
        if not game.tap_until(sheet_tab("btn_tab_map"), lambda: game.showing(MAP_SHEET)) or \
                not game.step(ACT_FRAMES):
            return "the map tab does not show the map sheet (%s)" % self.state()
        first = self.shot()
        if first is None or not self.send_all([tap(legend)], ACT_FRAMES):
            return "the game ended on the map sheet"
        with_legend = self.shot()
        legend_pixels = region(with_legend, LEGEND_AREA) if with_legend else []
        if sum(1 for p in legend_pixels if p == LEGEND_COLOUR) * 4 < len(legend_pixels):
            return "the legend's button shows no legend over the map"
        if HERO_ICON not in legend_pixels:
            return "the legend over the map lists no icon"
        held = self.pinched()
        if held is None or changed(region(first, MAP_AREA), region(held, MAP_AREA)) > 0:
            return "a pinch on the map under its legend moves the map"
        if not self.send_all([tap(legend)], ACT_FRAMES):
            return "the game ended on the map sheet"
        zoomed = self.pinched()
        if zoomed is None or hero_icon(zoomed) == hero_icon(first):
            return "a pinch on the map does not zoom it: the hero's icon keeps %d pixels" % (
                hero_icon(first))
        if not self.send_all([tap(tap_point("cfcharmenu", MAP_SHEET, "btn_resetzoom"))],
                             ACT_FRAMES):
            return "the game ended on the map sheet"
        reset = self.shot()
        if reset is None or hero_icon(reset) != hero_icon(first):
            return "\"Reset\" does not give the map its first zoom back: the hero's icon " \
                   "had %d pixels, zoomed %d, reset %d" % (hero_icon(first), hero_icon(zoomed),
                                                          hero_icon(reset) if reset else -1)
        print("the hero's icon: %d pixels, zoomed %d, reset %d" % (
            hero_icon(first), hero_icon(zoomed), hero_icon(reset)))
        return None

    def quests(self):
        game = self.game
        if not game.tap_until(sheet_tab("btn_tab_quests"), lambda: game.showing(QUESTS_SHEET)):
            return "the quests tab does not show the quests sheet (%s)" % self.state()
        before = QUEST_TEXT.search(self.state())
        news = self.shot()
        if not self.send_all([tap(tap_point("cfcharmenu", QUESTS_SHEET, "btn_quest2"))],
                             ACT_FRAMES):
            return "the game ended on the quests sheet"
        after = QUEST_TEXT.search(self.state())
        if before is None or after is None or before.group(1) == after.group(1):
            return "a tap on the third quest does not follow it: %s" % self.state()
        print("followed: %s" % after.group(1))
        area = scaled(box("cfcharmenu", QUESTS_SHEET, "news"), SHOT_W, SHOT_H)
        if news is None or not self.send_all(
                [tap(tap_point("cfcharmenu", QUESTS_SHEET, "btn_news_skip"))], ACT_FRAMES):
            return "the game ended on the quests sheet"
        skipped = self.shot()
        if skipped is None or changed(region(news, area), region(skipped, area)) == 0:
            return "the quest news' \"OK\" leaves the news shown"
        return None


CASES = ["hint", "bag", "quests", "map"]

CRYPT = "data/scene/dungeon_crypt.mlx"
KNIGHT = "KnightPlayerBase"
# The crypt's corridor runs south from the stairs and turns east (data/levels/dungeon_crypt.json,
# tools/write_gltf_floors.py): the knight walks down it and east into its arm, 200 units wide.
CORRIDOR = [(0.0, -300.0), (400.0, -300.0)]
ARRIVED_UNITS = 40.0
WALK_FRAMES = 1500
MAP_FLOOR = (199, 178, 133)
FLOOR_TOLERANCE = 6
# How far (pixels of the shot) beyond the edges of the hero's icon the corridor's floor must show.
AROUND_PX = 20
# The checkpoint's icon lies east of the hero's, where the knight walked into its zone.
BESIDE_CHECKPOINT_PX = 80


def icon_box(rows, area, colour):
    """(x0, x1, y0, y1) of the pixels of colour inside area of a picture's rows, None without."""
    x0, x1, y0, y1 = area
    found = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if rows[y][x] == colour]
    if not found:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), max(xs), min(ys), max(ys)


def floor_at(rows, x, y):
    return all(abs(c - f) <= FLOOR_TOLERANCE for c, f in zip(rows[y][x], MAP_FLOOR))


def walk_into_the_corridor(game):
    for spot in CORRIDOR:
        def toward(now, spot=spot):
            if math.hypot(now.x - spot[0], now.y - spot[1]) < ARRIVED_UNITS:
                return True
            tap_toward(game, now, spot)
            return None

        failure, _ = play(game, WALK_FRAMES, toward)
        if failure:
            return "the knight does not walk to %s: %s" % (spot, failure)
    return None


def crypt(args, work):
    with LevelRun(args, CRYPT, ["--seed", str(SEED), "--class", KNIGHT]) as level:
        game = level.game
        failure = None if game.wait(lambda: in_level(game) and RUNNING in game.state()) \
            else "the crypt did not run (%s)" % game.state()
        failure = failure or Run(game, work).hold(DOWN_THE_CORRIDOR)
        failure = failure and "hold: " + failure
        failure = failure or walk_into_the_corridor(game)
        if failure is None and not (
                game.tap_until(PAUSE_BUTTON, lambda: game.showing(IN_GAME_MENU)) and
                game.tap_until(in_game_button("btn_map"), lambda: game.showing(MAP_SHEET)) and
                game.step(ACT_FRAMES)):
            failure = "the in-game menu's \"Map\" does not show the map sheet (%s)" % (
                game.state())
        shot = os.path.join(work, "map.tga")
        if failure is None and not game.shot(shot):
            failure = "the game ended on the map sheet"
        if failure is None:
            _, _, rows = read_tga(shot)
            icon = icon_box(rows, WHOLE_MAP, HERO_ICON)
            x0, x1, y0, y1 = WHOLE_MAP
            if icon is None:
                failure = "the map sheet shows no icon of the knight inside its frame"
            elif not all(floor_at(rows, x, y) for x, y in
                         [(icon[0] - AROUND_PX, (icon[2] + icon[3]) // 2),
                          (icon[1] + BESIDE_CHECKPOINT_PX, (icon[2] + icon[3]) // 2),
                          ((icon[0] + icon[1]) // 2, icon[2] - AROUND_PX),
                          ((icon[0] + icon[1]) // 2, icon[3] + AROUND_PX)]):
                failure = "the map sheet does not show the corridor around the knight's icon " \
                          "at %s (%s)" % (icon, game.state())
            else:
                print("the knight's icon at %s inside the map's frame %s" % (icon, WHOLE_MAP))
        code, output, _ = level.finish()
    return failure, code, output


def village(args, work):
    with LevelRun(args, LEVEL, ["--seed", str(SEED), "--class", HERO_CLASS]) as level:
        game = level.game
        failure = None if game.wait(lambda: in_level(game) and RUNNING in game.state()) \
            else "the village did not run (%s)" % game.state()
        run = Run(game, work)
        for case in CASES:
            if failure is None:
                failure = getattr(run, case)()
                failure = failure and "%s: %s" % (case, failure)
        code, output, _ = level.finish()
    return failure, code, output


SCENARIOS = {"village": village, "crypt": crypt}


def main(argv=None):
    parser = run_arguments(__doc__, driven=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as work:
        if not args.screenshot:
            args.screenshot = os.path.join(work, "shot.tga")
        failure, code, output = SCENARIOS[args.scenario](args, work)
    if failure is None and code != 0:
        failure = "the game failed (%d)" % code
    if failure:
        print(failure, file=sys.stderr)
        print(output[-3000:], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
