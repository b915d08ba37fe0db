"""What the main menus' natives serve, as a player reaches it: the whole program in a window on
the sample bundle, each run tapped at fixed frames on a fixed step where the movies draw their
buttons, from a copy of a prepared save folder, and judged by its summary line, its last picture
and its saves.

--menu main: the main menu's details card names the shown hero (its class and level, where it
  is), in the difficulty it plays, and no card shows without a hero; "Next hero" steps through
  the saved heroes; the difficulty plate steps through the difficulties the hero has unlocked and
  "Load" starts the hero in the one chosen, which its save then holds; "New hero" takes a free
  slot without asking and asks only when all four are taken; "Erase hero" deletes the shown
  hero's save; the hidden developer's button opens the console; the quit's question holds the
  music and its "No" lets it go on; "About" names the edition and what this device has (no
  Bluetooth radio, no Game Center app, play together) and scrolls the credits.
--menu options: the music's buttons pause, play, change, stop and bring back the music, the
  options go on with held music, a volume step sets the volume the game plays at within the
  option's range, "Follow us" says why it opens nothing without the promotion's host, and
  "Party" that no multiplayer game runs.
--menu multiplayer (in a network of its own, with a Wi-Fi link): the room menu says the session
  plays on the local network; the friends screen says that friends live in the online lobby,
  its "Achievements" why no portal opens, its "Invite" that the game service is asked, and its
  "Add friend" opens the name entry.

  Main_menuNativesTest.py --program CRAGFALL --data BUNDLE --menu main|options|multiplayer
                          --out-dir DIR
                          [--xvfb-run XVFB_RUN]
"""

import argparse
import collections
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "online"))

import read_savegame  # noqa: E402
from own_network import WIFI, in_own_network  # noqa: E402
from Main_menuUseTest import LEAST_INK, NOTICE, OPTIONS_NOTICE, after, ink, taps  # noqa: E402
from MainTest import FIXED_STEP, RIGHT_ARROW, program_command, program_environment  # noqa: E402
from MainTest import read_tga, run_arguments  # noqa: E402
from menu_movie import box, tap_point  # noqa: E402


def main_menu(*names):
    return tap_point("cfmenus", "menu_MainMenu", *names)


def options(*names):
    return tap_point("cfshared", "menu_options", *names)


NEW_HERO, LOAD, ERASE = main_menu("btn_SAVE_4"), main_menu("btn_SAVE_2"), main_menu("btn_erase")
NEXT_HERO, DIFFICULTY = main_menu("btn_next_hero"), main_menu("btn_difficulty")
OPTIONS, QUIT, DEVELOPER = main_menu("btn_options"), main_menu("btn_quit"), main_menu("btn_Debug1")
YES, NO = tap_point("cfmenus", "menu_confirm", "btn_yes"), tap_point("cfmenus", "menu_confirm",
                                                                      "btn_no")
CHOOSE = tap_point("cfmenus", "menu_SelectClass", "btn_choose")
START = tap_point("cfmenus", "menu_EnterName", "btn_start")
PREVIOUS, PLAY, NEXT = (options("btn_music_" + name) for name in ("previous", "play", "next"))
PAUSE, STOP = options("btn_music_pause"), options("btn_music_stop")
MUSIC_UP, EFFECTS_DOWN = options("btn_music_up"), options("btn_effects_down")
FOLLOW, OPTIONS_BACK, PARTY = options("btn_follow"), options("btn_back"), options("btn_party")
ABOUT = main_menu("btn_about")
MULTIPLAYER, WIRELESS, FRIENDS = main_menu("btn_multiplayer"), tap_point(
    "cfmenus", "menu_Multiplayer", "btn_wireless"), tap_point("cfmenus", "menu_Multiplayer",
                                                              "btn_friends")
ACHIEVEMENTS, INVITE, ADD_FRIEND = (tap_point("cfmenus", "menu_Friends", name) for name in (
    "btn_achievements", "btn_gc_invite", "btn_add_friend"))
ABOUT_LINES = [box("cfmenus", "menu_Credits", name)
               for name in ("edition", "bluetooth_line", "gamecenter_line", "multiplayer_line")]
