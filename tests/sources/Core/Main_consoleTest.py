"""The whole program opens the developer console from its first menu, driven through --control in
fixed steps. Tab shows the console over the main menu on its level list, which must be legible
in the screenshot: every level file of the bundle a line of its own, in light letters tall
enough to read on the list's dark pane, the lines apart from one another. Return on the crypt
starts it with a new hero; there Tab opens the console again, and the command "End Game
Character" shows on the state line: the hero climbs to its last level, spends its points, is
given every item and the gold. With the console closed again, its keys act on the level: the quest
progress is saved to the save folder and loaded back, F starts a free camera far behind the level
camera (another view) that Up flies at its speed, and F gives the level camera back, 9 narrows
its view, and R reloads the level.

  Main_consoleTest.py --program CRAGFALL --data BUNDLE
"""

import math
import os
import re
import sys

from MainTest import FIRST_FLAG, LANGUAGES, RUNNING, driven_run, read_tga, run_arguments

from controlled_game import MAIN_MENU

# Engine key codes: Tab toggles the console, Right and Down move through its menus and entries,
# Return runs the entry.
TAB, RIGHT, DOWN, RETURN = 0x09, 0x27, 0x28, 0x0D
# While the console is closed in a running level: F toggles the free-flying camera, R reloads the
# level, 93 and 94 save and load the quest progress.
FREE_CAMERA, RELOAD, SAVE_QUESTS, LOAD_QUESTS = 70, 82, 93, 94
QUEST_FILE = "current.qsf"
# 0 and 9 widen and narrow the level camera's field of view by a degree.
WIDER, NARROWER, ZOOM_DEGREES = 48, 57, 6
# The free-flying camera's own key for forward, a second of frames at the fixed step, and the
# units it flies in that time.
FORWARD, FLIGHT_FRAMES, FLIGHT = 0x26, 30, (4000, 6000)
QUESTS_REFUSED = "does not match the quest table"
FREE_ON, FREE_OFF = "free-flying camera on", "free-flying camera off"
LEVEL = "dungeon_crypt.mlx"
COMMANDS_MENU = 4
END_GAME_CHARACTER = 13
GIVEN_GOLD = 2097152
CONSOLE = re.compile(r"GSConsole, console menu (\d+), entry (\d+)")
HERO = re.compile(r"gold (\d+), potions (\d+), items ([^,]*),.*, stats (\d+) (\d+) (\d+) (\d+), "
                  r"stat points (\d+)")
# The list box: from x 50 to 115 short of the 640-wide screen's right part; its entries start
# below the title. Measured in screen pixels of the 480 x 320 view's shot, scaled.
LIST_LEFT, LIST_RIGHT_MARGIN = 50, 115
# A text pixel is light and stands out from the pane by this much in every channel.
LIGHT, CONTRAST = 170, 110
# A line of text at least this tall (in view pixels) is one a player reads.
LEGIBLE_HEIGHT = 8
STROKE = 2


def level_files(bundle):
    """The level files the console lists, in its order."""
    folder = os.path.join(bundle, "data", "scene")
    return sorted(name for name in os.listdir(folder)
                  if os.path.isfile(os.path.join(folder, name)) and
                  name.lower().endswith((".mlx", ".xml")) and name.lower() != "levelconfig.xml")


def console_at(game):
    found = CONSOLE.search(game.state())
    return (int(found.group(1)), int(found.group(2))) if found else None


def key(game, code, condition):
    """Presses the key a frame before looking for condition: the failure, or None."""
    game.send("key %d" % code)
    return None if game.wait(condition) else "after key %d: %s" % (code, game.state())


