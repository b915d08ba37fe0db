"""The whole program in a window: it runs until it has left its start-up screen, and the
picture it kept of that screen shows the splash image of the sample bundle, upright.

  MainTest.py --program CRAGFALL --data BUNDLE --out SHOT.tga [--xvfb-run XVFB_RUN] [--frames N]
"""

import argparse
import collections
import json
import math
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[3]
TOOLS = ROOT / "tools"
PYDATA = ROOT / "data" / "pydata"
sys.path.insert(0, str(TOOLS))

import write_gltf_camera as level_camera  # noqa: E402
import write_splash_image as splash  # noqa: E402
from controlled_game import MAIN_MENU, ControlledGame  # noqa: E402
from menu_movie import box, instances, points, span, tap_point  # noqa: E402

TOLERANCE = 12
# Every frame of a test run lasts this long for the game (--fixed-step): no frame waits on the
# wall clock, so a run takes only the processor time it needs and plays alike on a fast machine
# and a loaded one.
STEP_MS = 33
FIXED_STEP = ["--fixed-step", str(STEP_MS)]
# A driven run needs a frame count (for its last frame's picture); the driver quits long before.
MOST_FRAMES = 100000

# The character menu over a level, in window points of the 480 x 320 view where its movies put
# them: the HUD's button that opens it; on its bag sheet the second item's button, the box the
# hero stands in and the back button.
BAG_SHEET = "menu_InventorySheetMain"
CHARACTER_MENU_BUTTON = tap_point("cfhud", "menu_HUD_0", "HUDelements", "btn_charactermenu")
SECOND_BAG_ITEM = tap_point("cfcharmenu", BAG_SHEET, "btn_dragable_item1")
HERO_BOX = tap_point("cfcharmenu", BAG_SHEET, "drop_hero")
BACK_BUTTON = tap_point("cfcharmenu", BAG_SHEET, "btn_back")
# The shop's buttons, one a row of its lists top to bottom: its wares to buy and the bag's
# items to sell; and the box (view points) of its wares' column.
SHOP_MENU = "menu_Merchant"
WARE_BUTTONS = [tap_point("cfcharmenu", SHOP_MENU, name)
                for name in instances("cfcharmenu", SHOP_MENU, prefix="btn_ware")]
SALE_BUTTONS = [tap_point("cfcharmenu", SHOP_MENU, name)
                for name in instances("cfcharmenu", SHOP_MENU, prefix="btn_sell")]
WARES = points(span(*(box("cfcharmenu", SHOP_MENU, name)
                      for name in instances("cfcharmenu", SHOP_MENU, prefix="btn_ware"))))
# The world map's place buttons, one a row of the fast-travel list top to bottom: their boxes
# (view points).
PLACE_BOXES = [points(box("cfcharmenu", "menu_FastTravel", "MapButtons", name))
               for name in instances("cfcharmenu", "menu_FastTravel", "MapButtons",
                                     prefix="btn_location")]

# The HUD's pause button, which opens the in-game menu, and the box (view points) of its
# status line.
PAUSE_BUTTON = tap_point("cfhud", "menu_HUD_0", "HUDelements", "btn_mainmenu")
STATUS_LINE = points(box("cfhud", "status_line"))
IN_GAME_MENU = "menu_Ingame"


def in_game_button(name):
    """The tap point of a button ("btn_resume") of the in-game menu."""
    return tap_point("cfcharmenu", IN_GAME_MENU, name)


def sheet_tab(name):
    """The tap point of a tab ("btn_tab_world") of the tab bar every sheet of the character
    menu places alike."""
    return tap_point("cfcharmenu", BAG_SHEET, "tabs", name)
CHARACTER_MENU = "GSFlashMenu, menu menu_CharacterMenu"
MAIN_HAND = re.compile(r", main hand (\w+),")