LIGHT = (235, 235, 240)
# Where the credits start, in points from the top, and the highest they scroll to.
CREDITS_START, CREDITS_TOP = 290, 175
# The Wi-Fi link of the run's own network (tests/online/own_network.py).
OWN_WIFI = ["--wifi-interface", "eth0"]
# The details card's class and place lines and the difficulty plate's label (twips).
CARD_LINES = [box("cfmenus", "menu_MainMenu", "details_%d" % line) for line in (1, 2)]
DIFFICULTY_LABEL = box("cfmenus", "menu_MainMenu", "btn_difficulty", "text")
PLATE_INK = (48, 28, 18)
# Frames a run that starts a level is given after its last tap.
LEVEL_FRAMES = 250
SUMMARY = re.compile(r"(?:window|headless) run: (\d+) frames, \d+ ms, state (.*)")
MAIN_MENU = "GSFlashMenu, menu menu_MainMenu"

# A run: its name, the save folder it starts from (FIXTURES), taps, the pattern its state must
# hold (searched), labels as (name, box, ink) that must show, boxes as (name, box, ink) that must
# not, the frames beyond its taps, a check of its saves (a folder: a problem or None) and of its
# state (the state's match: a problem or None), and further options.
Case = collections.namedtuple("Case", "name saves taps state labels clear more saved seen options",
                              defaults=((), (), 0, None, None, ()))


def played_difficulty(folder):
    """The difficulty slot 0's save says its hero plays in."""
    sections = dict(read_savegame.parse((folder / "tr2_000.savegame").read_bytes()))
    return int.from_bytes(sections[b"PDFL"][:4], "little", signed=True)


def plays_hard(folder):
    played = played_difficulty(folder)
    return None if played == 1 else "the hero's save plays difficulty %d, not 1" % played


def erased(folder):
    """None when slot 0 holds no hero: only its retired copy (".old") is kept."""
    left = sorted(path.name for path in folder.glob("tr2_000*") if ".old" not in path.suffixes)
    return "the erased hero's files are left: %s" % left if left else None


def scrolled(found):
    """None when the credits have scrolled up from their start and stay below their top."""
    at = int(found.group(1))
    return None if CREDITS_TOP <= at < CREDITS_START else "the credits stand at %d" % at


