"""The whole program on the sample bundle and its settings file: a fresh start writes the file
with the defaults (its language -1: the device's), a restart under a German locale applies and
stores German, an option changed in the file survives the restart (the previous file kept as
".bak"), and a locale of no game language opens the language menu and writes nothing until a
language is chosen.

  SavegameManager_runTest.py --program CRAGFALL --data BUNDLE
"""

import argparse
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Core"))

from MainTest import FIXED_STEP  # noqa: E402

FRAMES = "300"
SETTINGS = "tr2_settings.savegame"
FLAG_COUNT = 14
GERMAN = 2


def run(program, bundle, saves, locale):
    """Runs the game headless with locale as its only locale variable."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env["LANG"] = locale
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return subprocess.run([program, "--headless", "--frames", FRAMES, "--data", str(bundle),
                           "--save-dir", str(saves)] + FIXED_STEP,
                          capture_output=True, text=True, env=env, timeout=300, check=False)


def read_settings(path):
    """The option records of a settings file as a dict, and its flag bytes."""
    data = path.read_bytes()
    (count,), at = struct.unpack_from("<I", data, 0), 4
    options = {}
    for _ in range(count):
        (length,) = struct.unpack_from("<I", data, at)
        name = data[at + 4:at + 4 + length].decode()
        (value,) = struct.unpack_from("<i", data, at + 4 + length)
        options[name] = value
        at += 8 + length
    return options, data[at:]


def write_settings(path, options, flags):
    records = b"".join(struct.pack("<I", len(name)) + name.encode() + struct.pack("<i", value)
                       for name, value in sorted(options.items()))
    path.write_bytes(struct.pack("<I", len(options)) + records + flags)


def summary(result):
    lines = [line for line in result.stderr.splitlines() if line.strip()]
    return lines[-1] if lines else ""


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args(argv)
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        saves = work / "saves"
        settings = saves / SETTINGS

        first = run(args.program, args.data, saves, "de_DE.UTF-8")
        if first.returncode != 0 or not settings.exists():
            problems.append("a fresh start: status %d, settings file %s; %s"
                            % (first.returncode, settings.exists(), summary(first)))
        else:
            options, flags = read_settings(settings)
            if options.get("Language") != -1 or flags != b"\x01" * FLAG_COUNT:
                problems.append("a fresh start saved %r with flags %r" % (options, flags))
            options["VolumeMusic"] = 30
            write_settings(settings, options, flags)
            second = run(args.program, args.data, saves, "de_DE.UTF-8")
            options, _ = read_settings(settings)
            if (second.returncode != 0 or options.get("VolumeMusic") != 30 or
                    options.get("Language") != GERMAN):
                problems.append("after a restart: status %d, options %r"
                                % (second.returncode, options))
            if not (saves / (SETTINGS + ".bak")).exists():
                problems.append("no .bak of the previous settings")

        unknown_saves = work / "unknown"
        unknown = run(args.program, args.data, unknown_saves, "sv_SE.UTF-8")
        if unknown.returncode != 0 or "menu_language" not in summary(unknown):
            problems.append("an unknown language: status %d, %s"
                            % (unknown.returncode, summary(unknown)))
        if (unknown_saves / SETTINGS).exists():
            problems.append("the settings were written while the language is asked")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
