"""Two headless games form a platform match through the peer hub and start its game.

Starts the peer hub (the program given), the web-service and lobby test servers on loopback, the
game-server stand-in the lobby names, and two games with --peer-hub and --service-host, each
with a save folder and a seed of its own, stepped frame by frame (--fixed-step) through
--control. Each game signs in to the game service as a player of the hub when it starts, then
taps the main menu's "Multiplayer" and "Game Center", whose matchmaker asks the hub for players
of its player group. The hub matches the two: both state lines show the session of a platform
match of 2 players hosted by the same player, the smaller id in text order, each with its own
id. The platform match goes on on the online lobby, as the session's platform path does: the
host makes the room named after it and the guest, which looks for that name, joins it (the lobby
sees both logins, the room's creation and the join), and the room's game runs on the game
server, the library's stand-in reading the game's messages and the objects' records so that it
can pass them on. The verification screen the match opened leads both to the match's lobby,
which lists both players; the host taps "Start" and both games play its level: each state line
shows the same level row running in the in-game state, nothing of the menus over it, both
players in the session and the match still named, and each game shows the other player under
an ally's green bar over its head, never in its enemy bar, as over the local network. The
guest's player then taps the floor beside its hero, which walks off, and the host, standing
still, shows the guest's hero and its bar moved: the guest's moves reach the host through the
game server; the monsters stand in the same places on both state lines, each driven by one game,
and neither game refuses an attack result of a monster the other drives. The run goes on in a network namespace of its own (unshare), with its loopback and
a Wi-Fi link, so that the library's well-known broadcast port and every other port it binds are
its own whatever else runs on the machine: while the test holds the broadcast port on the
machine's network, the run's game server takes it in the run's. Exit 77 when namespaces cannot
be made here.

  GameCenterGlue_runTest.py --peer-hub PEER_HUB --game-server GAME_SERVER
                            --webservice WEBSERVICE_PY --lobby LOBBY_PY -- CRAGFALL ARGS...
"""

import argparse
import contextlib
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[2] / "Core"))
sys.path.insert(0, str(HERE.parents[1] / "Menus"))
sys.path.insert(0, str(HERE.parents[3] / "online"))

from Main_onlineServicesTest import ALPHABET  # noqa: E402
from MainTest import FIXED_STEP  # noqa: E402
from controlled_game import (  # noqa: E402
    LOOK_FRAMES, MAIN_MENU, MOST_WAIT_FRAMES, TAP_REPEAT_FRAMES, ControlledGame)
from game_runs import game_command, read_text, test_server  # noqa: E402
from own_network import WIFI, in_own_network, udp_port_holders  # noqa: E402
from menu_movie import tap_point  # noqa: E402
from MultiplayerMenus_runTest import (  # noqa: E402
    ALLY_GREEN, LOOKS, MULTIPLAYER, OWN_HUD, START, allies_failures, both_listed, hero_at,
    level_failures, near, picture)

# Only a bound for a run gone wrong: the steps end the games long before.
MAX_FRAMES = 20000
GAME_TYPE_SCREEN = "menu_Multiplayer"
GAME_CENTER = tap_point("cfmenus", GAME_TYPE_SCREEN, "btn_gamecenter")
SEEDS = {"first": 11, "second": 12}
# The state line's part of a platform match.
MATCH = re.compile(r"platform match of (\d+) players hosted by (G:\d+), this player (G:\d+)")
# A point (of the 480 x 320 view) on the floor a short way below the hero, who stands in the
# middle of the view, clear of the HUD and away from the goblin that comes at the heroes from
# above: a tap there sends the hero walking (the goblin may turn it aside; the other hero, who
# may have walked there first, does not stop it), and on the screen of a game standing still
# its ally's bar moves with it. How far the walker must go, in world units, and how far its bar
# must then have moved, in pixels of the 960 x 640 pictures.
BELOW = (240, 210)
LEAST_WALK = 15.0
# About how wide a hero stands on the floor, in world units.
HERO_WIDTH = 50.0
LEAST_BAR_MOVE = 15
# The ally's bar is 160 pixels wide: its green fill, as wide as the ally's share of its health,
# then its dark back. A row of the bar holds a run of the two at least this wide that starts
# with the green, whatever the ally's health (a hero the goblin has worn down shows little
# green); the goblin's green is far narrower and stands on the floor, not on the back.
BAR_RUN = 60
ALLY_BAR_BACK = (40, 40, 48)
# The state line's places of the monsters standing ("monsters at NAME X Y ..."), how far apart
# in world units a monster may stand on two screens (what it walks in the frames a packet takes
# to come), and a game's refusal of an attack result from a game that does not drive its
# attacker.
MONSTERS_AT = re.compile(r"monsters at ((?:\S+ -?\d+ -?\d+ ?)+)")
MONSTER_APART = 40.0
NOT_THE_DRIVER = re.compile(r"CMsgAttackResult from member \d+ refused: the sender does not "
                            r"drive the attacker")