CARD = r'hero " \| %s level 1 \| Cragfall outskirts", difficulty "%s"'
MAIN_CASES = [
    Case("the card names the shown hero in its difficulty", "warrior", (),
         CARD % ("Warrior", "Normal") + ", music music_cragfall playing$",
         labels=[("class line", CARD_LINES[0], NOTICE), ("place line", CARD_LINES[1], NOTICE),
                 ("difficulty", DIFFICULTY_LABEL, PLATE_INK)]),
    Case("no card shows without a hero", "none", (), "^%s$" % MAIN_MENU,
         clear=[("class line", CARD_LINES[0], NOTICE), ("place line", CARD_LINES[1], NOTICE)]),
    Case("Next hero shows the next saved hero", "two", (NEXT_HERO,), CARD % ("Rogue", "Normal")),
    Case("and after the last the first again", "two", (NEXT_HERO, NEXT_HERO),
         CARD % ("Warrior", "Normal")),
    Case("the difficulty steps to one the hero has unlocked", "hard", (DIFFICULTY,),
         CARD % ("Warrior", "Hard"), labels=[("difficulty", DIFFICULTY_LABEL, PLATE_INK)]),
    Case("and after the last back to the first", "hard", (DIFFICULTY, DIFFICULTY),
         CARD % ("Warrior", "Normal")),
    Case("a hero with one difficulty stays in it", "warrior", (DIFFICULTY,),
         CARD % ("Warrior", "Normal")),
    Case("Load starts the hero in the difficulty chosen", "hard", (DIFFICULTY, LOAD),
         r"^GSLevel, step 38, level row 41(?!, covered)", more=LEVEL_FRAMES, saved=plays_hard),
    Case("New hero takes a free slot without asking", "warrior", (NEW_HERO,),
         "showing menu_SelectClass"),
    Case("with the four slots taken it asks to replace the shown hero", "full", (NEW_HERO,),
         "showing menu_confirm"),
    Case("Erase hero deletes the shown hero's save", "warrior", (ERASE, YES),
         "^%s$" % MAIN_MENU, saved=erased),
    Case("the hidden developer's button opens the console", "none", (DEVELOPER,), "^GSConsole"),
    Case("the quit's question holds the music", "warrior", (QUIT,),
         "showing menu_confirm, music music_cragfall silent$"),
    Case("and its No lets it go on", "warrior", (QUIT, NO), "music music_cragfall playing$"),
    Case("About names the edition and what this device has, and scrolls the credits", "none",
         (ABOUT,), r'showing menu_Credits, about "International edition \| Bluetooth radio: not '
         r'on this device \| Game Center app: not on this device \| This device can play '
         r'together", credits at (-?\d+)$', seen=scrolled,
         labels=[("about line %d" % n, line, LIGHT) for n, line in enumerate(ABOUT_LINES)]),
]
OPTIONS_CASES = [
    Case("pause holds the music", "none", (OPTIONS, PAUSE), "music music_cragfall silent$"),
    Case("play goes on with it", "none", (OPTIONS, PAUSE, PLAY), "music music_cragfall playing$"),
    Case("next plays the other music", "none", (OPTIONS, NEXT), "music music_safezone playing$"),
    Case("stop ends the music", "none", (OPTIONS, STOP), "music none$"),
    Case("previous plays the stopped music again", "none", (OPTIONS, STOP, PREVIOUS),
         "music music_cragfall playing$"),
    Case("the options go on with held music", "none", (OPTIONS, PAUSE, OPTIONS_BACK, OPTIONS),
         "music music_cragfall playing$"),
    Case("a volume step sets the volume the game plays at", "none", (OPTIONS, EFFECTS_DOWN),
         "music volume 80, effects volume 70,"),
    Case("within the option's range", "none", (OPTIONS, MUSIC_UP, MUSIC_UP, MUSIC_UP),
         "music volume 100, effects volume 80,"),
    Case("Follow us without a promotion host", "none", (OPTIONS, FOLLOW),
         'notice "No promotion service is set up on this machine."',
         labels=[("notice", OPTIONS_NOTICE, NOTICE)]),
    Case("Party outside a multiplayer game", "none", (OPTIONS, PARTY),
         'notice "No multiplayer game is running."', labels=[("notice", OPTIONS_NOTICE, NOTICE)]),
]
MULTIPLAYER_CASES = [
    Case("the room menu tells how the session plays", "none", (MULTIPLAYER, WIRELESS),
         'showing menu_Multiplayer_Game_Type, status "Playing on the local network"',
         options=OWN_WIFI),
    Case("the friends live in the online lobby", "none", (MULTIPLAYER, FRIENDS),
         'showing menu_Friends, status "Friends live in the online lobby: sign in first."',
         options=OWN_WIFI),
    Case("Achievements without a portal host", "none", (MULTIPLAYER, FRIENDS, ACHIEVEMENTS),
         'status "No social portal is set up on this machine."', options=OWN_WIFI),
    Case("Invite asks the game service", "none", (MULTIPLAYER, FRIENDS, INVITE),
         'status "The game service is asked for players to invite."', options=OWN_WIFI),
    Case("Add friend opens the name entry", "none", (MULTIPLAYER, FRIENDS, ADD_FRIEND),
         "^GSKeyboard", options=OWN_WIFI),
]
CASES = {"main": MAIN_CASES, "options": OPTIONS_CASES, "multiplayer": MULTIPLAYER_CASES}


def new_hero_run(args, folder, taps_):
    """A headless run on folder that makes a hero on the new-game road (its taps), into its
    level; the failure or None."""
    frames = after(*taps_) + 120
    headless = argparse.Namespace(**dict(vars(args), xvfb_run=None))
    result = subprocess.run(program_command(headless, str(folder), frames,
                                            FIXED_STEP + ["--taps", taps(*taps_)]),
                            capture_output=True, text=True, env=program_environment())
    summary = SUMMARY.search(result.stdout + result.stderr)
    if result.returncode != 0 or summary is None or "GSLevel" not in summary.group(2):
        return "making a hero failed (%d):\n%s" % (result.returncode, result.stderr[-2000:])
    return None


def unlock_hard(folder):
    """Slot 0's hero (and its ".bak") with the second difficulty unlocked."""
    for path in folder.glob("tr2_000.savegame*"):
        sections = read_savegame.parse(path.read_bytes())
        out = bytearray(len(sections).to_bytes(4, "little"))
        for tag, data in sections:
            if tag == b"PDFL":
                data = data[:4] + (1).to_bytes(4, "little") + data[8:]
            out += len(data).to_bytes(4, "little") + tag + data
        path.write_bytes(bytes(out))


