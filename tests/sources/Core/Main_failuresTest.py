"""The whole program on the sample bundle and on bad bundles, folders and arguments: a clean run
on the built bundle, then cases that run the game on a copy of it with one file removed,
truncated or filled with random bytes (or with a bad command line) and check the exit status
and the file or folder the error output names. A run that fails must say so; one that degrades (a missing movie or picture) must name
what it lacked and go on.

  Main_failuresTest.py --program CRAGFALL --data BUNDLE --case NAME
  Main_failuresTest.py --list
"""

import argparse
import os
import pathlib
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from MainTest import FIXED_STEP

# Enough frames to pass the intro movies and show the splash screen.
FRAMES = "300"
SPLASH = "data/3d/textures/splash_final.tga"
# The English sheet the first menus show their texts from, and a level to start.
MENU_SHEET = "text/en/menus.txt"
LEVEL = "data/scene/dungeon_crypt.mlx"
GALLERY = "data/scene/character_gallery.xml"
# The HUD movie, whose loading screen ends a level's loading.
HUD_MOVIE = "data/menus/cfhud.swf"
# A script every level runs when it loads.
DEATH_SCRIPTS = "data/scripts/level/death_scripts.luac"
SEED = 25
# How long a run sent SIGTERM while loading a level may take to end, on a loaded machine.
SIGNAL_SECONDS = 60
# The exit status CTest counts as a skipped test, and the program's for a bad command line.
SKIPPED = 77
BAD_COMMAND_LINE = 2
# The line ending a run whose --level the game refused to play.
LEVEL_REFUSED = "--level needs a level the game can play, not "


def remove(path):
    path.unlink()