# The port where the library's devices receive the local network's broadcasts: held on the
# machine's network while a run goes on in its own, whose game server, the first of its programs
# to start, takes it all the same.
BROADCAST_PORT = 6776
SERVER_NAME = "cragfall_game_s"
# The lobby's login, create-room, room-for-name and join requests, by message type.
LOBBY_LOGIN, LOBBY_CREATE, LOBBY_ROOM_FOR_NAME, LOBBY_JOIN = 5, 11, 52, 15


def start_game(command, folder, name, port, hub):
    saves = folder / name
    saves.mkdir()
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return ControlledGame(command + FIXED_STEP + [
        "--seed", str(SEEDS[name]), "--frames", str(MAX_FRAMES), "--save-dir", str(saves),
        "--service-host", "127.0.0.1", "--service-port", str(port), "--peer-hub", hub,
        "--screenshot", str(saves / "screen.tga")],
        env=env, log_path=str(saves / "output.txt"))


def step_both(games, condition):
    """Steps the games in turn, a few frames each, until condition() holds: the session of each
    needs the other's answers. False when a game ends or MOST_WAIT_FRAMES go by first."""
    for _ in range(0, MOST_WAIT_FRAMES, LOOK_FRAMES):
        if condition():
            return True
        if not all(game.step(LOOK_FRAMES) for game in games):
            return condition()
    return condition()


def lobby_requests(folder):
    """The message types the lobby received, in order."""
    # Each recorded message: 16-bit length, the bytes 1 and 2, the 32-bit type.
    return [int(line[8:16], 16) for line in read_text(folder / "lobby.log").split()]


def match_failures(games, folder):
    """Both games open the matchmaker and find each other: the failures seen."""
    for name, game in games.items():
        failure = game.steps_failure(name, [(None, MAIN_MENU), (MULTIPLAYER, GAME_TYPE_SCREEN)])
        if failure:
            return [failure]
    for name, game in games.items():
        if not game.send("tap %d %d" % GAME_CENTER):
            return ["%s ended" % name]
    if not step_both(list(games.values()),
                     lambda: all(MATCH.search(game.state()) for game in games.values())):
        return ["the games did not form a platform match (%s)" %
                "; ".join(game.state() for game in games.values())]
    matches = {name: MATCH.search(game.state()).groups() for name, game in games.items()}
    print("matches %s" % matches)
    ids = {name: player for name, (_, _, player) in matches.items()}
    failures = [] if len(set(ids.values())) == 2 else ["both games play as %s" % ids]
    host = min(ids.values())
    for name, (count, hosted_by, _) in matches.items():
        if count != "2":
            failures.append("%s's match has %s players" % (name, count))
        if hosted_by != host:
            failures.append("%s's match is hosted by %s, not %s" % (name, hosted_by, host))
    lobby_seen = lambda: all(kind in lobby_requests(folder) for kind in (  # noqa: E731
        LOBBY_CREATE, LOBBY_ROOM_FOR_NAME, LOBBY_JOIN))
    if not step_both(list(games.values()), lobby_seen):
        failures.append("the match did not meet on the lobby (requests %s)" %
                        lobby_requests(folder))
    elif lobby_requests(folder).count(LOBBY_LOGIN) != 2:
        failures.append("the lobby saw %d logins" % lobby_requests(folder).count(LOBBY_LOGIN))
    return failures


def playing_failures(games):
    """The match's lobby on both, listing both players, then the host's "Start": both games
    play the host's level together, still as the same match, each showing the other's hero
    under an ally's bar, and the host following the guest's hero as it walks. The failures
    seen."""
    both = list(games.values())
    listed = lambda: all(both_listed(game) for game in both)  # noqa: E731
    if not step_both(both, listed):
        return ["the match's lobby does not list both players (%s)" %
                "; ".join(game.state() for game in both)]
    matches = [MATCH.search(game.state()).groups() for game in both]
    host, guest = both if matches[0][1] == matches[0][2] else reversed(both)
    if not host.tap_until(START, lambda: host.state().startswith("GSLevel")):
        return ["the host's lobby does not start (%s)" % host.state()]
    failures = together_failures(host, guest)
    if [MATCH.search(game.state()) and MATCH.search(game.state()).groups()
            for game in both] != matches:
        failures.append("the games left their match in the level (%s)" %
                        "; ".join(game.state() for game in both))
    return failures


