#!/usr/bin/env python3
"""Measures what a frame of the main menu and a frame of a level cost the built game: the CPU
time of all its threads per frame and the largest resident size of the process.

Each case runs the game headless on a fixed step twice, for a short and a long run; the CPU time
of the long run less that of the short one, over the frames between them, is the cost of a frame
once the start-up is behind (the main menu is shown, the level loaded). The largest resident size
is the long run's. Every run is repeated and the medians are printed, one line a case.

  measure_frame_cost.py BUILD [--data DIR] [--repeats 5] [--frames 300 900]
                        [--level data/scene/X.mlx ...] [--no-menu]

BUILD is a build folder holding sources/cragfall and bundle/ (as build/release); --data runs
the game on another bundle (a copy with some files changed, say).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

DEFAULT_LEVEL = "data/scene/dungeon_crypt.mlx"


def run_game(game, data, frames, level):
    """One headless run of frames frames: (CPU seconds of all threads, largest resident MiB)."""
    with tempfile.TemporaryDirectory() as saves, tempfile.TemporaryFile() as errors:
        command = [game, "--headless", "--fixed-step", "33", "--seed", "1", "--frames",
                   str(frames), "--data", data, "--save-dir", saves]
        if level:
            command += ["--level", level]
        game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors)
        # Reaped here rather than by Popen, for the child's resource use.
        _, status, usage = os.wait4(game.pid, 0)
        game.returncode = os.waitstatus_to_exitcode(status)
        if game.returncode != 0:
            errors.seek(0)
            sys.stderr.write(errors.read().decode(errors="replace"))
            raise SystemExit("the game failed (%d): %s" % (game.returncode, " ".join(command)))
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def measure(game, data, frames, level, repeats):
    """Medians over repeats of (ms of CPU a frame, largest resident MiB of the long run)."""
    short, long = frames
    per_frame, resident = [], []
    for _ in range(repeats):
        short_cpu, _ = run_game(game, data, short, level)
        long_cpu, long_resident = run_game(game, data, long, level)
        per_frame.append((long_cpu - short_cpu) * 1000.0 / (long - short))
        resident.append(long_resident)
    return statistics.median(per_frame), statistics.median(resident), per_frame, resident


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="a build folder with sources/cragfall and bundle/")
    parser.add_argument("--data", help="the bundle to run on (default: BUILD/bundle)")
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--frames", type=int, nargs=2, default=(300, 900),
                        metavar=("SHORT", "LONG"))
    parser.add_argument("--level", action="append",
                        help="a level of the bundle to measure beside the main menu "
                             "(default: %s)" % DEFAULT_LEVEL)
    parser.add_argument("--no-menu", action="store_true", help="measure the levels only")
    args = parser.parse_args(argv)
    if args.frames[1] <= args.frames[0]:
        parser.error("the long run must have more frames than the short one")
    cases = ([] if args.no_menu else [("main menu", None)]) + \
        [(level, level) for level in (args.level or [DEFAULT_LEVEL])]
    for name, level in cases:
        frame_ms, resident_mib, frames_ms, residents = measure(
            os.path.join(args.build, "sources", "cragfall"),
            args.data or os.path.join(args.build, "bundle"), args.frames, level, args.repeats)
        print("%-30s %6.1f ms a frame  %6.0f MiB at most   (runs: %s ms; %s MiB)" % (
            name, frame_ms, resident_mib, " ".join("%.1f" % ms for ms in frames_ms),
            " ".join("%.0f" % mib for mib in residents)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