def text_lines(shot):
    """The bands of rows of the list box holding light text on the dark pane: (top, height) in
    view pixels; a band thinner than STROKE (an underscore below its line) is left out."""
    width, height, rows = read_tga(shot)
    scale = width / 480.0
    left = int((LIST_LEFT + 4) * scale)
    right = int(min(width / scale, 640) * scale - (LIST_RIGHT_MARGIN + 20) * scale)
    bands, start = [], None
    for y in range(int(40 * scale), height - int(32 * scale)):
        row = rows[y][left:right]
        darkest = min(max(p) for p in row)
        lit = sum(1 for p in row if min(p) >= LIGHT and min(p) - darkest >= CONTRAST)
        if lit >= 2 and start is None:
            start = y
        elif lit < 2 and start is not None:
            if (y - start) / scale >= STROKE:
                bands.append((start / scale, (y - start) / scale))
            start = None
    return bands


def drive(game, work, bundle):
    failure = game.steps_failure("start", [(None, (LANGUAGES, MAIN_MENU)),
                                           (FIRST_FLAG, MAIN_MENU)])
    failure = failure or key(game, TAB, lambda: console_at(game) == (0, 0))
    if failure:
        return "the console does not open on its level list: %s" % failure
    picture = os.path.join(work, "levels.tga")
    if not game.shot(picture):
        return "no shot of the console"
    levels = level_files(bundle)
    bands = text_lines(picture)
    print("Main_consoleTest: text lines %s for %d levels" % (bands, len(levels)))
    if len(bands) < len(levels):
        return "the level list shows %d legible lines for %d levels" % (len(bands), len(levels))
    shown = bands[:len(levels)]
    short = [band for band in shown if band[1] < LEGIBLE_HEIGHT]
    crowded = [(a, b) for a, b in zip(shown, shown[1:]) if b[0] - a[0] < LEGIBLE_HEIGHT + STROKE]
    if short or crowded:
        return "lines of the level list are too small or too close to read: %s" % (short or
                                                                                crowded)
    index = levels.index(LEVEL)
    for _ in range(index):
        entry = console_at(game)[1]
        failure = failure or key(game, DOWN, lambda entry=entry: console_at(game) == (0, entry + 1))
    failure = failure or key(game, RETURN, lambda: game.state().startswith(RUNNING))
    if failure:
        return "the crypt does not start from the console: %s" % failure
    before = HERO.search(game.state())
    failure = key(game, TAB, lambda: console_at(game) is not None)
    while failure is None and console_at(game)[0] < COMMANDS_MENU:
        menu = console_at(game)[0]
        failure = key(game, RIGHT, lambda menu=menu: console_at(game)[0] == menu + 1)
    while failure is None and console_at(game)[1] < END_GAME_CHARACTER:
        entry = console_at(game)[1]
        failure = key(game, DOWN, lambda entry=entry: console_at(game)[1] == entry + 1)
    failure = failure or key(game, RETURN, lambda: HERO.search(game.state()) and
                             HERO.search(game.state()).group(1) != before.group(1))
    if failure:
        return "the command does not reach the hero: %s" % failure
    after = HERO.search(game.state())
    print("Main_consoleTest: the hero before %r, after %r" % (before.group(0)[:200],
                                                            after.group(0)[:200]))
    gold = int(after.group(1)) - int(before.group(1))
    spent = sum(int(after.group(i)) - int(before.group(i)) for i in range(4, 8))
    given = len(after.group(3).split()) - len(before.group(3).split())
    if gold != GIVEN_GOLD or spent <= 0 or given <= 0:
        return "the hero is not the end-game hero: before %r, after %r" % (before.group(0),
                                                                        after.group(0))
    return (key(game, TAB, lambda: game.state().startswith(RUNNING)) or
            closed_console_keys(game, work))


def camera_place(game, line):
    """The place the console's log line gives the free-flying camera."""
    found = re.search(line + r" at (-?\d+) (-?\d+) (-?\d+)", "\n".join(game.lines))
    return tuple(int(found.group(i)) for i in range(1, 4)) if found else (0, 0, 0)


