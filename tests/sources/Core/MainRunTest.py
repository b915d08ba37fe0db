"""The whole program run to its end: it exits with the expected status, its output has a line
matching --expect and none matching --refuse. A sanitizer report makes the exit status non-zero,
so a leak fails the run.

  MainRunTest.py --expect REGEX [--refuse REGEX] [--exit-code N] -- PROGRAM [ARGUMENT ...]
"""

import argparse
import re
import subprocess
import sys


def check_run(command, expect, refuse, exit_code):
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
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--expect", required=True, help="regular expression the output must match")
    parser.add_argument("--refuse", default="", help="regular expression the output must not match")
    parser.add_argument("--exit-code", type=int, default=0, help="the expected exit status")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="the program and its arguments")
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no program given")
    problems = check_run(command, args.expect, args.refuse, args.exit_code)
    for problem in problems:
        print("MainRunTest: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
