"""The whole program, headless, signs in to the online lobby from its multiplayer menus.

Starts the lobby and web-service test servers on loopback and a game with --service-host and
--service-port whose save folder holds a kept lobby login ("profile.sav", the player's name and
password). Taps the main menu's "Multiplayer", "Online" and, on the sign-in screen the kept
login filled, "Sign in": the web service sees the login request with that name; then "Create a
room": the lobby sees the socket login and the room's creation, and the game ends in the room's
lobby, with the password never in its output. A second game whose kept password is wrong is
refused by the web service and its verification screen says so; when the service refuses its
configuration (so the sign-in cannot even be sent), the verification screen says after a bounded
time of the game that the service did not answer.
Then, on fresh servers, two games
signed in as two users run side by side: one creates a room and stays in its lobby, the other
taps "Find a room" and the room listed: the lobby sees the join. The host taps "Start": the lobby
names a game server where nothing listens (a port the test holds without listening), both games
show the loading screen, then return to the main menu, each with one log line naming that
address and the main menu's notice saying that the game server cannot be reached. It all runs
in a network namespace of its own (unshare), so that the ports the games bind are free whatever
else runs on the machine; exit 77 when namespaces cannot be made here.

  Main_multiplayerSignInTest.py --webservice WEBSERVICE_PY --lobby LOBBY_PY -- CRAGFALL ARGS...
"""

import argparse
import contextlib
import os
import pathlib
import socket
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sources" / "Core"))

from Main_onlineServicesTest import ALPHABET  # noqa: E402
from MainTest import FIXED_STEP, read_tga  # noqa: E402
from Main_menuUseTest import NOTICE, NOTICE_LINE, ink  # noqa: E402
from controlled_game import MAIN_MENU, ControlledGame  # noqa: E402
from game_runs import game_command, read_text, test_server  # noqa: E402
from own_network import WIFI, in_own_network  # noqa: E402
from multiplayer_menus import (  # noqa: E402
    CREATE_ROOM,
    FIND_ROOM,
    FIRST_ROOM,
    GAME_TYPE_SCREEN,
    LOBBY_SCREEN,
    MULTIPLAYER,
    ROOM_LIST_SCREEN,
    ROOM_MENU_SCREEN,
    START,
)
from menu_movie import tap_point  # noqa: E402

# Only a bound for a run gone wrong: the steps end the games long before.
MAX_FRAMES = 20000
USER = "hero"
JOINING_USER = "ann"
SIGN_IN_SCREEN = "menu_MultiLogin"
VERIFYING_SCREEN = "menu_VerificationLoading"
LOADING_SCREEN = "menu_Loading"
# Tap points (the view's points) of the connections' "Online" and the sign-in's button.
ONLINE = tap_point("cfmenus", GAME_TYPE_SCREEN, "btn_online")
SIGN_IN = tap_point("cfmenus", SIGN_IN_SCREEN, "btn_signin")
# The games' line when the game server the lobby named does not answer.
UNREACHABLE = "online lobby: the game server %s named by the lobby cannot be reached"
# The main menu's notice of an unreachable game server (42 characters) leaves about 600 pixels
# of ink on its band in 960 x 640; the notice of a lost connection (24) proportionally less.
UNREACHABLE_NOTICE_INK = 450
PASSWORD = "secret"
PROFILE_HEADER = b"_Tavlink_Profile_Head_V_0.0.0.1\0"
PROFILE_TEXT_BYTES = 16
# What the verification screen says when the web service refuses the password.
WRONG_LOGIN = "Multiplayer: Wrong user name or password."
# What the verification screen says when a sign-in gets no answer, and the game frames (of
# FIXED_STEP) it may wait at most: the game's 20 s and a second for the screens' steps.
NO_ANSWER = "Multiplayer: The online service did not answer in time."
NO_ANSWER_FRAMES = 640
# The login request of the web service's log: function 15 with the user name.
LOGIN = "f|15|"
# The lobby's login, create-room and join requests, by message type.
LOBBY_LOGIN, LOBBY_CREATE, LOBBY_JOIN = 5, 11, 15
# From the main menu to the sign-in screen: each tap and the screen it leads to.
TO_SIGN_IN = [(None, MAIN_MENU), (MULTIPLAYER, GAME_TYPE_SCREEN), (ONLINE, SIGN_IN_SCREEN)]
# Signing in: the verification, which may be over before it is seen, leads to the room menu.
SIGN_IN_STEPS = TO_SIGN_IN + [(SIGN_IN, (VERIFYING_SCREEN, ROOM_MENU_SCREEN)),
                              (None, ROOM_MENU_SCREEN)]