def truncate(path):
    data = path.read_bytes()
    path.write_bytes(data[: len(data) // 2])


def randomise(path):
    size = path.stat().st_size
    path.write_bytes(random.Random(SEED).randbytes(max(size, 64)))


def cut_short(path):
    """The file's first 7000 bytes: a whole header and the first tags, the rest missing."""
    path.write_bytes(path.read_bytes()[:7000])


def many_attributes(path):
    """A level whose one object has 100,000 attributes (1.5 MB): minutes of parsing, unbounded."""
    names = "".join(' a%d="1"' % i for i in range(100000))
    path.write_text('<Level><Object gametype="Decor" name="x"%s/></Level>' % names)


def empty_level(path):
    """A level file whose root holds nothing to play."""
    path.write_text("<Level/>")


def without_lines(marker):
    """A damage that takes out of a level file every line holding marker."""
    def damage(path):
        lines = path.read_text().splitlines(keepends=True)
        kept = [line for line in lines if marker not in line]
        assert len(kept) < len(lines), marker
        path.write_text("".join(kept))
    return damage


def unchanged(path):
    """The file as the bundle has it."""
    assert path.exists()


def letters_for_position(path):
    """A crate of the level placed at "a,b,c"."""
    text = path.read_text()
    assert 'position="-220,120,0"' in text
    path.write_text(text.replace('position="-220,120,0"', 'position="a,b,c"', 1))


def doubling_script(path):
    """A level script whose string doubles until the Lua state's memory budget stops it."""
    path.write_text("local s = 'x' while true do s = s .. s end\n")


def bundle_case(relative, damage, status, *expected, args=()):
    """A run on a copy of the bundle whose file `relative` got `damage`, with further args."""
    return {"file": relative, "damage": damage, "status": status, "expected": list(expected),
            "args": list(args)}


# name: (how the bundle is damaged, the exit status, texts the error output must hold)
BUNDLE_CASES = {
    "table_removed": bundle_case("pydata/ai_pyarray.bin", remove, 1,
                                 '"pydata/ai_pyarray.bin"', "cannot start"),
    "table_truncated": bundle_case("pydata/character_classes_pyarray.bin", truncate, 1,
                                   "ERROR READING \"pydata/character_classes_pyarray.bin\"",
                                   "cannot start"),
    "names_random": bundle_case("pydata/sounds_pyarraynames.bin", randomise, 1,
                                '"pydata/sounds_pyarraynames.bin"', "cannot start"),
    "constants_random": bundle_case("pydata/ai_pycst.bin", randomise, 1,
                                    'ERROR READING "pydata/ai_pycst.bin"', "cannot start"),
    "text_sheet_truncated": bundle_case(MENU_SHEET, truncate, 1,
                                        'text sheet "%s" refused' % MENU_SHEET),
    # A level the game refuses to play ends the run as a level file it cannot find does.
    "level_many_attributes": bundle_case(LEVEL, many_attributes, BAD_COMMAND_LINE,
                                         "%s is refused: an element has more than 256 "
                                         "attributes" % LEVEL, args=["--level", LEVEL]),
    "level_empty": bundle_case(LEVEL, empty_level, BAD_COMMAND_LINE,
                               "%s is refused: its Level elements hold no objects" % LEVEL,
                               args=["--level", LEVEL]),
    "level_without_player_start": bundle_case(
        LEVEL, without_lines('gametype="SpawnPoint"'), BAD_COMMAND_LINE,
        "%s is refused: it has no player start" % LEVEL, args=["--level", LEVEL]),
    "level_without_floors": bundle_case(
        LEVEL, without_lines('name="crypt_floors"'), BAD_COMMAND_LINE,
        "%s is refused: it has no navigation floors" % LEVEL, args=["--level", LEVEL]),
    # The gallery of the sample characters is no level: nowhere to start, nothing to walk on.
    "level_gallery": bundle_case(GALLERY, unchanged, BAD_COMMAND_LINE,
                                 "%s is refused: it has no player start" % GALLERY,
                                 args=["--level", GALLERY]),
    # A HUD movie cut short cannot end the level's loading screen: the level is refused.
    "hud_cut": bundle_case(HUD_MOVIE, cut_short, BAD_COMMAND_LINE, "cfhud.swf' cut at",
                           "%s is refused: the HUD movie is cut short" % LEVEL,
                           args=["--level", LEVEL]),
    "level_value_damaged": bundle_case(LEVEL, letters_for_position, 0,
                                       "%s line " % LEVEL,
                                       'element Object "crate_stairs_1": attribute "position" '
                                       'cannot take "a,b,c"', args=["--level", LEVEL]),
    "level_script_memory": bundle_case(DEATH_SCRIPTS, doubling_script, 0,
                                       "Lua file data/scripts/level/death_scripts.luac: memory "
                                       "budget of 67108864 bytes spent",
                                       "state GSLevel, step 38", args=["--level", LEVEL]),
    "splash_removed": bundle_case(SPLASH, remove, 0, "Could not find texture file",
                                  "splash_final.tga"),
    "splash_truncated": bundle_case(SPLASH, truncate, 0, "Truncated TGA file",
                                    "splash_final.tga"),
    "splash_random": bundle_case(SPLASH, randomise, 0, "Could not load texture",
                                 "splash_final.tga"),
    "movie_removed": bundle_case("TR2_USlogo.m4v", remove, 0, "TR2_USlogo.m4v is missing"),
    "movie_description_random": bundle_case("LOGO_Halvorin_iPhone.m4v.movie", randomise, 0,
                                            "LOGO_Halvorin_iPhone.m4v.movie"),
    "subtitles_removed": bundle_case("cr_trailer_sub-english.srt", remove, 0,
                                     "no subtitle file", "CR_TRAILER_SUB-English.srt"),
    "sound_archive_removed": bundle_case("data/sounds/sounds.zip", remove, 0,
                                         "no sound archive", "sounds.zip"),
    "sound_archive_random": bundle_case("data/sounds/sounds.zip", randomise, 0,
                                        "no sound archive", "sounds.zip"),
}


# name, option, value, frames: what the command line asks for and the bundle does not have,
# in a run of that many frames (a few frames end before the bundle's data is read: the request
# is still refused).
BAD_REQUESTS = [
    ("level_missing", "--level", "data/scene/no_such_level.mlx", FRAMES),
    ("level_configuration", "--level", "data/scene/LevelConfig.xml", FRAMES),
    ("level_outside", "--level", "../../../etc/hosts.xml", FRAMES),
    ("class_unknown", "--class", "Foo", FRAMES),
    ("level_missing_few_frames", "--level", "nope.mlx", "5"),
    ("class_unknown_few_frames", "--class", "Foo", "1"),
]


# name, arguments: a value the command line cannot read; the run says why in one line, and where
# the options are told in another.
BAD_VALUES = [
    ("value_malformed", ["--frames", "x"]),
    ("option_unknown", ["--fast"]),
    ("screenshot_without_frames", ["--screenshot", "s.png"]),
]


def check(name, result, status, expected, bundle):
    """Messages for every way the run's outcome differs from the case."""
    problems = []
    stderr = result.stderr
    lines = [line for line in stderr.splitlines() if line.strip()]
    if result.returncode != status:
        problems.append("exit status %d, expected %d" % (result.returncode, status))
    for text in expected:
        if text not in stderr:
            problems.append("the error output does not name %r" % text)
    if name.startswith("bundle_") and name not in BUNDLE_CASES and lines and \
            expected[-1] not in lines[0]:
        problems.append("the first line of error output is %r, not the cause" % lines[0])
    if name in dict((case[0], case) for case in BAD_REQUESTS) and len(lines) != 1:
        problems.append("%d lines of error output, not the one naming the request" % len(lines))
    if name in dict(BAD_VALUES) and len(lines) != 2:
        problems.append("%d lines of error output, not the reason and the pointer to --help" %
                        len(lines))
    if result.returncode == 0 and name in BUNDLE_CASES and "[ferrix " not in stderr:
        problems.append("a damaged file went by without a warning or error line")
    if bundle is not None:
        # The summary comes last, and says whether the run failed; a refused --level's one line
        # instead.
        summary = lines[-1] if lines else ""
        word = {0: "headless run:", BAD_COMMAND_LINE: LEVEL_REFUSED}.get(status,
                                                                        "headless run failed:")
        if not summary.startswith(word):
            problems.append("the last line is %r, not the %r one" % (summary, word))
    return problems


def run(program, args, env=None, cwd=None):
    """The game's run with args and a fixed step."""
    return subprocess.run([program] + args + FIXED_STEP, capture_output=True, text=True, env=env,
                          cwd=cwd, timeout=300, check=False)


def case_runs(program, bundle, work):
    """name: (arguments, environment, status, expected texts, bundle used) of every case."""
    saves = str(work / "saves")
    headless = ["--headless", "--frames", FRAMES, "--save-dir", saves]
    a_file = work / "a_file"
    a_file.write_text("not a folder\n")
    empty = work / "empty"
    empty.mkdir()
    not_a_bundle = work / "not_a_bundle"
    not_a_bundle.mkdir()
    (not_a_bundle / "notes.txt").write_text("not the game's data\n")
    no_display = {k: v for k, v in os.environ.items()
                  if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    cases = {
        "bundle_missing": (headless + ["--data", str(work / "nowhere")], None, 1,
                           [str(work / "nowhere"), "does not exist"], None),
        "bundle_empty": (headless + ["--data", str(empty)], None, 1,
                         [str(empty), "is empty"], None),
        "bundle_a_file": (headless + ["--data", str(a_file)], None, 1,
                          [str(a_file), "is not a folder"], None),
        "bundle_without_data": (headless + ["--data", str(not_a_bundle)], None, 1,
                                [str(not_a_bundle), "holds no game data"], None),
        "save_dir_a_file": (["--headless", "--frames", "1", "--data", str(bundle),
                             "--save-dir", str(a_file)], None, 1,
                            [str(a_file), "is not a folder"], None),
        "save_dir_below_a_file": (["--headless", "--frames", "1", "--data", str(bundle),
                                   "--save-dir", str(a_file / "saves")], None, 1,
                                  [str(a_file / "saves"), "cannot be created"], None),
        "screenshot_unwritable": (headless[:3] + ["--data", str(bundle), "--save-dir", saves,
                                                  "--screenshot", str(work / "no/dir/s.tga")],
                                  None, 1,
                                  [str(work / "no/dir/s.tga"), "No such file or directory"],
                                  None),
        "screenshot_no_format": (headless[:3] + ["--data", str(bundle), "--save-dir", saves,
                                                 "--screenshot", str(work / "s.shot")],
                                 None, 1, [str(work / "s.shot"), "names no image format"], None),
        "scene_missing": (headless + ["--data", str(bundle), "--scene", "data/3d/none.bdae"],
                          None, 1, ["data/3d/none.bdae", "no such scene file in the bundle"], None),
        "window_without_display": (["--frames", "5", "--data", str(bundle), "--save-dir", saves],
                                   no_display, 1, ["no display", "--headless", "xvfb-run"],
                                   None),
    }
    for name, args in BAD_VALUES:
        cases[name] = (args, None, BAD_COMMAND_LINE, [args[0], "--help\" lists the options"],
                       None)
    # Bad command lines found once the bundle is read: the one line names what was asked for.
    for name, option, value, frames in BAD_REQUESTS:
        cases[name] = (["--headless", "--frames", frames, "--save-dir", saves, "--data",
                        str(bundle), option, value], None, 2, [option, value], None)
    return cases


def signal_during_load(program, bundle, work):
    """A run of the crypt for minutes of frames, sent SIGTERM as soon as the level's state shows
    (its files are still loading): it must end through its normal path, the summary last, within
    SIGNAL_SECONDS. The result and the seconds it took from the signal."""
    command = [program, "--headless", "--frames", "100000", "--data", str(bundle),
               "--save-dir", str(work / "saves"), "--level", LEVEL, "--control"]
    game = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, errors="replace")
    lines = []
    sent = None
    try:
        for line in game.stderr:
            lines.append(line)
            if sent is None and line.startswith("state: GSLevel"):
                game.send_signal(signal.SIGTERM)
                sent = time.monotonic()
                break
        if sent is None:
            sent = time.monotonic()
        _, rest = game.communicate(timeout=SIGNAL_SECONDS)
        lines.append(rest)
    except subprocess.TimeoutExpired:
        game.kill()
        game.communicate()
    took = time.monotonic() - sent
    return subprocess.CompletedProcess(command, game.returncode, "", "".join(lines)), took


def damaged_copy(bundle, work, damage_case):
    copy = work / "bundle"
    shutil.copytree(bundle, copy)
    damage_case["damage"](copy / damage_case["file"])
    return copy


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--data", type=pathlib.Path)
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true", help="print the case names")
    options = parser.parse_args()
    if options.list:
        with tempfile.TemporaryDirectory() as scratch:
            names = list(case_runs("", pathlib.Path(scratch), pathlib.Path(scratch)))
        print("\n".join(names + list(BUNDLE_CASES) +
                        ["help", "save_dir_created", "save_dir_read_only", "signal_during_load"]))
        return 0
    if not options.program or not options.data or not options.case:
        parser.error("--program, --data and --case are needed")

    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        name = options.case
        if name == "help":
            result = run(options.program, ["--help"])
            flags = ["--headless", "--frames", "--data", "--save-dir", "--screenshot",
                     "--startup-screenshot", "--launch-payload", "--service-host",
                     "--service-port", "--wifi-interface", "--scene", "--help"]
            problems = [] if result.returncode == 0 else ["--help exits %d" % result.returncode]
            problems += ["the usage lacks %s" % flag for flag in flags
                         if flag not in result.stdout]
        elif name == "save_dir_created":
            saves = work / "new" / "saves"
            result = run(options.program, ["--headless", "--frames", "1", "--data",
                                           str(options.data), "--save-dir", str(saves)])
            problems = check(name, result, 0, [], options.data)
            if not saves.is_dir():
                problems.append("the missing save folder was not created")
        elif name == "save_dir_read_only":
            saves = work / "read_only"
            saves.mkdir()
            args = ["--headless", "--frames", "1", "--data", str(options.data), "--save-dir",
                    str(saves)]
            if os.geteuid() == 0:
                # Permission bits do not stop root: a read-only mount in a private namespace.
                mount = "mount -t tmpfs -o ro tmpfs \"$0\" && exec \"$@\""
                probe = subprocess.run(["unshare", "-m", "sh", "-c", mount, str(saves), "true"],
                                       capture_output=True, check=False)
                if probe.returncode != 0:
                    print("save_dir_read_only: skipped, no private mount namespace")
                    return SKIPPED
                command = ["unshare", "-m", "sh", "-c", mount, str(saves), options.program]
            else:
                saves.chmod(0o555)
                command = [options.program]
            result = subprocess.run(command + args, capture_output=True, text=True, timeout=300,
                                    check=False)
            problems = check(name, result, 1, [str(saves), "is not writable"], None)
        elif name == "signal_during_load":
            result, took = signal_during_load(options.program, options.data, work)
            problems = check(name, result, 0, ["state: GSLevel"], options.data)
            if took > SIGNAL_SECONDS:
                problems.append("the run went on %.0f s after SIGTERM" % took)
        elif name in BUNDLE_CASES:
            damage_case = BUNDLE_CASES[name]
            bundle = damaged_copy(options.data, work, damage_case)
            result = run(options.program, ["--headless", "--frames", FRAMES, "--data",
                                           str(bundle), "--save-dir", str(work / "saves")] +
                         damage_case["args"])
            problems = check(name, result, damage_case["status"], damage_case["expected"], bundle)
        else:
            cases = case_runs(options.program, options.data, work)
            if name not in cases:
                parser.error("no case %r" % name)
            args, env, status, expected, bundle = cases[name]
            result = run(options.program, args, env, cwd=options.data.parent)
            problems = check(name, result, status, expected, bundle)
    if problems:
        print(result.stderr[-4000:])
        for problem in problems:
            print("%s: %s" % (name, problem))
        return 1
    print("%s: ok" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