# Engine key codes of the keyboard's attack key ("N") and Return, which ends a text entry.
ATTACK_KEY = 78
# The HUD's potion button, tapped on its face (the first thing it places): it drinks a potion.
POTION_BUTTON = tap_point("cfhud", "menu_HUD_0", "HUDelements", "HealthBars", "btn_potion", 1)
RETURN_KEY = 13
# Frames a fixed-step run plays between two looks of play()'s driver.
STEP_FRAMES = 5
# A level runs to its end with its hero: the state line's start.
RUNNING = "GSLevel, step 38,"
# The camera follows the hero, whose feet are here in the 480 x 320 view; the floor's x runs to
# the right and its y up the screen, about this many points a unit near the hero. Taps toward a
# spot go at most this far from the hero, clear of the HUD's buttons.
HERO_PT = (240, 168)
VIEW_PT = (480, 320)
PT_PER_UNIT = 0.5
REACH_PT = 50.0
# The outskirts' gate goblin's drops as the game announces them; its gold goes straight to the
# hero.
GATE_DROP = re.compile(r'item drops of "goblin_gate": (\w+) falls at (-?\d+) (-?\d+)')
GOLD = "Gold"
HERO = re.compile(r"health (\d+)/(\d+), kills (\d+), drops picked up (\d+), gold (\d+), "
                  r"potions (\d+), items ([\w ]+), main hand (\w+), ([\w -]+), "
                  r"hero at (-?\d+) (-?\d+), named \"(.*?)\", class row (-?\d+)(, dead)?")

# The road from the first menu into a new game, in points of the 480 x 320 view: the language
# menu's first flag, the main menu's "New hero", the class selection's right arrow (its face;
# its label reaches off the view) and "Choose", the name entry's "Type" and "Start". The class
# selection starts at the knight. The main menu's "Load" opens the saved heroes.
FIRST_FLAG = tap_point("cfmenus", "menu_language", "btn_lang_0")
NEW_HERO = tap_point("cfmenus", "menu_MainMenu", "btn_SAVE_4")
LOAD = tap_point("cfmenus", "menu_MainMenu", "btn_SAVE_2")
RIGHT_ARROW = tap_point("cfmenus", "menu_SelectClass", "btn_right", 1)
CHOOSE = tap_point("cfmenus", "menu_SelectClass", "btn_choose")
TYPE = tap_point("cfmenus", "menu_EnterName", "btn_type")
START = tap_point("cfmenus", "menu_EnterName", "btn_start")
LANGUAGES = "menu_language"
CLASSES = "menu_SelectClass"
NAME_ENTRY = "menu_EnterName"
FIRST_CLASS = "KnightPlayerBase"
CLASS_TURN_FRAMES = 30
CLASS = re.compile(r", class (\w+)")
TYPED = re.compile(r'^GSKeyboard, name "(.*)"$')
NEW_GAME_LEVEL = "cragfall_outskirts"
# A screen of the main menus left over a level covers it.
COVERED = ", covered by "