def write_profile(saves, password, user=USER):
    saves.mkdir(parents=True)
    path = saves / "profile.sav"
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "wb") as out:
        out.write(PROFILE_HEADER + b"\1" + user.encode().ljust(PROFILE_TEXT_BYTES, b"\0") +
                  password.encode().ljust(PROFILE_TEXT_BYTES, b"\0"))


def start_game(command, saves, port, options=()):
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return ControlledGame(command + ["--frames", str(MAX_FRAMES), "--save-dir", str(saves),
                                     "--service-host", "127.0.0.1", "--service-port", str(port)] +
                          list(options), env=env)


def finish(game, name):
    """Ends the game: its failures and whole output."""
    code, output = game.finish()
    print("%s: exit %d\n  %s" % (name, code, "\n  ".join(output.splitlines()[-8:])))
    return ([] if code == 0 else ["%s: the run failed" % name]), output


@contextlib.contextmanager
def servers(args, folder, lobby_options=(), config="game"):
    """The lobby and web-service test servers, recording into folder, the web service answering
    the server configuration as config says: the web service's port."""
    (folder / "alphabet").write_text(ALPHABET)
    with test_server(args.lobby, "--port", "0", "--record", str(folder / "lobby.log"),
                     *lobby_options) as lobby, \
            test_server(args.webservice, "--port", "0", "--alphabet-file",
                        str(folder / "alphabet"), "--config", config, "--lobby",
                        "127.0.0.1:%d" % lobby, "--request-log",
                        str(folder / "requests.log")) as web_port:
        yield web_port


def lobby_requests(folder):
    """The message types the lobby received, in order."""
    # Each recorded message: 16-bit length, the bytes 1 and 2, the 32-bit type.
    types = [int(line[8:16], 16) for line in read_text(folder / "lobby.log").split()]
    print("lobby requests %s" % types)
    return types


def logins(requests):
    """The web service's login requests so far."""
    return [line for line in read_text(requests).splitlines() if line.startswith(LOGIN)]


def refusal_failure(game, name, requests):
    """The web service refuses the game's login and the verification screen says why: the
    failure, or None."""
    if not game.wait(lambda: any("|u|%s|" % USER in line for line in logins(requests))):
        return "%s: the web service saw no login (%s)" % (name, game.state())
    if not game.wait(lambda: game.logged(WRONG_LOGIN)):
        return "%s: the verification did not say %r (%s)" % (name, WRONG_LOGIN, game.state())
    if not game.showing(VERIFYING_SCREEN):
        return "%s: the game left the verification (%s)" % (name, game.state())
    return None


def sign_in_failures(args, command, folder):
    """The kept login signs in and creates a room; a wrong password is refused with a message.
    Each game plays alone, frame by frame on a fixed step."""
    failures = []
    requests = folder / "requests.log"
    with servers(args, folder) as web_port:
        for name, password, steps, refused in (
                ("the kept login", PASSWORD, SIGN_IN_STEPS + [(CREATE_ROOM, LOBBY_SCREEN)], False),
                ("a wrong password", "Wr0ngPass", TO_SIGN_IN + [(SIGN_IN, VERIFYING_SCREEN)],
                 True)):
            saves = folder / name.replace(" ", "_")
            write_profile(saves, password)
            game = start_game(command, saves, web_port, FIXED_STEP)
            try:
                failure = game.steps_failure(name, steps)
                if failure is None and refused:
                    failure = refusal_failure(game, name, requests)
            finally:
                run_failures, output = finish(game, name)
            failures += run_failures + ([failure] if failure else [])
            print("%s: logins %s" % (name, logins(requests)))
            if not any("|u|%s|" % USER in line for line in logins(requests)):
                failures.append("%s: no login request for %s" % (name, USER))
            requests.unlink(missing_ok=True)
            if password in output:
                failures.append("%s: the password is in the game's output" % name)
    types = lobby_requests(folder)
    for kind, what in ((LOBBY_LOGIN, "socket login"), (LOBBY_CREATE, "room creation")):
        if kind not in types:
            failures.append("the lobby saw no %s" % what)
    return failures


def no_answer_failures(args, command, folder):
    """The service refuses its configuration, so the sign-in is never sent and nothing answers
    it: the verification screen says so within NO_ANSWER_FRAMES frames of the tap on "Sign in"
    and stays."""
    name = "an unanswered sign-in"
    saves = folder / "unanswered"
    write_profile(saves, PASSWORD)
    with servers(args, folder, config="e101") as web_port:
        game = start_game(command, saves, web_port, FIXED_STEP)
        try:
            failure = game.steps_failure(name, TO_SIGN_IN + [(SIGN_IN, VERIFYING_SCREEN)])
            asked = game.frame
            if failure is None and not game.wait(lambda: game.logged(NO_ANSWER)):
                failure = "%s: the verification did not say %r (%s)" % (name, NO_ANSWER,
                                                                         game.state())
            elif failure is None and game.frame - asked > NO_ANSWER_FRAMES:
                failure = "%s: the answer took %d frames" % (name, game.frame - asked)
            elif failure is None and not game.showing(VERIFYING_SCREEN):
                failure = "%s: the game left the verification (%s)" % (name, game.state())
        finally:
            run_failures = finish(game, name)[0]
        if logins(folder / "requests.log"):
            run_failures.append("%s: a login was sent" % name)
    return run_failures + ([failure] if failure else [])


