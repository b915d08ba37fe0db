"""The whole program in a window: it runs until it has left its start-up screen, and the
picture it kept of that screen shows the splash image of the sample bundle, upright.

  MainTest.py --program CRAGFALL --data BUNDLE --out SHOT.tga [--xvfb-run XVFB_RUN] [--frames N]
"""

import argparse
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile

TOOLS = pathlib.Path(__file__).resolve().parents[3] / "tools"
sys.path.insert(0, str(TOOLS))

import write_splash_image as splash  # noqa: E402
from controlled_game import ControlledGame  # noqa: E402

TOLERANCE = 12
# Every frame of a test run lasts this long for the game (--fixed-step): no frame waits on the
# wall clock, so a run takes only the processor time it needs and plays alike on a fast machine
# and a loaded one.
STEP_MS = 33
FIXED_STEP = ["--fixed-step", str(STEP_MS)]

# The character menu over a level, in window points of the 480 x 320 view where its movies put
# them: the HUD's button that opens it; on its bag sheet the second item's button, the box the
# hero stands in and the back button.
CHARACTER_MENU_BUTTON = (445, 135)
SECOND_BAG_ITEM = (125, 94)
HERO_BOX = (355, 160)
BACK_BUTTON = (75, 289)
BAG_SHEET = "menu_InventorySheetMain"
CHARACTER_MENU = "GSFlashMenu, menu menu_CharacterMenu"
MAIN_HAND = re.compile(r", main hand (\w+),")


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
        rows.append([(row[i + 2], row[i + 1], row[i]) for i in range(0, len(row), size)])
    if not descriptor & 0x20:
        rows.reverse()
    return width, height, rows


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


def start_level(args, save_dir, level, frames, options=()):
    """A ControlledGame on the run program_command describes, started on the level file level
    with the further options; args comes from run_arguments(driven=True): its --screenshot
    keeps the picture of the last frame and its --log the output."""
    options = ["--level", level] + list(options)
    if args.screenshot:
        options += ["--screenshot", args.screenshot]
    return ControlledGame(program_command(args, save_dir, frames, options),
                          env=program_environment(), log_path=args.log)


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


def check_picture(path):
    """Messages for every place where the picture is not the splash screen."""
    width, height, rows = read_tga(path)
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