def read_tga(path):
    """(width, height, rows of RGB tuples top first) of a true-colour TGA file."""
    data = pathlib.Path(path).read_bytes()
    (id_length, colour_map, image_type, _, map_length, map_bits, _, _, width, height, depth,
     descriptor) = struct.unpack_from("<BBBHHBHHHHBB", data)
    if image_type not in (2, 10) or depth not in (24, 32):
        raise ValueError("not a 24 or 32-bit true-colour TGA file")
    size = depth // 8
    position = 18 + id_length + (map_length * map_bits // 8 if colour_map else 0)
    total = width * height * size
    if image_type == 2:
        pixels = data[position:position + total]
    else:
        out = bytearray()
        while len(out) < total:
            header = data[position]
            position += 1
            if header & 0x80:
                out += data[position:position + size] * ((header & 0x7F) + 1)
                position += size
            else:
                count = (header + 1) * size
                out += data[position:position + count]
                position += count
        pixels = bytes(out[:total])
    rows = []
    for y in range(height):
        row = pixels[y * width * size:(y + 1) * width * size]
        rows.append(list(zip(row[2::size], row[1::size], row[0::size])))
    if not descriptor & 0x20:
        rows.reverse()
    return width, height, rows


# The parts of a level's 960 x 640 picture that do not show the ground beneath a walking hero:
# the HUD (its bars, the potion's button with its count and the music player's button below it,
# the enemy bar, the minimap, the buttons on the right, the fairy's button, the joystick, the
# notice of a pick-up) and the middle, where the camera keeps the hero; (left, top, right,
# bottom) pixels. The ground between the HUD's parts is looked at: what lies there (the fallen
# goblin, a drop) drifts under the bars as the hero walks away from it.
NOT_GROUND = ((0, 0, 270, 100), (30, 100, 130, 300), (330, 20, 630, 80), (720, 0, 940, 225),
              (580, 225, 960, 580), (530, 480, 630, 580), (40, 400, 225, 580),
              (170, 550, 790, 620), (420, 160, 540, 350))
# The ground's things are looked for on a grid of cells this many pixels wide; a cell holds one
# when its middle pixel is this far from the ground's own colour (the picture's commonest).
CELL_PX = 8
THING_TOLERANCE = 24
# The longest shift looked for, in cells, and the share of the things of the picture with fewer
# that the best shift must bring onto things of the other.
MOST_SHIFT_CELLS = (40, 30)
LEAST_MATCHED_SHARE = 0.5
LEAST_THINGS = 6


def ground_things(path):
    """The cells of a level's picture that show something on the ground (outside NOT_GROUND): one
    bit mask of columns a row of cells."""
    width, height, rows = read_tga(path)
    samples = collections.Counter(rows[y][x] for y in range(0, height, 16)
                                  for x in range(0, width, 16))
    ground = samples.most_common(1)[0][0]
    grid = []
    for top in range(0, height - CELL_PX + 1, CELL_PX):
        y = top + CELL_PX // 2
        bits = 0
        for column, left in enumerate(range(0, width - CELL_PX + 1, CELL_PX)):
            x = left + CELL_PX // 2
            if any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in NOT_GROUND):
                continue
            if max(abs(a - b) for a, b in zip(rows[y][x], ground)) > THING_TOLERANCE:
                bits |= 1 << column
        grid.append(bits)
    return grid


def ground_shift(before, after):
    """How far the ground moved on the screen from picture before to picture after, as (dx, dy)
    pixels (x right, y down), found as the shift that lays most of the things on the ground of
    one picture onto those of the other; None when too few things are seen to tell."""
    first, second = ground_things(before), ground_things(after)
    counts = [sum(bits.bit_count() for bits in grid) for grid in (first, second)]
    if min(counts) < LEAST_THINGS:
        return None
    best, best_shift = 0, None
    for dy in range(-MOST_SHIFT_CELLS[1], MOST_SHIFT_CELLS[1] + 1):
        pairs = [(first[y], second[y + dy]) for y in range(len(first))
                 if 0 <= y + dy < len(second) and first[y] and second[y + dy]]
        for dx in range(-MOST_SHIFT_CELLS[0], MOST_SHIFT_CELLS[0] + 1):
            matched = sum((((a << dx) if dx >= 0 else (a >> -dx)) & b).bit_count()
                          for a, b in pairs)
            if matched > best:
                best, best_shift = matched, (dx * CELL_PX, dy * CELL_PX)
    return best_shift if best >= LEAST_MATCHED_SHARE * min(counts) else None


