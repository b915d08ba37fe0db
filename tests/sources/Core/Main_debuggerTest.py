"""The game with its remote debugger on, seen through the fxdbg client.

Runs itself again inside a new user and network namespace (unshare), where loopback carries
the discovery group, starts a headless game with --debugger and checks that fxdbg discovers it,
reads its device text and clock, captures its frames (with the game's own nested scopes) as a
Chrome trace and stops it at its first scope and at a swap;
that it lists, reads and sets the video driver's tweakables, reports a fresh memory monitor, and
pushes and removes files in its synchronisation folder while refusing paths outside it; that a
malformed request is refused with a log line while the game keeps running; and that the game then
ends cleanly. Exit 77 when namespaces cannot be made on this machine.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

INSIDE = "FXDBG_TEST_INSIDE_NAMESPACE"
SKIP = 77


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    return 1


def fxdbg(args, *command):
    result = subprocess.run([args.fxdbg, "--timeout", "3000", *command], capture_output=True,
                            text=True, timeout=30)
    print("fxdbg %s -> %d\n%s%s" % (" ".join(command), result.returncode, result.stdout,
                                   result.stderr))
    return result


def wait_for(path, pattern, game, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and game.poll() is None:
        with open(path, encoding="utf-8", errors="replace") as log:
            if re.search(pattern, log.read()):
                return True
        time.sleep(0.1)
    return False


def check_tools(args, work):
    """The tweak, mem and sync commands against the running game; an error text or None."""
    listing = fxdbg(args, "tweak")
    if listing.returncode != 0 or "VideoDriver (id " not in listing.stdout:
        return "tweak does not list the video driver"
    current = fxdbg(args, "tweak", "get", "VideoDriver")
    found = re.search(r"bool DynamicBatching = (true|false)  # Enable dynamic batching",
                      current.stdout)
    if current.returncode != 0 or not found:
        return "tweak get does not show DynamicBatching"
    flipped = "false" if found.group(1) == "true" else "true"
    for value in (flipped, found.group(1)):
        changed = fxdbg(args, "tweak", "set", "VideoDriver", "DynamicBatching", value)
        if changed.returncode != 0 or "DynamicBatching = %s " % value not in changed.stdout:
            return "tweak set does not change DynamicBatching to " + value
    memory = fxdbg(args, "mem")
    if memory.returncode != 0 or memory.stdout != "allocator SYSTEM: 0 context names, 0 contexts\n":
        return "mem does not report a fresh monitor"
    local = os.path.join(work, "pushed.txt")
    with open(local, "w") as out:
        out.write("synchronised\n")
    sync_dir = os.path.join(work, "sync")
    if (fxdbg(args, "sync", "mkdir", "maps").returncode != 0
            or fxdbg(args, "sync", "push", local, "maps/pushed.txt").returncode != 0):
        return "sync does not push a file"
    with open(os.path.join(sync_dir, "maps", "pushed.txt")) as pushed:
        if pushed.read() != "synchronised\n":
            return "the pushed file differs"
    listed = fxdbg(args, "sync", "list")
    if listed.returncode != 0 or "maps/pushed.txt 13 " not in listed.stdout:
        return "sync list does not show the pushed file"
    refused = fxdbg(args, "sync", "push", local, "../outside.txt")
    if refused.returncode != 1 or os.path.exists(os.path.join(work, "outside.txt")):
        return "a path outside the folder is not refused"
    if (fxdbg(args, "sync", "rm", "maps/pushed.txt").returncode != 0
            or os.path.exists(os.path.join(sync_dir, "maps", "pushed.txt"))):
        return "sync rm does not remove the file"
    return None


def run_game(args):
    for command in ("ip link set lo up", "ip link set lo multicast on",
                    "ip route add 224.0.0.0/4 dev lo"):
        if subprocess.run(command.split()).returncode != 0:
            return fail(command)
    work = tempfile.mkdtemp(prefix="fxdbg_game_")
    out_path = os.path.join(work, "out.txt")
    err_path = os.path.join(work, "err.txt")
    with open(out_path, "w") as out, open(err_path, "w") as err:
        game = subprocess.Popen([args.program, "--headless", "--frames", "100000", "--data",
                                 args.data, "--save-dir", os.path.join(work, "saves"),
                                 "--debugger", "--sync-dir", os.path.join(work, "sync")],
                                stdout=out, stderr=err)
    try:
        if not wait_for(out_path, r"debugger listening: .*:7940 \(127\.0\.0\.1\)", game, 120):
            return fail("the game does not announce its debugger")
        found = fxdbg(args, "discover")
        if found.returncode != 0 or "game at 127.0.0.1" not in found.stdout:
            return fail("discover finds no game")
        if not re.search(r"host=.*:7940\nversion=0\.1\.0\.2\ndriver=.+\nos=.*\nidentifier=TR IPHONE\n",
                         found.stdout):
            return fail("the device text is not as expected")
        info = fxdbg(args, "info")
        if info.returncode != 0 or found.stdout.split("\n", 1)[1] != info.stdout:
            return fail("info differs from the discovered device text")
        clock = fxdbg(args, "time")
        if clock.returncode != 0 or abs(int(clock.stdout) - time.time()) > 5:
            return fail("time is not the game's clock")
        raw = fxdbg(args, "raw", "41", "0102")
        replies = raw.stdout.splitlines()
        if raw.returncode != 0 or any(not line.startswith("145 ") for line in replies):
            return fail("an unknown request is answered")
        # The refusal itself reaches the client as a log line (text in hex).
        if not any("unknown request type 41".encode().hex() in line for line in replies):
            return fail("the refusal does not reach the client's log")
        raw = fxdbg(args, "raw", "34", "")
        if raw.returncode != 0 or not raw.stdout.startswith("162 8 "):
            return fail("raw does not print the answer")
        capture = fxdbg(args, "capture", "--duration", "500")
        if capture.returncode != 0:
            return fail("capture failed")
        events = json.loads(capture.stdout)["traceEvents"]
        frames = {event["args"]["frame"] for event in events}
        if len(frames) < 2 or not any(event["name"] == "run" for event in events):
            return fail("the capture holds no frames of the game")
        if not all(event["dur"] >= 0 and event["args"]["depth"] >= 0 for event in events):
            return fail("the capture's events are malformed")
        updates = [event for event in events if event["name"] == "Update"]
        nested = [event for event in events if event["name"] == "StateMachine"
                  and any(outer["ts"] <= event["ts"] and event["ts"] + event["dur"] <=
                          outer["ts"] + outer["dur"] and outer["args"]["depth"] <
                          event["args"]["depth"] for outer in updates)]
        if not updates or not nested or not any(event["name"] == "Draw" for event in events):
            return fail("the game's own scopes are not in the capture, nested")
        scope = fxdbg(args, "break", "0")
        if scope.returncode != 0 or not re.match(r'stopped at event \d+ "Update"', scope.stdout):
            return fail("break does not stop the game at its first scope")
        stop = fxdbg(args, "break", "3")
        if stop.returncode != 0 or not stop.stdout.startswith("stopped at event"):
            return fail("break does not stop the game at a swap")
        if fxdbg(args, "time").returncode != 0:
            return fail("the game does not run on after the break")
        failure = check_tools(args, work)
        if failure:
            return fail(failure)
        if not wait_for(err_path, r"unknown request type 41", game, 10):
            return fail("the unknown request is not logged")
        if game.poll() is not None:
            return fail("the game stopped")
        game.terminate()
        if game.wait(timeout=60) != 0:
            return fail("the game did not end cleanly")
        return 0
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        with open(err_path, encoding="utf-8", errors="replace") as err:
            sys.stderr.write(err.read()[-4000:])
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the game binary")
    parser.add_argument("--fxdbg", required=True, help="the fxdbg binary")
    parser.add_argument("--data", required=True, help="the data bundle")
    args = parser.parse_args()
    if os.environ.get(INSIDE) != "1":
        if shutil.which("unshare") is None or subprocess.run(
                ["unshare", "-rn", "true"], capture_output=True).returncode != 0:
            print("network namespaces cannot be made here", file=sys.stderr)
            return SKIP
        env = dict(os.environ, **{INSIDE: "1"})
        return subprocess.run(["unshare", "-rn", sys.executable, *sys.argv], env=env).returncode
    return run_game(args)


if __name__ == "__main__":
    sys.exit(main())
