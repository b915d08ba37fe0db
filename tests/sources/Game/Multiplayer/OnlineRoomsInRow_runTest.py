"""Online rooms one after another on one game server.

Starts the web-service and lobby test servers on loopback and two game servers, both handed to
the lobby (the first one first), and two headless games with kept logins of their own, stepped
frame by frame. The pair plays ROUNDS rooms in a row, each from the main menu as a player does:
"Multiplayer", "Online", "Sign in", the host "Create a room", the guest "Find a room" and the
room listed, both lobbies listing both players, the host's "Start"; both state lines then show
the host's level running in game with both players in the session, and both leave it through
the in-game menu's "Main menu". Every room of the pair plays on the first game server (a room
whose players have all gone frees it), which tells the end of each room's game (its "room over"
lines): it hosts one game after another, each as good as the first.

  OnlineRoomsInRow_runTest.py --game-server GAME_SERVER --webservice WEBSERVICE_PY
                              --lobby LOBBY_PY -- CRAGFALL ARGS...
"""

import os
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve()
sys.path.insert(0, str(HERE.parents[2] / "Core"))
sys.path.insert(0, str(HERE.parents[1] / "Menus"))
sys.path.insert(0, str(HERE.parents[3] / "online"))
sys.path.insert(0, str(HERE.parent))

from Main_multiplayerSignInTest import (  # noqa: E402
    CREATE_ROOM, FIND_ROOM, FIRST_ROOM, LOBBY_SCREEN, PASSWORD, ROOM_LIST_SCREEN, SIGN_IN_STEPS,
    servers, write_profile)
from MainTest import FIXED_STEP  # noqa: E402
from controlled_game import ControlledGame  # noqa: E402
from GameCenterGlue_runTest import (  # noqa: E402
    MAX_FRAMES, finish_failures, game_server, run_main, step_both)
from MultiplayerMenus_runTest import START, in_game, leave  # noqa: E402
from OnlineRoom_runTest import LOBBY_OF_TWO  # noqa: E402

# Each game's user and seed: the first pair and the second.
PLAYERS = {"host": ("hero", 11), "guest": ("ann", 12)}
ROUNDS = 10
# The line the game server writes once a room's last member has gone.
ROOM_OVER = "game-server: room over"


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


def rounds_failures(games, folder):
    failures = []
    for round_number in range(ROUNDS):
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
    first_server = []
    try:
        with game_server(args.game_server, first_server) as first, \
                game_server(args.game_server) as second, \
                servers(args, folder, ("--game-server", first, "--game-server", second)) as port:
            for name in PLAYERS:
                games[name] = start_game(command, folder, name, port)
            failures += rounds_failures(games, folder)
            failures += finish_failures(games)
    finally:
        for game in games.values():
            game.close()
    over = first_server.count(ROOM_OVER)
    print("the first game server saw %d rooms over" % over)
    if not failures and over != ROUNDS:
        failures.append("the first game server played %d rooms, not the pair's %d" %
                        (over, ROUNDS))
    return failures


if __name__ == "__main__":
    sys.exit(run_main(run, __doc__.splitlines()[0], "--game-server", "--webservice", "--lobby"))