def together_failures(host, guest):
    """Once the host started, both games stepped in turn: both in game in its level, each
    showing the other's hero under an ally's bar, and each showing the other's hero moved when
    it walks. The failures seen."""
    both = [host, guest]
    failures = level_failures(host, guest, lambda condition: step_both(both, condition))
    if failures:
        return failures
    play_both = lambda: all(game.step(LOOK_FRAMES) for game in both)  # noqa: E731
    failures += start_failures(host, guest)
    failures += allies_failures(host, guest, play_both)
    failures += walk_failures(guest, host, ("guest", "host"), BELOW, play_both)
    failures += walk_failures(host, guest, ("host", "guest"), BELOW, play_both)
    return failures + monsters_failures(host, guest, play_both)


def monsters_at(game):
    """{name: (x, y)} of the monsters standing in the game's level, as its state line places
    them."""
    found = MONSTERS_AT.search(game.state())
    words = found.group(1).split() if found else []
    return {words[i]: (float(words[i + 1]), float(words[i + 2]))
            for i in range(0, len(words) - 2, 3)}


def monsters_failures(host, guest, play_both):
    """One game drives each monster and the other shows it where the driver puts it: the
    monsters both games show stand in the same places on both (looked at again while one moves
    between the looks), and neither game refused the attack results of a monster the other
    drives. The failures seen."""
    for _ in range(LOOKS):
        places = [monsters_at(game) for game in (host, guest)]
        apart = {name: math.dist(places[0][name], places[1][name])
                 for name in places[0].keys() & places[1].keys()}
        if apart and max(apart.values()) <= MONSTER_APART:
            break
        if not play_both():
            break
    print("the monsters stand at %s (host) and %s (guest)" % tuple(places))
    failures = ["%s stands %.0f apart on the two screens (host %s, guest %s)" %
                (name, distance, places[0][name], places[1][name])
                for name, distance in sorted(apart.items()) if distance > MONSTER_APART]
    if not apart:
        failures.append("no monster stands in both games' levels")
    for name, game in (("host", host), ("guest", guest)):
        refused = game.times_logged(NOT_THE_DRIVER)
        if refused:
            failures.append("the %s refused %d attack results of a monster the other game "
                            "drives" % (name, refused))
    return failures


def start_failures(host, guest):
    """Each game's own hero, as its state line places it on coming in, stands clear of the
    other's: the heroes start side by side, not in one another. The failures seen."""
    starts = (hero_at(host), hero_at(guest))
    print("the heroes came in at %s (host) and %s (guest)" % starts)
    if None in starts or math.dist(*starts) < HERO_WIDTH:
        return ["the heroes start in one another (host at %s, guest at %s)" % starts]
    return []


def ally_bar_at(shown):
    """The (column, row) where the ally's bar starts on a picture: the first run of its green
    and then its back, outside the hero's own HUD, at least BAR_RUN wide; None when there is no
    bar."""
    width, height, rows = shown
    for y in range(height):
        skipped = [(x0, x1) for x0, x1, y0, y1 in OWN_HUD if y0 <= y < y1]
        green = back = 0
        for x in range(width):
            pixel = rows[y][x]
            if any(x0 <= x < x1 for x0, x1 in skipped):
                green = back = 0
            elif near(pixel, ALLY_GREEN):
                green, back = (green + 1 if back == 0 else 1), 0
            elif green > 0 and near(pixel, ALLY_BAR_BACK):
                back += 1
            else:
                green = back = 0
            if green + back >= BAR_RUN:
                return x + 1 - green - back, y
    return None


def bar_move(before, after):
    """How far the bar moved from before to after; 0 without both."""
    return math.dist(before, after) if before and after else 0


def walk(walker, watcher, point, walked):
    """Taps point on the floor beside the walker's hero, again each TAP_REPEAT_FRAMES frames (a
    fight with the goblin stops a walk), until walked() holds, both games playing: False when it
    does not within MOST_WAIT_FRAMES frames."""
    for _ in range(0, MOST_WAIT_FRAMES, TAP_REPEAT_FRAMES):
        if not walker.send("tap %d %d" % point):
            return False
        for _ in range(0, TAP_REPEAT_FRAMES, LOOK_FRAMES):
            if walked():
                return True
            if not (walker.step(LOOK_FRAMES) and watcher.step(LOOK_FRAMES)):
                return walked()
    return walked()


