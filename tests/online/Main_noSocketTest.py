"""The game without --service-host opens no socket: the whole program runs under strace, which
logs every network system call of every thread and child, and the log must show none. The same
watch on a program that opens one socket must see it, so a silent log means a quiet game.

  Main_noSocketTest.py --strace STRACE -- PROGRAM [ARGUMENT ...]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# The system calls that make or use a socket; strace's "network" class holds all of them.
SOCKET_CALL = re.compile(r"^\d+\s+(socket|socketpair|connect|bind|listen|accept4?|sendto|"
                         r"sendmsg|recvfrom|recvmsg)\(", re.MULTILINE)


def network_calls(strace, command):
    """The network system calls command makes, and its exit status."""
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "network.log")
        # The leak checker cannot run under a tracer; the other sanitizer checks still do. Mesa's
        # shader cache finds its folder through the user database, which asks the name-service
        # daemon over a local socket: the GL driver's, not the game's, so it stays off here.
        environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0",
                           MESA_SHADER_CACHE_DISABLE="true")
        run = subprocess.run([strace, "-f", "-qq", "-e", "trace=network", "-o", log, "--"] +
                             command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             env=environment, check=False)
        with open(log, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
    return SOCKET_CALL.findall(text), run.returncode, run.stdout.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--strace", required=True, help="the strace program")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="the program and its arguments")
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no program given")
    if any(argument.startswith("--service-") for argument in command):
        parser.error("the program must run without a service host")

    control, _, _ = network_calls(args.strace, [sys.executable, "-c",
                                                "import socket; socket.socket().close()"])
    if "socket" not in control:
        print("strace did not see the control program's socket; the watch is blind")
        return 1

    calls, status, output = network_calls(args.strace, command)
    sys.stdout.write(output)
    problems = []
    if status != 0:
        problems.append("exit status %d" % status)
    if calls:
        problems.append("network system calls without a service host: %s" % ", ".join(calls))
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
