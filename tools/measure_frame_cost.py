#!/usr/bin/env python3
"""Measures what a frame of the main menu and a frame of a level cost the built game: the CPU
time of all its threads per frame and the largest resident size of the process.

Each case runs the game headless on a fixed step twice, for a short and a long run; the CPU time
of the long run less that of the short one, over the frames between them, is the cost of a frame
once the start-up is behind (the main menu is shown, the level loaded). The largest resident size
is the long run's. The long run also writes each frame's CPU time (the game's --frame-times), so
the frames between the two lengths are told apart: the steady frame (the mean of those at most
--burst-factor times the median), the median and the 90th and 99th percentiles, and the bursts,
the frames above that bound, counted with the largest. Every run is repeated and the medians are
printed, one line a case.

  measure_frame_cost.py BUILD [--data DIR] [--repeats 5] [--frames 300 900]
                        [--burst-factor 4] [--level data/scene/X.mlx ...] [--no-menu]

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


def percentile(ordered, fraction):
    """The value below which fraction of the ordered values lie (nearest rank)."""
    rank = max(1, -(-len(ordered) * fraction // 1))
    return ordered[int(rank) - 1]


def frame_statistics(frames_ms, burst_factor):
    """The steady frame and the bursts of a series of frame costs (ms, at least one): a dict of
    the steady mean (frames at most burst_factor times the median), the median, the 90th and 99th
    percentiles, the bound, the count of frames above it and the largest frame."""
    ordered = sorted(frames_ms)
    median = statistics.median(ordered)
    bound = burst_factor * median
    steady = [ms for ms in ordered if ms <= bound]
    return {"steady": statistics.fmean(steady), "median": median,
            "p90": percentile(ordered, 0.9), "p99": percentile(ordered, 0.99), "bound": bound,
            "bursts": len(ordered) - len(steady), "largest": ordered[-1]}


def read_frame_times(path, first):
    """The CPU ms of each frame from first on, from a --frame-times file ("FRAME MICROSECONDS")."""
    frames_ms = []
    with open(path, encoding="ascii") as lines:
        for number, line in enumerate(lines, 1):
            fields = line.split()
            if len(fields) != 2 or not all(field.isdigit() for field in fields):
                raise SystemExit("%s:%d: not a frame's line: %r" % (path, number, line))
            if int(fields[0]) >= first:
                frames_ms.append(int(fields[1]) / 1000.0)
    if not frames_ms:
        raise SystemExit("%s: no frame from %d on" % (path, first))
    return frames_ms


def run_game(game, data, frames, level, frame_times=None):
    """One headless run of frames frames: (CPU seconds of all threads, largest resident MiB);
    with frame_times, each frame's CPU time goes to that file."""
    with tempfile.TemporaryDirectory() as saves, tempfile.TemporaryFile() as errors:
        command = [game, "--headless", "--fixed-step", "33", "--seed", "1", "--frames",
                   str(frames), "--data", data, "--save-dir", saves]
        if level:
            command += ["--level", level]
        if frame_times:
            command += ["--frame-times", frame_times]
        game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors)
        # Reaped here rather than by Popen, for the child's resource use.
        _, status, usage = os.wait4(game.pid, 0)
        game.returncode = os.waitstatus_to_exitcode(status)
        if game.returncode != 0:
            errors.seek(0)
            sys.stderr.write(errors.read().decode(errors="replace"))
            raise SystemExit("the game failed (%d): %s" % (game.returncode, " ".join(command)))
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def measure(game, data, frames, level, repeats, burst_factor):
    """Per repeat: (ms of CPU a frame, largest resident MiB of the long run, the long run's
    frame statistics over the frames from the short run's length on)."""
    short, long = frames
    results = []
    with tempfile.TemporaryDirectory() as folder:
        times = os.path.join(folder, "frame-times.txt")
        for _ in range(repeats):
            short_cpu, _ = run_game(game, data, short, level)
            long_cpu, long_resident = run_game(game, data, long, level, times)
            results.append(((long_cpu - short_cpu) * 1000.0 / (long - short), long_resident,
                            frame_statistics(read_frame_times(times, short), burst_factor)))
    return results


def report(name, results):
    """The case's line: medians over the repeats, then each run's figure and bursts."""
    def median(key):
        return statistics.median(stats[key] for _, _, stats in results)
    return ("%-30s %6.1f ms a frame  %6.0f MiB at most  steady %.2f ms (median %.2f, 90%% %.2f,"
            " 99%% %.2f), bursts over %.1f ms: %s, at most %.1f ms   (runs: %s ms; %s MiB)" % (
                name, statistics.median(ms for ms, _, _ in results),
                statistics.median(mib for _, mib, _ in results), median("steady"),
                median("median"), median("p90"), median("p99"), median("bound"),
                " ".join(str(stats["bursts"]) for _, _, stats in results), median("largest"),
                " ".join("%.1f" % ms for ms, _, _ in results),
                " ".join("%.0f" % mib for _, mib, _ in results)))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="a build folder with sources/cragfall and bundle/")
    parser.add_argument("--data", help="the bundle to run on (default: BUILD/bundle)")
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--frames", type=int, nargs=2, default=(300, 900),
                        metavar=("SHORT", "LONG"))
    parser.add_argument("--burst-factor", type=float, default=4.0,
                        help="a frame costing more than this many medians is a burst")
    parser.add_argument("--level", action="append",
                        help="a level of the bundle to measure beside the main menu "
                             "(default: %s)" % DEFAULT_LEVEL)
    parser.add_argument("--no-menu", action="store_true", help="measure the levels only")
    args = parser.parse_args(argv)
    if args.frames[1] <= args.frames[0]:
        parser.error("the long run must have more frames than the short one")
    cases = ([] if args.no_menu else [("main menu", None)]) + \
        [(level, level) for level in (args.level or [DEFAULT_LEVEL])]
    if args.burst_factor <= 1.0:
        parser.error("the burst factor must be above 1")
    for name, level in cases:
        results = measure(os.path.join(args.build, "sources", "cragfall"),
                          args.data or os.path.join(args.build, "bundle"), args.frames, level,
                          args.repeats, args.burst_factor)
        print(report(name, results), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
