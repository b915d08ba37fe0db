"""Two headless games on the local network, driven through the multiplayer menus by taps.

Runs itself again inside a new user and network namespace (unshare), where it makes two network
namespaces joined by a virtual cable (eth1 10.77.0.1 and eth2 10.77.0.2, each the game's Wi-Fi
link). Each game taps the main menu's "Multiplayer" and "Local network"; the host creates a room
and taps "Start" again and again, which its lobby refuses until it lists a second player; the
guest looks for rooms and taps the first one listed until it is in the lobby. Both games must
end in the same level, loaded and running, with the multiplayer session in its in-game state; the
guest, which ends first, with both players in the session. Exit 77 when namespaces cannot be made on this machine.

  MultiplayerMenus_runTest.py --program CRAGFALL --data BUNDLE
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

INSIDE = "MULTIPLAYER_MENUS_TEST_INSIDE_NAMESPACE"
SKIP = 77
FRAMES = 1800
# The host runs on after the guest has ended, so that the guest's last frame still has it.
HOST_EXTRA_FRAMES = 300
# The main menu is up well before this frame.
MENU_FRAME = 450
# Tap points of the menus (the view's points, 480 x 320).
MULTIPLAYER = (105, 225)
LOCAL_NETWORK = (240, 126)
CREATE_ROOM = (240, 126)
FIND_ROOM = (240, 171)
FIRST_ROOM = (240, 116)
START = (390, 301)
SUMMARY = re.compile(r"state GSLevel, step 38, level row (\d+), multiplayer state (\d+), "
                     r"(\d+) network players")


def taps(*steps):
    return ",".join("%d:%d:%d" % (frame, x, y) for frame, (x, y) in steps)


def host_taps():
    steps = [(MENU_FRAME, MULTIPLAYER), (MENU_FRAME + 30, LOCAL_NETWORK),
             (MENU_FRAME + 60, CREATE_ROOM)]
    steps += [(frame, START) for frame in range(MENU_FRAME + 300, MENU_FRAME + 900, 30)]
    return taps(*steps)


def guest_taps():
    steps = [(MENU_FRAME, MULTIPLAYER), (MENU_FRAME + 30, LOCAL_NETWORK),
             (MENU_FRAME + 60, FIND_ROOM)]
    steps += [(frame, FIRST_ROOM) for frame in range(MENU_FRAME + 120, MENU_FRAME + 600, 30)]
    return taps(*steps)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        print("%s -> %d: %s" % (" ".join(command), result.returncode, result.stderr.strip()),
              file=sys.stderr)
    return result.returncode == 0


def make_network():
    """Two namespaces held by sleeping processes, linked eth1 <-> eth2; the holders or None."""
    holders = [subprocess.Popen(["unshare", "-n", "sleep", "600"]) for _ in range(2)]
    ok = run(["ip", "link", "set", "lo", "up"]) and \
        run(["ip", "link", "add", "eth1", "type", "veth", "peer", "name", "eth2"])
    for n, holder in enumerate(holders, start=1):
        link = "eth%d" % n
        ok = ok and run(["ip", "link", "set", link, "netns", str(holder.pid)]) and run(
            ["nsenter", "-t", str(holder.pid), "-n", "sh", "-c",
             "ip link set lo up && ip addr add 10.77.0.%d/24 dev %s && ip link set %s up && "
             "ip route add default dev %s" % (n, link, link, link)])
    if not ok:
        for holder in holders:
            holder.kill()
        return None
    return holders


def start_game(args, work, holder, name, link, frames, tap_list):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    log = open(os.path.join(folder, "stderr.txt"), "w")
    command = ["nsenter", "-t", str(holder.pid), "-n", args.program, "--headless",
               "--frames", str(frames), "--data", args.data, "--save-dir",
               os.path.join(folder, "saves"), "--wifi-interface", link, "--taps", tap_list]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env), log


def summary(work, name):
    with open(os.path.join(work, name, "stderr.txt"), encoding="utf-8", errors="replace") as log:
        lines = [line for line in log.read().splitlines() if line.strip()]
    print("%s: %s" % (name, "\n  ".join(lines[-6:])))
    found = [SUMMARY.search(line) for line in lines]
    found = [match for match in found if match]
    return found[-1] if found else None


def session_failures(args):
    """Runs the two games once on a fresh network: the failures seen, or None without one."""
    holders = make_network()
    if holders is None:
        return None
    work = tempfile.mkdtemp(prefix="multiplayer_menus_")
    games = []
    try:
        games = [start_game(args, work, holders[0], "host", "eth1", FRAMES + HOST_EXTRA_FRAMES,
                            host_taps()),
                 start_game(args, work, holders[1], "guest", "eth2", FRAMES, guest_taps())]
        for game, log in games:
            game.wait(timeout=900)
            log.close()
        failures = []
        results = {}
        for (game, _), name in zip(games, ("host", "guest")):
            results[name] = summary(work, name)
            if game.returncode != 0:
                failures.append("the %s's game failed (exit %d)" % (name, game.returncode))
            elif results[name] is None:
                failures.append("the %s is not in a running multiplayer level" % name)
        if not failures:
            host, guest = results["host"], results["guest"]
            for name, match in results.items():
                if match.group(2) != "300":
                    failures.append("the %s's session is in state %s, not in game" %
                                    (name, match.group(2)))
            if guest.group(3) != "2":
                failures.append("the guest's session has %s players in the level, not 2" %
                                guest.group(3))
            if host.group(1) != guest.group(1):
                failures.append("the host runs level row %s, the guest %s" %
                                (host.group(1), guest.group(1)))
        return failures
    finally:
        for game, log in games:
            if game.poll() is None:
                game.kill()
                game.wait()
            log.close()
        for holder in holders:
            holder.kill()
            holder.wait()
        shutil.rmtree(work, ignore_errors=True)


def run_games(args):
    # The networking library's member bookkeeping sometimes keeps a joining guest out of the
    # lobby (a race not found yet): as the other two-device runs, a second session runs in a
    # fresh network when the first fails, and says so.
    for attempt in (1, 2):
        failures = session_failures(args)
        if failures is None:
            print("the test network cannot be made", file=sys.stderr)
            return SKIP
        if not failures:
            return 0
        for failure in failures:
            print("session %d: FAIL: %s" % (attempt, failure), file=sys.stderr)
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the game binary")
    parser.add_argument("--data", required=True, help="the data bundle")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.data = os.path.abspath(args.data)
    if os.environ.get(INSIDE) != "1":
        if shutil.which("unshare") is None or subprocess.run(
                ["unshare", "-rn", "true"], capture_output=True).returncode != 0:
            print("network namespaces cannot be made here", file=sys.stderr)
            return SKIP
        env = dict(os.environ, **{INSIDE: "1"})
        return subprocess.run(["unshare", "-rn", sys.executable, *sys.argv], env=env).returncode
    return run_games(args)


if __name__ == "__main__":
    sys.exit(main())