def run_arguments(doc, window=False, driven=False):
    """The argument parser of a run of the whole program, described by the first line of doc:
    --program and --data, with window --xvfb-run (a window under that program, else headless),
    and with driven --screenshot and --log for start_level. The caller adds its own arguments."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--program", required=True, help="the game binary")
    parser.add_argument("--data", required=True, help="the built sample bundle")
    if window:
        parser.add_argument("--xvfb-run", help="run in a window under this xvfb-run")
    if driven:
        parser.add_argument("--screenshot", type=os.path.abspath,
                            help="where the picture of the last frame is written")
        parser.add_argument("--log", help="where the game's whole output is written as it comes")
    return parser


def driven_run(name, args, options, drive):
    """Runs args.program headless in fixed steps through --control, with its saves and its
    --screenshot file (drive's third argument) in a temporary folder (its second), and lets
    drive(game, folder, screenshot) play it: the exit status of the test named name, 1 after
    printing the failure drive gives (or a failed end of the game), else 0."""
    with tempfile.TemporaryDirectory() as work:
        shot = os.path.join(work, "shot.tga")
        game = ControlledGame([args.program, "--headless", "--frames", "100000", "--data",
                               args.data, "--save-dir", os.path.join(work, "saves"),
                               "--screenshot", shot] + list(options) + FIXED_STEP)
        try:
            failure = drive(game, work, shot)
        finally:
            code, output = game.finish()
        if failure is None and code != 0:
            failure = "the game ended with status %d" % code
        if failure:
            sys.stderr.write(output[-3000:])
            print("%s: %s" % (name, failure), file=sys.stderr)
            return 1
    return 0


def run_case(doc, cases, argv=None):
    """Runs the case of cases (name -> function of the parsed arguments giving the failure or
    None) that --case names, on a driven run's arguments (run_arguments with driven): the exit
    status, the failure written to stderr."""
    parser = run_arguments(doc, driven=True)
    parser.add_argument("--case", required=True, choices=sorted(cases))
    args = parser.parse_args(argv)
    failure = cases[args.case](args)
    if failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


def program_command(args, save_dir, frames, options):
    """The command line of a run of args.program on args.data that saves to save_dir and stops
    after frames frames, with the further options: in a window under args.xvfb_run when the
    parser has it and it is given, else headless."""
    window = getattr(args, "xvfb_run", None)
    command = [window, "-a", "-s", "-screen 0 1280x800x24"] if window else []
    command += [args.program, "--frames", str(frames), "--data", args.data,
                "--save-dir", save_dir] + list(options)
    if not window:
        command.append("--headless")
    return command


def program_environment(env=None):
    """A copy of env (by default this process's environment) in which the game's sound goes to
    SDL's dummy driver unless env names one."""
    env = dict(os.environ if env is None else env)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env


def run_program(args, frames, options):
    """(return code, output) of the run program_command describes, with a fixed step, its saves
    in a temporary folder."""
    with tempfile.TemporaryDirectory() as save_dir:
        result = subprocess.run(program_command(args, save_dir, frames, FIXED_STEP + options),
                                capture_output=True, text=True, env=program_environment())
    return result.returncode, result.stdout + result.stderr


def tapped_level_run(args, level, seed, frames, tap, screenshot):
    """(return code, output) of a run_program of the level file level with seed for frames
    frames, a tap (frame, x, y) given on the command line, the last frame's picture kept in
    screenshot."""
    return run_program(args, frames, ["--seed", str(seed), "--level", level,
                                      "--taps", "%d:%d:%d" % tap, "--screenshot", screenshot])


def start_level(args, save_dir, level, frames, options=()):
    """A ControlledGame on the run program_command describes, started on the level file level
    with the further options; args comes from run_arguments(driven=True): its --screenshot
    keeps the picture of the last frame and its --log the output."""
    options = ["--level", level] + list(options)
    if args.screenshot:
        options += ["--screenshot", args.screenshot]
    return ControlledGame(program_command(args, save_dir, frames, options),
                          env=program_environment(), log_path=args.log)


class LevelRun:
    """A fixed-step game driven through --control, started on a level file with the further
    options and its saves in a temporary folder, or in the folder saves names, which outlives
    the run, so that a later run plays on (data in place of args.data when given); closes the
    game when the run ends."""

    def __init__(self, args, level, options, data=None, saves=None):
        self.saves = tempfile.TemporaryDirectory() if saves is None else None
        self.args = args if data is None else type(args)(**dict(vars(args), data=data))
        self.game = start_level(self.args, saves or self.saves.name, level, MOST_FRAMES,
                                list(options) + FIXED_STEP)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.game.close()
        if self.saves is not None:
            self.saves.cleanup()

    def finish(self):
        """The game's exit status, output and summary line once it has quit."""
        code, output = self.game.finish()
        return code, output, (output.splitlines()[-1] if output else "")


def main_hand(state):
    """The item row of the weapon in the hero's main hand that a state line names ("none":
    empty), or "" when the line has no hero."""
    found = MAIN_HAND.search(state)
    return found.group(1) if found else ""


def in_level(game):
    """The level runs with its HUD and its hero: no menu state on top."""
    return game.state().startswith("GSLevel") and main_hand(game.state()) != ""


def wield_second_bag_item(game, weapon, stay_in_menu=False):
    """Opens the character menu from the HUD's button on its bag sheet and drags the bag's
    second item onto the hero until its main hand holds weapon; then, unless stay_in_menu,
    the back button returns to the level: the failure, or None."""
    if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: game.showing(BAG_SHEET)):
        return "the HUD's button does not open the bag sheet (%s)" % game.state()
    if not game.state().startswith(CHARACTER_MENU):
        return "the bag sheet is not shown over the character menu (%s)" % game.state()
    game.send("drag %d %d %d %d" % (SECOND_BAG_ITEM + HERO_BOX))
    if not game.wait(lambda: main_hand(game.state()) == weapon):
        return "the dragged item is not wielded (%s)" % game.state()
    if not stay_in_menu and not game.tap_until(BACK_BUTTON, lambda: in_level(game)):
        return "the back button does not close the character menu (%s)" % game.state()
    return None


def design_row(table_file, table, name):
    """The row of the design data's table (in data/pydata/table_file) named name."""
    rows = json.loads((PYDATA / table_file).read_text(encoding="utf-8"))["tables"][table]
    return next(index for index, row in enumerate(rows) if row["name"] == name)


class Hero:
    """What a state line says of the hero; known is False before the level runs."""

    def __init__(self, state):
        found = HERO.search(state)
        self.known = found is not None
        self.health = self.most_health = self.kills = self.drops = self.gold = self.potions = 0
        self.items, self.weapon, self.attack, self.x, self.y = [], "", "", 0.0, 0.0
        self.name, self.class_row, self.dead = "", -1, False
        if not found:
            return
        (self.health, self.most_health, self.kills, self.drops, self.gold,
         self.potions) = (int(found.group(i)) for i in range(1, 7))
        self.items = found.group(7).split()
        self.weapon, self.attack = found.group(8), found.group(9)
        self.x, self.y = float(found.group(10)), float(found.group(11))
        self.name, self.class_row = found.group(12), int(found.group(13))
        self.dead = found.group(14) is not None

    def hurt(self):
        """Below four fifths of its health: a potion shows what it heals."""
        return self.health * 5 < self.most_health * 4

    def distance(self, spot):
        return math.hypot(self.x - spot[0], self.y - spot[1])


def hero(game):
    return Hero(game.state())


def play(game, frames, decide):
    """Steps the game while decide(hero) sends what the hero does and answers None; its first
    other answer ends the play: (None, answer), or (failure, None) when frames run out first
    or the hero dies."""
    last = game.frame + frames
    while game.frame < last:
        now = hero(game)
        if now.known and now.health == 0:
            return "the hero died (%s)" % game.state(), None
        answer = decide(now)
        if answer is not None:
            return None, answer
        if not game.step(STEP_FRAMES):
            return "the game ended (%s)" % game.last_line(), None
    return "%d frames were not enough (%s)" % (frames, game.state()), None


def tap_potion(game):
    """Taps the HUD's potion button, as a player drinks."""
    game.send("tap %d %d" % POTION_BUTTON)


def level_runs(game, frames):
    """Plays until the level has loaded to its end and runs with its hero: the failure, or
    None."""
    failure, _ = play(game, frames,
                      lambda now: (now.known and game.state().startswith(RUNNING)) or None)
    return failure


def drawn_at(now, spot, height=0.0):
    """Where the level camera settled on the hero now draws the point height units above spot
    (floor units): view points of the 480 x 320 view. The camera stands at the end of its arm
    (tools/write_gltf_camera.py) behind and above the hero and looks at his feet."""
    eye = (now.x + level_camera.ARM[0], now.y + level_camera.ARM[1], level_camera.ARM[2])
    length = math.sqrt(sum(c * c for c in level_camera.ARM))
    ahead = [-c / length for c in level_camera.ARM]
    side = math.hypot(ahead[0], ahead[1])
    right = (ahead[1] / side, -ahead[0] / side, 0.0)
    up = (right[1] * ahead[2] - right[2] * ahead[1], right[2] * ahead[0] - right[0] * ahead[2],
          right[0] * ahead[1] - right[1] * ahead[0])
    seen = (spot[0] - eye[0], spot[1] - eye[1], height - eye[2])
    x, y, depth = (sum(a * b for a, b in zip(seen, axis)) for axis in (right, up, ahead))
    half = math.tan(level_camera.YFOV / 2)
    return (VIEW_PT[0] / 2 * (1 + x / depth / (half * level_camera.ASPECT)),
            VIEW_PT[1] / 2 * (1 - y / depth / half))


def tap_toward(game, now, spot):
    """Taps the floor from the hero now toward spot (floor units), at most REACH_PT from it."""
    dx, dy = (spot[0] - now.x) * PT_PER_UNIT, (spot[1] - now.y) * PT_PER_UNIT
    scale = min(1.0, REACH_PT / max(math.hypot(dx, dy), 1.0))
    game.send("tap %d %d" % (round(HERO_PT[0] + dx * scale), round(HERO_PT[1] - dy * scale)))


def gate_goblin_items(game):
    """The items other than gold the gate goblin dropped, as (item, (x, y) floor units) in the
    order the game announced them."""
    with game._changed:
        lines = list(game.lines)
    return [(m.group(1), (float(m.group(2)), float(m.group(3))))
            for m in map(GATE_DROP.search, lines) if m and m.group(1) != GOLD]


def shown_class(game):
    """The class the class selection shows, or "" elsewhere."""
    found = CLASS.search(game.state())
    return found.group(1) if found else ""


def typed(game):
    """The name the text entry holds, or None when no entry is open."""
    found = TYPED.match(game.state())
    return found.group(1) if found else None


def new_hero_failure(game, class_name, name):
    """From the first menu (the language menu on a first run under a locale without a game
    language, else the main menu), "New hero" with no hero to replace: the class selection's
    right arrow until it shows class_name (a row name), "Choose", the name typed and "Start",
    until the new game's level runs to its end with the named hero of that class: the failure,
    or None."""
    failure = game.steps_failure("new hero", [(None, (LANGUAGES, MAIN_MENU))])
    if failure is None and game.showing(LANGUAGES):
        failure = game.steps_failure("new hero", [(FIRST_FLAG, MAIN_MENU)])
    failure = failure or game.steps_failure("new hero", [(NEW_HERO, CLASSES)])
    if failure:
        return failure
    if not game.wait(lambda: shown_class(game) == FIRST_CLASS):
        return "the class selection does not start at the knight (%s)" % game.state()
    while shown_class(game) != class_name:
        shown = shown_class(game)
        # The stage turns to a class for a moment and takes no arrow meanwhile.
        if not game.step(CLASS_TURN_FRAMES) or \
                not game.tap_until(RIGHT_ARROW, lambda: shown_class(game) != shown) or \
                shown_class(game) == FIRST_CLASS:
            return "the right arrow does not reach the class %s (%s)" % (class_name, game.state())
    failure = game.steps_failure("new hero", [(CHOOSE, NAME_ENTRY)])
    if failure:
        return failure
    if not game.tap_until(TYPE, lambda: typed(game) is not None):
        return "the name entry opens no text entry (%s)" % game.state()
    game.send("text " + name)
    if not game.wait(lambda: typed(game) == name):
        return "the typed name does not reach the entry (%s)" % game.state()
    game.send("key %d" % RETURN_KEY)
    if not game.wait(lambda: game.showing(NAME_ENTRY)):
        return "Return does not end the entry (%s)" % game.state()
    level_row = ", level row %d," % design_row("levels.json", "LevelList", NEW_GAME_LEVEL)
    class_row = design_row("character_properties.json", "CharacterTable", class_name)

    def playing():
        now = hero(game)
        return (game.state().startswith(RUNNING) and level_row in game.state() and
                COVERED not in game.state() and now.name == name and now.class_row == class_row)

    if not game.tap_until(START, lambda: game.state().startswith("GSLevel")) or \
            not game.wait(playing):
        return "the new game does not play the named %s in %s (%s)" % (
            class_name, NEW_GAME_LEVEL, game.state())
    return None


def expected_points(width, height):
    """(name, x, y, colour) of places whose colour the splash screen fixes, in a picture of
    width x height pixels showing the screen part of the splash image."""
    sx = width / splash.SCREEN_WIDTH
    sy = height / splash.SCREEN_HEIGHT
    points = []
    for name, (x0, y0, x1, y1) in splash.corner_mark_rects().items():
        points.append((name, (x0 + x1) // 2, (y0 + y1) // 2, splash.CORNER_MARKS[name]))
    title = "THORNREACH 2"
    left = (splash.SCREEN_WIDTH - (len(title) * 6 - 1) * splash.TITLE_PIXEL) // 2
    # The top bar of the title's first letter, a T.
    points.append(("title", left + 25, splash.TITLE_TOP + 5, splash.PALETTES["splash"][4]))
    # The spinner covers the lower right corner: the centre of a cell is blank.
    points.append(("spinner", splash.SCREEN_WIDTH - 16, splash.SCREEN_HEIGHT - 16, splash.BLANK))
    return [(name, int(x * sx), int(y * sy), colour) for name, x, y, colour in points]


def read_png(path):
    """(width, height, rows of RGB tuples top first) of a PNG file as third-party readers see
    it: pngcheck finds it whole, ImageMagick decodes it. Raises ValueError when either refuses."""
    checked = subprocess.run(["pngcheck", "-q", str(path)], capture_output=True, text=True,
                             check=False)
    if checked.returncode != 0:
        raise ValueError("pngcheck refuses %s: %s" % (path, checked.stdout + checked.stderr))
    size = subprocess.run(["identify", "-format", "%m %w %h", str(path)], capture_output=True,
                          text=True, check=False)
    kind, width, height = (size.stdout.split() + ["", "0", "0"])[:3]
    if size.returncode != 0 or kind != "PNG":
        raise ValueError("ImageMagick does not read %s as PNG: %s" % (path, size.stdout))
    width, height = int(width), int(height)
    pixels = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", str(path), "-"],
                            capture_output=True, check=False).stdout
    if len(pixels) != width * height * 3:
        raise ValueError("ImageMagick decodes %d bytes of %s" % (len(pixels), path))
    rows = [list(zip(pixels[y * width * 3::3], pixels[y * width * 3 + 1::3],
                     pixels[y * width * 3 + 2::3]))[:width] for y in range(height)]
    return width, height, rows


def read_picture(path):
    """A screenshot the game wrote, in the format its name asks for."""
    return read_png(path) if str(path).endswith(".png") else read_tga(path)


def check_picture(path):
    """Messages for every place where the picture is not the splash screen."""
    try:
        width, height, rows = read_picture(path)
    except ValueError as refused:
        return [str(refused)]
    if width * 2 != height * 3:
        return ["the picture is %d x %d, not landscape 3:2" % (width, height)]
    problems = []
    for name, x, y, colour in expected_points(width, height):
        seen = rows[y][x]
        if any(abs(a - b) > TOLERANCE for a, b in zip(seen, colour)):
            problems.append("%s at (%d, %d): %s, expected %s" % (name, x, y, seen, colour))
    return problems


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--frames", type=int, default=450)
    parser.add_argument("--driver", choices=("es1", "es2"))
    args = parser.parse_args(argv)
    out = pathlib.Path(args.out)
    if out.exists():
        out.unlink()
    options = ["--startup-screenshot", str(out)]
    if args.driver:
        options += ["--driver", args.driver]
    code, output = run_program(args, args.frames, options)
    if code != 0 or not out.exists():
        print("the game failed (%d) or kept no start-up picture:\n%s" % (code, output[-4000:]),
              file=sys.stderr)
        return 1
    problems = check_picture(out)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print("the start-up picture %s shows the splash screen" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