@contextlib.contextmanager
def silent_game_server():
    """A loopback TCP port held without listening (a connection to it is refused) and a UDP port
    held unread: the game server's "HOST:TCP:UDP" for the lobby."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as tcp, \
            socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        tcp.bind(("127.0.0.1", 0))
        udp.bind(("127.0.0.1", 0))
        yield "127.0.0.1:%d:%d" % (tcp.getsockname()[1], udp.getsockname()[1])


def launch_failures(host, guest, game_server):
    """The host starts the room's game on a game server that never answers: both games load,
    then return to the main menu and log the address once."""
    if not host.tap_until(START, lambda: host.showing(LOADING_SCREEN, MAIN_MENU)):
        return ["the room's host did not start its game (%s)" % host.state()]
    failures = []
    line = UNREACHABLE % game_server.rsplit(":", 1)[0]
    for name, game in (("the room's host", host), ("the joining game", guest)):
        if not game.wait(lambda game=game: game.logged(line) and game.showing(MAIN_MENU)):
            failures.append("%s: no %r on the main menu (%s)" % (name, line, game.state()))
        elif sum(line in text for text in game.lines) != 1:
            failures.append("%s: the unreachable game server is logged more than once" % name)
        elif not game.logged("showing " + LOADING_SCREEN):
            failures.append("%s: the loading screen was not shown" % name)
    return failures


def notice_failure(name, screenshot, says="the game server cannot be reached",
                   least_ink=UNREACHABLE_NOTICE_INK):
    """The main menu's notice in the picture says what says tells (its line holds at least
    least_ink pixels of ink; the unreachable game server's by default): the failure, or None."""
    width, height, rows = read_tga(screenshot)
    found = ink(rows, width, height, NOTICE_LINE, NOTICE, None)
    print("%s: notice ink %d" % (name, found))
    if found < least_ink:
        return "%s: the main menu's notice does not say that %s (%d pixels of ink)" % (
            name, says, found)
    return None


def joining_failures(args, command, folder):
    """A second game signs in, finds the room a first one holds and joins its lobby; the host
    starts the game on a game server that never answers. The two games play side by side at the
    wall clock's pace: neither may wait for the driver while the other needs its answers."""
    failures = []
    with silent_game_server() as game_server, \
            servers(args, folder, ("--game-server", game_server)) as web_port:
        games = {}
        for name, user in (("the room's host", USER), ("the joining game", JOINING_USER)):
            saves = folder / name.replace(" ", "_").replace("'", "")
            write_profile(saves, PASSWORD, user)
            games[name] = start_game(command, saves, web_port,
                                     ["--screenshot", str(saves / "last.tga")])
        host, guest = games.values()
        try:
            failure = host.steps_failure("the room's host",
                                         SIGN_IN_STEPS + [(CREATE_ROOM, LOBBY_SCREEN)]) or \
                guest.steps_failure("the joining game",
                                    SIGN_IN_STEPS + [(FIND_ROOM, ROOM_LIST_SCREEN),
                                                     (FIRST_ROOM, LOBBY_SCREEN)])
            if failure is None and not host.showing(LOBBY_SCREEN):
                failure = "the room's host left its lobby (%s)" % host.state()
            if failure is None:
                failures += launch_failures(host, guest, game_server)
        finally:
            for name, game in games.items():
                failures += finish(game, name)[0]
        if failure:
            failures.append(failure)
        elif not failures:
            failures += [found for found in (
                notice_failure(name, folder / name.replace(" ", "_").replace("'", "") /
                               "last.tga") for name in games) if found]
    if LOBBY_JOIN not in lobby_requests(folder):
        failures.append("the lobby saw no join")
    return failures


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--webservice", required=True)
    parser.add_argument("--lobby", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = game_command(args.command)

    def run_phases():
        failures = []
        with tempfile.TemporaryDirectory() as temp:
            for name, phase in (("sign_in", sign_in_failures), ("no_answer", no_answer_failures),
                                ("joining", joining_failures)):
                folder = pathlib.Path(temp) / name
                folder.mkdir()
                failures += phase(args, command, folder)
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        return 1 if failures else 0

    return in_own_network(run_phases, WIFI)


if __name__ == "__main__":
    sys.exit(main())
