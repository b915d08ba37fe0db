"""The whole program, headless, in the sample dungeon: keys open the developer console, pick
the level-up command and close the console again; the level-up queues its status message, the
HUD movie is told, reads the text through its status native and shows it on its status line.
A run without the keys shows an empty status line.

  NativeCommands_runTest.py --program CRAGFALL --data BUNDLE
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Core"))

from MainTest import FIXED_STEP, STATUS_LINE, read_tga  # noqa: E402

FRAMES = 330
LEVEL = "data/scene/dungeon_crypt.mlx"
# Engine key codes: Tab toggles the console, Right moves to the next console menu (the fifth is
# the command list), Down to the next entry (the fifth is "Level Up!!!"), Return runs it.
TAB, RIGHT, DOWN, RETURN = 0x09, 0x27, 0x28, 0x0D
FIRST_KEY_FRAME = 300
# Text pixels are bright; the line's bar and the dungeon around it are dark.
BRIGHT = 150


def console_keys():
    keys = [TAB] + [RIGHT] * 4 + [DOWN] * 4 + [RETURN, TAB]
    # One key a frame, so that the console, pushed by the first, is on top for the others.
    return ",".join("%d:%d" % (FIRST_KEY_FRAME + 2 * i, key) for i, key in enumerate(keys))


def run(program, bundle, folder, keys):
    shot = folder / "shot.tga"
    command = [program, "--headless", "--frames", str(FRAMES), "--data", str(bundle),
               "--save-dir", str(folder / "saves"), "--level", LEVEL,
               "--screenshot", str(shot)] + FIXED_STEP
    if keys:
        command += ["--keys", keys]
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=600,
                            check=False)
    lines = [line for line in result.stderr.splitlines() if line.strip()]
    return result.returncode, (lines[-1] if lines else ""), shot


def bright_pixels(shot):
    """Pixels of the status line whose every channel is bright."""
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = STATUS_LINE
    count = 0
    for y in range(int(top * sy), int(bottom * sy)):
        for x in range(int(left * sx), int(right * sx)):
            if min(rows[y][x]) >= BRIGHT:
                count += 1
    return count


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args(argv)
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        shown = {}
        for name, keys in (("with the keys", console_keys()), ("without keys", "")):
            folder = pathlib.Path(temp) / name.replace(" ", "_")
            folder.mkdir()
            code, summary, shot = run(args.program, args.data, folder, keys)
            print("%s: exit %d, %s" % (name, code, summary))
            if code != 0 or "state GSLevel, step 38" not in summary:
                failures.append("%s: the level did not run to the end (%s)" % (name, summary))
                continue
            shown[name] = bright_pixels(shot)
            print("%s: %d bright pixels on the status line" % (name, shown[name]))
        if shown.get("with the keys", 0) == 0:
            failures.append("the level-up's status message is not on the HUD's status line")
        if shown.get("without keys", 1) != 0:
            failures.append("the status line shows text without a message")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