def four_heroes(folder):
    """Slot 0's hero saved in slots 1 to 3 too."""
    for slot in (1, 2, 3):
        for path in folder.glob("tr2_000.savegame*"):
            shutil.copy(path, folder / path.name.replace("tr2_000", "tr2_%03d" % slot))


def prepare(args, root, names):
    """The save folders named: "none" empty, "warrior" a warrior made on the new-game road,
    "two" the warrior and a rogue made after it, "hard" the warrior with the second difficulty
    unlocked, "full" the warrior in all four slots. {name: folder}, or a failure."""
    folders = {name: root / name for name in ("none", "warrior", "two", "hard", "full")}
    folders["none"].mkdir()
    if names <= {"none"}:
        return folders
    failure = new_hero_run(args, folders["warrior"], (NEW_HERO, CHOOSE, START))
    if failure:
        return failure
    for name in ("two", "hard", "full"):
        shutil.copytree(folders["warrior"], folders[name])
    unlock_hard(folders["hard"])
    four_heroes(folders["full"])
    if "two" in names:
        return new_hero_run(args, folders["two"], (NEW_HERO, RIGHT_ARROW, CHOOSE, START)) or \
            folders
    return folders


def run(args, case, folder, out):
    """The problems of one case's run on a copy of folder."""
    frames = after(*case.taps) + case.more
    with tempfile.TemporaryDirectory() as work:
        saves = pathlib.Path(work) / "saves"
        shutil.copytree(folder, saves)
        options_ = FIXED_STEP + list(case.options) + ["--screenshot", str(out)]
        if case.taps:
            options_ += ["--taps", taps(*case.taps)]
        result = subprocess.run(program_command(args, str(saves), frames, options_),
                                capture_output=True, text=True, env=program_environment())
        saved = case.saved(saves) if case.saved else None
    output = result.stdout + result.stderr
    summary = SUMMARY.search(output)
    if result.returncode != 0 or summary is None:
        return ["%s: the game failed (%d):\n%s" % (case.name, result.returncode, output[-3000:])]
    problems = [] if saved is None else ["%s: %s" % (case.name, saved)]
    found = re.search(case.state, summary.group(2))
    if not found:
        problems.append("%s: the game ended in %s, which does not hold %s"
                        % (case.name, summary.group(2), case.state))
    elif case.seen and case.seen(found):
        problems.append("%s: %s" % (case.name, case.seen(found)))
    if case.labels or case.clear:
        width, height, rows = read_tga(out)
        for label, where, colour in case.labels:
            found = ink(rows, width, height, where, colour, None)
            if found < LEAST_INK:
                problems.append("%s: the %s shows %d pixels of text, expected %d or more"
                                % (case.name, label, found, LEAST_INK))
        for label, where, colour in case.clear:
            found = ink(rows, width, height, where, colour, None)
            if found:
                problems.append("%s: the %s shows %d pixels of text" % (case.name, label, found))
    return problems


def run_cases(args):
    """Runs the cases of args.menu: the exit status."""
    cases = CASES[args.menu]
    with tempfile.TemporaryDirectory() as root:
        folders = prepare(args, pathlib.Path(root), {case.saves for case in cases})
        if isinstance(folders, str):
            print(folders, file=sys.stderr)
            return 1

        def one(indexed):
            index, case = indexed
            out = args.out_dir / ("menu_natives_%s_%d.tga" % (args.menu, index))
            out.unlink(missing_ok=True)
            return run(args, case, folders[case.saves], out)

        # The multiplayer runs share their network's ports: one at a time.
        with ThreadPoolExecutor(max_workers=1 if args.menu == "multiplayer" else 2) as pool:
            problems = [problem for found in pool.map(one, enumerate(cases)) for problem in found]
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("every %s case showed what its natives serve" % args.menu)
    return 1 if problems else 0


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--menu", required=True, choices=sorted(CASES))
    parser.add_argument("--out-dir", required=True, type=pathlib.Path)
    args = parser.parse_args(argv)
    if args.menu != "multiplayer":
        return run_cases(args)
    args.out_dir, args.program, args.data = (os.path.abspath(path) for path in (
        args.out_dir, args.program, args.data))
    args.out_dir = pathlib.Path(args.out_dir)
    return in_own_network(lambda: run_cases(args), WIFI)


if __name__ == "__main__":
    sys.exit(main())