def walk_failures(walker, watcher, names, point, play_both):
    """The walker's player taps point on the floor beside its hero, which walks off; the
    watcher, standing still, then shows the walker's hero, under its ally's bar, moved on its
    own screen: the walker's moves reach the other game. The failures seen."""
    shown = picture(watcher, "before_%s_walks" % names[0])
    before = ally_bar_at(shown) if shown else None
    start = hero_at(walker)
    if before is None or start is None:
        return ["the %s shows no ally's bar before the %s walks" % names[::-1]]
    walked = lambda: hero_at(walker) and math.dist(hero_at(walker), start) >= LEAST_WALK  # noqa
    if not walk(walker, watcher, point, walked):
        return ["the %s's hero did not walk (%s)" % (names[0], walker.state())]
    # The walker's last moves take a few packets to reach the watcher.
    after = None
    for _ in range(LOOKS):
        if not play_both():
            break
        shown = picture(watcher, "after_%s_walks" % names[0])
        after = ally_bar_at(shown) if shown else None
        if bar_move(before, after) >= LEAST_BAR_MOVE:
            break
    print("the %s's ally bar was at %s before the %s walked %s, at %s after" % (
        names[1], before, names[0], hero_at(walker), after))
    if bar_move(before, after) < LEAST_BAR_MOVE:
        return ["the %s does not show the %s's hero where it walked (its bar at %s, was at %s)"
                % (names[1], names[0], after, before)]
    return []


@contextlib.contextmanager
def game_server(program, lines=None):
    """The game-server stand-in program, serving until the block ends: its address as the lobby
    names it, "127.0.0.1:TCP:UDP". The lines it wrote after its address go into lines, when
    given, once it has ended."""
    server = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        # It prints "game-server UDP TCP".
        _, udp, tcp = server.stdout.readline().split()
        yield "127.0.0.1:%s:%s" % (tcp, udp)
    finally:
        server.stdin.close()
        written = server.stdout.read()
        server.wait()
        if lines is not None:
            lines.extend(written.splitlines())


def finish_failures(games):
    """Ends every game: a failure for each that does not end well."""
    failures = []
    for name, game in games.items():
        code, output = game.finish()
        print("%s: exit %d\n  %s" % (name, code, "\n  ".join(output.splitlines()[-6:])))
        if code != 0:
            failures.append("%s's game failed (exit %d)" % (name, code))
    return failures


def run_main(run, description, *options):
    """Parses the required options and the game's command line after "--", runs
    run(args, command, folder) in a new temporary folder, in a network of the run's own, and
    reports its failures: the exit status."""
    parser = argparse.ArgumentParser(description=description)
    for option in options:
        parser.add_argument(option, required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = game_command(args.command)

    def run_in_folder():
        with tempfile.TemporaryDirectory() as temp:
            failures = run(args, command, pathlib.Path(temp))
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        return 1 if failures else 0

    return in_own_network(run_in_folder, WIFI, held=(BROADCAST_PORT,))


def run(args, command, folder):
    (folder / "alphabet").write_text(ALPHABET)
    hub = subprocess.Popen([args.peer_hub], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           text=True)
    hub_path = hub.stdout.readline().strip()
    games = {}
    failures = []
    try:
        with game_server(args.game_server) as address, \
                test_server(args.lobby, "--port", "0", "--record", str(folder / "lobby.log"),
                            "--game-server", address) as lobby, \
                test_server(args.webservice, "--port", "0", "--alphabet-file",
                            str(folder / "alphabet"), "--config", "game", "--lobby",
                            "127.0.0.1:%d" % lobby) as web_port:
            holders = udp_port_holders(BROADCAST_PORT)
            if holders != [SERVER_NAME]:
                failures.append("the broadcast port is held by %s, not the run's game server" %
                                (holders or "nothing"))
            for name in SEEDS:
                games[name] = start_game(command, folder, name, web_port, hub_path)
            failures += match_failures(games, folder) or playing_failures(games)
            failures += finish_failures(games)
    finally:
        for game in games.values():
            game.close()
        hub.stdin.close()
        hub.wait()
    return failures


def main():
    return run_main(run, __doc__.splitlines()[0], "--peer-hub", "--game-server", "--webservice",
                    "--lobby")


if __name__ == "__main__":
    sys.exit(main())
