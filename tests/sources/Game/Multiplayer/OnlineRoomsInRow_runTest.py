"""Online rooms one after another on one game server, two at once, and a join too late.

Starts the web-service and lobby test servers on loopback and two game servers, both handed to
the lobby (the first one first), and two headless games with kept logins of their own, stepped
frame by frame. The pair plays ROUNDS rooms in a row, each from the main menu as a player does:
"Multiplayer", "Online", "Sign in", the host "Create a room", the guest "Find a room" and the
room listed, both lobbies listing both players, the host's "Start"; both state lines then show
the host's level running in game with both players in the session, and both leave it through
the in-game menu's "Main menu". Every room of the pair plays on the first game server (a room
whose players have all gone frees it), which tells the end of each room's game (its "room over"
lines): it hosts one game after another, each as good as the first.

In round TOGETHER_ROUND a second pair plays a room at the same time: its host creates a room
while the first pair's lobby is open, and its guest finds both rooms listed, the first pair's
first. The first pair's host starts, and the pair plays on meanwhile; the second pair's guest
then taps the first pair's room, whose game has started: the join is refused, and the guest is
back on the main menu, whose notice says that the room could not be joined. It signs in again
and finds only its own pair's room (a started room is not listed), joins it, and its host
starts: all four games play at once, each pair in its own level with its two players, the
second pair on the second game server.

  OnlineRoomsInRow_runTest.py --game-server GAME_SERVER --webservice WEBSERVICE_PY
                              --lobby LOBBY_PY -- CRAGFALL ARGS...
"""

import contextlib
import os
import pathlib
import sys
import threading

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[2] / "Core"))
sys.path.insert(0, str(HERE.parents[1] / "Menus"))
sys.path.insert(0, str(HERE.parents[3] / "online"))
sys.path.insert(0, str(HERE.parent))

from Main_multiplayerSignInTest import (  # noqa: E402
    CREATE_ROOM, FIND_ROOM, FIRST_ROOM, LOBBY_SCREEN, PASSWORD, ROOM_LIST_SCREEN, SIGN_IN_STEPS,
    notice_failure, servers, write_profile)
from MainTest import FIXED_STEP  # noqa: E402
from controlled_game import LOOK_FRAMES, MAIN_MENU, ControlledGame  # noqa: E402
from GameCenterGlue_runTest import (  # noqa: E402
    MAX_FRAMES, finish_failures, game_server, run_main, step_both)
from MultiplayerMenus_runTest import START, in_game, leave, picture  # noqa: E402
from OnlineRoom_runTest import LOBBY_OF_TWO  # noqa: E402

# Each game's user and seed: the first pair and the second.
PLAYERS = {"host": ("hero", 11), "guest": ("ann", 12), "host2": ("cara", 13),
           "guest2": ("dan", 14)}
# The first pair's rooms, and the round in which the second pair's room plays too.
ROUNDS = 9
TOGETHER_ROUND = 4
# The line the game server writes once a room's last member has gone.
ROOM_OVER = "game-server: room over"
# The least ink of the main menu's notice saying that the room could not be joined.
NO_ROOM_NOTICE_INK = 300
# The state line's part of a room list listing both rooms, and only one.
TWO_ROOMS_LISTED, ONE_ROOM_LISTED = "listing 2 rooms", "listing 1 rooms"


def start_game(command, folder, name, port):
    user, seed = PLAYERS[name]
    saves = folder / name
    write_profile(saves, PASSWORD, user)
    return ControlledGame(command + FIXED_STEP + [
        "--seed", str(seed), "--frames", str(MAX_FRAMES), "--save-dir", str(saves),
        "--service-host", "127.0.0.1", "--service-port", str(port),
        "--screenshot", str(saves / "screen.tga")],
        env=dict(os.environ, SDL_AUDIODRIVER="dummy"), log_path=str(saves / "output.txt"))


def lobby_failure(host, guest, names):
    """The host signs in and creates a room, the guest signs in and joins the first room listed,
    and both lobbies list both: the failure, or None."""
    failure = host.steps_failure(names[0], SIGN_IN_STEPS + [(CREATE_ROOM, LOBBY_SCREEN)]) or \
        guest.steps_failure(names[1], SIGN_IN_STEPS + [(FIND_ROOM, ROOM_LIST_SCREEN),
                                                       (FIRST_ROOM, LOBBY_SCREEN)])
    if failure:
        return failure
    if not step_both([host, guest], lambda: all(LOBBY_OF_TWO.search(game.state())
                                                for game in (host, guest))):
        return "%s's lobby does not list both players (%s; %s)" % (
            names[0], host.state(), guest.state())
    return None


def start(host, guest, name):
    """The host taps "Start" and both play its level: the failure, or None."""
    if not host.send("tap %d %d" % START):
        return "%s's game ended in its lobby" % name
    if not step_both([host, guest], lambda: in_game(host) and in_game(guest)):
        return "%s's room does not play its level with both players (%s; %s)" % (
            name, host.state(), guest.state())
    return None


