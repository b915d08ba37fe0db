"""Two headless games play a room of the online lobby on the test game server.

Starts the web-service and lobby test servers on loopback and the game-server stand-in the lobby
names, and two games with --service-host, each with a save folder holding the kept login of a
user of its own and a seed of its own, stepped frame by frame (--fixed-step) through --control.
Each taps the main menu's "Multiplayer", "Online" and "Sign in"; the host then taps "Create a
room", the guest "Find a room" and the room listed, whose row names the host's level and
counts its one player ("1/4"). Both lobbies list both players (the lobby's members; neither
game has network players before the game server gives its members their ids), each player's
line reading the same on both screens up to its marks ("(host)", "(you)"); the host taps
"Start". While each game waits for the room's
game to start (the host stepped alone until it waits for the guest, and on for a while, its level
not started while the guest is not there, then the guest alone until it waits for the host's
start), its screen shows the loading screen's bar and nothing of the
main menu's buttons. Both games reach the game server the lobby names and the host's game
starts its level once the guest is there too, and both play it: each state line
shows the same level row running in the in-game state with both players in the session and
nothing of the menus over it, each game shows the other player under an ally's green bar, and
each hero in turn, walked off by a tap on the floor, is seen moving on the other game's screen:
its moves reach the other game through the game server. One game drives each monster: the
outskirts' monsters stand in the same places on both state lines, and neither game refuses the
attack results the other sends of a monster it drives.

  OnlineRoom_runTest.py --game-server GAME_SERVER --webservice WEBSERVICE_PY --lobby LOBBY_PY
                        -- CRAGFALL ARGS...
"""

import os
import pathlib
import re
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
    MAX_FRAMES, finish_failures, game_server, run_main, step_both, together_failures)
from MultiplayerMenus_runTest import (  # noqa: E402
    ROOM_FACE, START, lobby_lines_failures, near, picture, room_row_failure)

# Each game's user and seed.
PLAYERS = {"host": ("hero", 11), "guest": ("ann", 12)}
# The state line of a lobby that lists both players: the lobby's room before its game is
# launched, which has no network players yet (they are made on the game server).
LOBBY_OF_TWO = re.compile(r"showing %s, multiplayer state 200, 0 network players, .*"
                          r"lobby room of 2 members" % LOBBY_SCREEN)
# The screen over a game waiting for its room's game to start, the state line's part of a host
# alone on the game server, and the frames it then plays alone, more than a start takes.
LOADING_SCREEN = "showing menu_Loading"
ALONE = "1 network players"
ALONE_FRAMES = 120
# In the 960 x 640 pictures: the loading screen's empty bar (x0, x1, y0, y1) and its colour,
# which fills most of it, and the face of the menus' buttons, of which at most a few pixels of
# the picture may show (the main menu behind the loading screen shows thousands).
LOADING_BAR = (180, 780, 500, 540)
BAR_GREY = (70, 70, 80)
BAR_SHARE = 0.8
BUTTON_FACES = 50


def start_game(command, folder, name, port):
    user, seed = PLAYERS[name]
    saves = folder / name
    write_profile(saves, PASSWORD, user)
    return ControlledGame(command + FIXED_STEP + [
        "--seed", str(seed), "--frames", str(MAX_FRAMES), "--save-dir", str(saves),
        "--service-host", "127.0.0.1", "--service-port", str(port),
        "--screenshot", str(saves / "screen.tga")],
        env=dict(os.environ, SDL_AUDIODRIVER="dummy"),
        log_path=str(saves / "output.txt"))


def playing_failures(host, guest):
    """The host signs in and creates a room, the guest signs in and joins it; both lobbies list
    both, the host starts and both play its level, each seeing the other and seeing the other
    walk. The failures."""
    failure = host.steps_failure("host", SIGN_IN_STEPS + [(CREATE_ROOM, LOBBY_SCREEN)]) or \
        guest.steps_failure("guest", SIGN_IN_STEPS + [(FIND_ROOM, ROOM_LIST_SCREEN)])
    if failure:
        return [failure]
    failures = [found for found in (room_row_failure(guest),) if found]
    failure = guest.steps_failure("guest", [(FIRST_ROOM, LOBBY_SCREEN)])
    if failure:
        return failures + [failure]
    both = [host, guest]
    listed = lambda game: LOBBY_OF_TWO.search(game.state())  # noqa: E731
    if not step_both(both, lambda: all(listed(game) for game in both)):
        return failures + ["the room's lobby does not list both players (%s)" %
                           "; ".join(game.state() for game in both)]
    failures += lobby_lines_failures(host, guest, listed)
    # The host's level starts once the guest, too, has reached the room's game server.
    failures += waiting_failures(host, guest)
    if not step_both(both, lambda: host.state().startswith("GSLevel")):
        return failures + ["the host's lobby does not start (%s)" % host.state()]
    return failures + together_failures(host, guest)


def waiting_failures(host, guest):
    """The host taps "Start"; each game, stepped alone while the other cannot answer, waits for
    the room's game under the loading screen: the failures."""
    if not host.send("tap %d %d" % START):
        return ["the host's game ended in its lobby"]
    failures = []
    for name, game in (("host", host), ("guest", guest)):
        if not game.wait(lambda game=game: LOADING_SCREEN in game.state()):
            failures.append("the %s does not wait under the loading screen (%s)"
                            % (name, game.state()))
            continue
        if game is host:
            failures += alone_failures(host)
        shown = picture(game, "waiting")
        if shown is None:
            return failures + ["no picture of the %s's wait" % name]
        width, height, rows = shown
        x0, x1, y0, y1 = LOADING_BAR
        bar = sum(near(rows[y][x], BAR_GREY) for y in range(y0, y1) for x in range(x0, x1))
        faces = sum(near(rows[y][x], ROOM_FACE) for y in range(height) for x in range(width))
        print("the %s's wait: %d pixels of the loading bar, %d of buttons" % (name, bar, faces))
        if bar < BAR_SHARE * (x1 - x0) * (y1 - y0) or faces > BUTTON_FACES:
            failures.append("the %s's screen does not show the loading screen while it waits "
                            "(%d pixels of its bar, %d of buttons)" % (name, bar, faces))
    return failures


def alone_failures(host):
    """The host, on the game server alone (the guest not stepped yet), plays on: it keeps
    waiting under the loading screen, its level not started before the last member is there."""
    if not host.wait(lambda: ALONE in host.state()):
        return ["the host does not reach the game server (%s)" % host.state()]
    host.step(ALONE_FRAMES)
    if LOADING_SCREEN not in host.state() or ALONE not in host.state():
        return ["the host does not wait for the guest on the game server (%s)" % host.state()]
    return []


def run(args, command, folder):
    games = {}
    failures = []
    try:
        with game_server(args.game_server) as address, \
                servers(args, folder, ("--game-server", address)) as port:
            for name in PLAYERS:
                games[name] = start_game(command, folder, name, port)
            failures += playing_failures(games["host"], games["guest"])
            failures += finish_failures(games)
    finally:
        for game in games.values():
            game.close()
    return failures


if __name__ == "__main__":
    sys.exit(run_main(run, __doc__.splitlines()[0], "--game-server", "--webservice", "--lobby"))
