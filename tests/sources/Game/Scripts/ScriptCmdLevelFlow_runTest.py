"""The whole program, headless, in the sample hub: keys open the developer console, start the
hub's level script "To_Crypt" from its script list and close the console. The script changes the
level to the crypt: the player's save then names the crypt as the level to resume, the crypt's
level runs to its end, and on leaving it the game writes the crypt's level save beside the hub's.
A run without the keys stays in the hub.

  ScriptCmdLevelFlow_runTest.py --program CRAGFALL --data BUNDLE --schema RECORDS_JSON
"""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile

TOOLS = pathlib.Path(__file__).resolve().parents[4] / "tools"
sys.path.insert(0, str(TOOLS))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Core"))

import read_player_save  # noqa: E402
from MainTest import FIXED_STEP  # noqa: E402

FRAMES = 700
HUB = "data/scene/hub_village.mlx"
SCRIPT = "To_Crypt"
# The level-list rows of the hub and of the crypt.
HUB_ROW, CRYPT_ROW = 46, 47
# Engine key codes: Tab toggles the console, Right moves to the next console menu (menu 14 lists
# the loaded scripts), Down to the next entry, Return runs it.
TAB, RIGHT, DOWN, RETURN = 0x09, 0x27, 0x28, 0x0D
SCRIPTS_MENU = 14
FIRST_KEY_FRAME = 300


def script_names(schema, bundle, script_set):
    """The names of a compiled script set of the bundle, in index order."""
    result = subprocess.run(
        [sys.executable, str(TOOLS / "read_level_scripts.py"), schema,
         str(pathlib.Path(bundle) / "data" / "pydata" / script_set), "--summary"],
        capture_output=True, text=True, check=True)
    return [line.split(" ", 1)[1].split(":", 1)[0] for line in result.stdout.splitlines()]


def console_key_codes(index):
    """The keys that open the console, run its index-th loaded script and close it."""
    return [TAB] + [RIGHT] * SCRIPTS_MENU + [DOWN] * index + [RETURN, TAB]


def console_keys(index):
    return ",".join("%d:%d" % (FIRST_KEY_FRAME + 2 * i, key)
                    for i, key in enumerate(console_key_codes(index)))


def run(program, bundle, folder, keys):
    saves = folder / "saves"
    command = [program, "--headless", "--frames", str(FRAMES), "--data", str(bundle),
               "--save-dir", str(saves), "--level", HUB] + FIXED_STEP
    if keys:
        command += ["--keys", keys]
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=900,
                            check=False)
    lines = [line for line in result.stderr.splitlines() if line.strip()]
    return result.returncode, (lines[-1] if lines else ""), saves


def resumed_level(saves):
    """The level the player's save resumes on the first difficulty."""
    with open(saves / "tr2_000.savegame", "rb") as file:
        sections = read_player_save.decode(file.read())
    return sections["LNAM"]["levels"][0]["level"]


def level_saves(saves):
    """The level-list rows that have a level save in the folder."""
    rows = set()
    for path in saves.glob("*_level.savegame"):
        rows.add(int(path.name[:-len("_level.savegame")].rsplit("_", 1)[1]))
    return rows


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--schema", required=True)
    args = parser.parse_args(argv)
    names = script_names(args.schema, args.data, "scripts") + \
        script_names(args.schema, args.data, "hub_village")
    if SCRIPT not in names:
        print("FAIL: the hub has no script %s" % SCRIPT, file=sys.stderr)
        return 1
    failures = []
    # Whether the run changes to the crypt.
    expected = {"with the keys": True, "without keys": False}
    with tempfile.TemporaryDirectory() as temp:
        for name, keys in (("with the keys", console_keys(names.index(SCRIPT))),
                           ("without keys", "")):
            folder = pathlib.Path(temp) / name.replace(" ", "_")
            folder.mkdir()
            code, summary, saves = run(args.program, args.data, folder, keys)
            print("%s: exit %d, %s" % (name, code, summary))
            if code != 0 or "state GSLevel, step 38" not in summary:
                failures.append("%s: the level did not run to the end (%s)" % (name, summary))
                continue
            changed = expected[name]
            try:
                resumed = resumed_level(saves)
            except (OSError, KeyError, read_player_save.SectionError) as error:
                failures.append("%s: no readable player save (%s)" % (name, error))
                continue
            rows = level_saves(saves)
            print("%s: the save resumes level %d; level saves of rows %s" %
                  (name, resumed, sorted(rows)))
            if (resumed == CRYPT_ROW) != changed:
                failures.append("%s: the save resumes level %d" % (name, resumed))
            if HUB_ROW not in rows:
                failures.append("%s: the hub has no level save" % name)
            if (CRYPT_ROW in rows) != changed:
                failures.append("%s: the crypt's level save is %s" %
                                (name, "there" if CRYPT_ROW in rows else "missing"))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