@contextlib.contextmanager
def playing_on(games):
    """Steps the games in turn, a few frames each, on a thread of their own until the block
    ends, as their players play on while others act."""
    stop = threading.Event()

    def play():
        while not stop.is_set() and all(game.step(LOOK_FRAMES) for game in games):
            pass

    player = threading.Thread(target=play, daemon=True)
    player.start()
    try:
        yield
    finally:
        stop.set()
        player.join()


def too_late_failures(latecomer, folder):
    """The latecomer, which found the rooms before the first pair's game started, taps that
    room: it is back on the main menu, told that the room could not be joined."""
    if not latecomer.tap_until(FIRST_ROOM, lambda: latecomer.showing(MAIN_MENU)):
        return ["a join into a started room does not end on the main menu (%s)"
                % latecomer.state()]
    # The notice shows once the main menu is up.
    latecomer.step(30)
    if picture(latecomer, "too_late") is None:
        return ["no picture of the latecomer's main menu"]
    failure = notice_failure("guest2", str(folder / "guest2" / "too_late.tga"),
                             "the room could not be joined", NO_ROOM_NOTICE_INK)
    return [failure] if failure else []


def second_room_failures(host2, guest2, folder):
    """While the first pair plays: the latecomer's join too late, then the second pair's room,
    which plays on the second game server. The failures."""
    failures = too_late_failures(guest2, folder)
    failure = guest2.steps_failure("guest2", SIGN_IN_STEPS + [(FIND_ROOM, ROOM_LIST_SCREEN)])
    if failure:
        return failures + [failure]
    if not guest2.wait(lambda: ONE_ROOM_LISTED in guest2.state()):
        failures.append("the room list still lists the started room (%s)" % guest2.state())
    failure = guest2.steps_failure("guest2", [(FIRST_ROOM, LOBBY_SCREEN)])
    if not failure and not step_both([host2, guest2], lambda: all(
            LOBBY_OF_TWO.search(game.state()) for game in (host2, guest2))):
        failure = "host2's lobby does not list both players (%s)" % host2.state()
    return failures + [found for found in (failure or start(host2, guest2, "host2"),) if found]


def together_failures(games, folder):
    """The round in which a second pair plays a room at the same time as the first."""
    host, guest, host2, guest2 = (games[name] for name in PLAYERS)
    failure = lobby_failure(host, guest, ("host", "guest")) or host2.steps_failure(
        "host2", SIGN_IN_STEPS + [(CREATE_ROOM, LOBBY_SCREEN)]) or guest2.steps_failure(
        "guest2", SIGN_IN_STEPS + [(FIND_ROOM, ROOM_LIST_SCREEN)])
    if failure:
        return [failure]
    if not guest2.wait(lambda: TWO_ROOMS_LISTED in guest2.state()):
        return ["the latecomer's list does not show both rooms (%s)" % guest2.state()]
    failure = start(host, guest, "host")
    if failure:
        return [failure]
    with playing_on([host, guest]):
        failures = second_room_failures(host2, guest2, folder)
    if not all(in_game(game) for game in games.values()):
        failures.append("the four games do not all play with their partners at once (%s)" %
                        "; ".join(game.state() for game in games.values()))
    for name in ("guest2", "host2"):
        failures += leave(games[name], "pause")
    return failures


def rounds_failures(games, folder):
    failures = []
    for round_number in range(ROUNDS):
        if round_number == TOGETHER_ROUND:
            failures += together_failures(games, folder)
        else:
            failure = lobby_failure(games["host"], games["guest"], ("host", "guest")) or \
                start(games["host"], games["guest"], "host")
            failures += [failure] if failure else []
        if failures:
            return ["round %d: %s" % (round_number, failure) for failure in failures]
        print("round %d played" % round_number, flush=True)
        failures += leave(games["guest"], "pause") + leave(games["host"], "pause")
    return failures


def run(args, command, folder):
    games = {}
    failures = []
    first_server, second_server = [], []
    try:
        with game_server(args.game_server, first_server) as first, \
                game_server(args.game_server, second_server) as second, \
                servers(args, folder, ("--game-server", first, "--game-server", second)) as port:
            for name in PLAYERS:
                games[name] = start_game(command, folder, name, port)
            failures += rounds_failures(games, folder)
            failures += finish_failures(games)
    finally:
        for game in games.values():
            game.close()
    over = (first_server.count(ROOM_OVER), second_server.count(ROOM_OVER))
    print("the game servers saw %d and %d rooms over" % over)
    if not failures and over != (ROUNDS, 1):
        failures.append("the game servers played %d and %d rooms, not the first pair's %d and "
                        "the second pair's one" % (over + (ROUNDS,)))
    return failures


if __name__ == "__main__":
    sys.exit(run_main(run, __doc__.splitlines()[0], "--game-server", "--webservice", "--lobby"))