def changed_pixels(first, second):
    _, _, a = read_tga(first)
    _, _, b = read_tga(second)
    return sum(1 for row_a, row_b in zip(a, b) for p, q in zip(row_a, row_b) if p != q)


def zoom_failure(game, work, rows):
    """9 narrows the level camera's view a degree a press (the level grows on the screen), 0
    widens it back."""
    wide, narrow = os.path.join(work, "wide.tga"), os.path.join(work, "narrow.tga")
    failure = None if game.shot(wide) else "no shot of the level"
    for _ in range(ZOOM_DEGREES):
        failure = failure or key(game, NARROWER, lambda: True)
    failure = failure or (None if game.shot(narrow) else "no shot of the narrower view")
    for _ in range(ZOOM_DEGREES):
        failure = failure or key(game, WIDER, lambda: True)
    if failure:
        return "the field of view keys do not answer: %s" % failure
    changed = changed_pixels(wide, narrow)
    print("Main_consoleTest: %d degrees narrower change %d pixels" % (ZOOM_DEGREES, changed))
    if changed < len(rows[0]) * len(rows) // 10:
        return "9 does not narrow the view (%d pixels changed)" % changed
    return None


def closed_console_keys(game, work):
    """The keys the closed console reads in the running level: the quest progress saved and
    loaded back, the free-flying camera on (the view changes), flown and off again, the level
    reloaded."""
    saved = os.path.join(work, "saves", QUEST_FILE)
    failure = key(game, SAVE_QUESTS, lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)
    failure = failure or key(game, LOAD_QUESTS, lambda: True)
    if failure or game.logged(QUESTS_REFUSED):
        return "the quest progress does not go through %s: %s" % (QUEST_FILE, failure or
                                                                   QUESTS_REFUSED)
    level_view, free_view = os.path.join(work, "level.tga"), os.path.join(work, "free.tga")
    failure = None if game.shot(level_view) else "no shot of the level"
    failure = failure or key(game, FREE_CAMERA, lambda: game.logged(FREE_ON))
    failure = failure or (None if game.shot(free_view) else "no shot of the free camera")
    if failure:
        return "the free-flying camera does not come: %s" % failure
    changed = changed_pixels(level_view, free_view)
    print("Main_consoleTest: the free-flying camera changes %d pixels" % changed)
    # The level's own animations change a few hundredths of the screen between two shots.
    _, height, rows = read_tga(level_view)
    if changed < len(rows[0]) * height // 10:
        return "the free-flying camera shows the level's view (%d of %d x %d pixels changed)" % (
            changed, len(rows[0]), height)
    # Held forward for a second it flies its speed's 5000 units.
    game.send("press %d" % FORWARD)
    failure = None if game.step(FLIGHT_FRAMES) else "the game ends in flight"
    game.send("release %d" % FORWARD)
    failure = failure or key(game, FREE_CAMERA, lambda: game.logged(FREE_OFF))
    if failure:
        return "the free-flying camera does not go: %s" % failure
    start, end = (camera_place(game, FREE_ON), camera_place(game, FREE_OFF))
    flown = math.dist(start, end)
    print("Main_consoleTest: the free-flying camera flies from %s to %s" % (start, end))
    if not FLIGHT[0] <= flown <= FLIGHT[1]:
        return "the free-flying camera flies %.0f units in a second" % flown
    failure = zoom_failure(game, work, rows)
    if failure:
        return failure
    failure = key(game, RELOAD, lambda: not game.state().startswith(RUNNING))
    failure = failure or (None if game.wait(lambda: game.state().startswith(RUNNING)) else
                          "the level does not run again: %s" % game.state())
    return failure and "R does not reload the level: %s" % failure


def main():
    args = run_arguments(__doc__).parse_args()
    return driven_run("Main_consoleTest", args, [],
                      lambda game, work, _shot: drive(game, work, args.data))


if __name__ == "__main__":
    sys.exit(main())
