"""The whole program run to its end: it exits with the expected status, its output has a line
matching --expect and none matching --refuse (with --alone, no line but that one). A sanitizer report makes the exit status non-zero,
so a leak fails the run. With --audible FILE the run plays into SDL's disk audio driver, which
writes FILE, and some of what it played must be loud enough to hear.

  MainRunTest.py --expect REGEX [--refuse REGEX] [--alone] [--exit-code N] [--audible FILE]
                 -- PROGRAM [ARGUMENT ...]
"""

import argparse
import os
import re
import struct
import subprocess
import sys

# Peak of 16-bit samples below which a run counts as silent (about -30 dB of full scale).
AUDIBLE_PEAK = 1000


def audio_problems(path):
    """Messages when the interleaved 16-bit samples in path are missing or silent."""
    try:
        data = open(path, "rb").read()
    except OSError as error:
        return ["no audio written: %s" % error]
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    peak = max((abs(s) for s in samples), default=0)
    if peak < AUDIBLE_PEAK:
        return ["the run played nothing audible (peak %d of %d samples)" % (peak, len(samples))]
    return []


def check_run(command, expect, refuse, exit_code, alone=False):
    """Messages for everything the run of command got wrong; empty when it passed."""
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    output = run.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(output)
    problems = []
    if run.returncode != exit_code:
        problems.append("exit status %d, expected %d" % (run.returncode, exit_code))
    if not re.search(expect, output, re.MULTILINE):
        problems.append("no line matches %r" % expect)
    if refuse and re.search(refuse, output, re.MULTILINE):
        problems.append("a line matches %r" % refuse)
    others = [line for line in output.splitlines() if line.strip() and not re.search(expect, line)]
    if alone and others:
        problems.append("lines besides the expected one, the first %r" % others[0])
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--expect", required=True, help="regular expression the output must match")
    parser.add_argument("--refuse", default="", help="regular expression the output must not match")
    parser.add_argument("--alone", action="store_true",
                        help="the output holds no line but the expected one")
    parser.add_argument("--exit-code", type=int, default=0, help="the expected exit status")
    parser.add_argument("--audible", help="file SDL's disk audio driver writes the run's sound to")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="the program and its arguments")
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no program given")
    if args.audible:
        os.environ["SDL_AUDIODRIVER"] = "disk"
        os.environ["SDL_DISKAUDIOFILE"] = args.audible
        if os.path.exists(args.audible):
            os.remove(args.audible)
    problems = check_run(command, args.expect, args.refuse, args.exit_code, args.alone)
    if args.audible:
        problems += audio_problems(args.audible)
    for problem in problems:
        print("MainRunTest: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
