"""The whole program, headless, signs in to the online lobby from its multiplayer menus.

Starts the lobby and web-service test servers on loopback and a game with --service-host and
--service-port whose save folder holds a kept lobby login ("profile.sav", the player's name and
password). Taps the main menu's "Multiplayer", "Online" and, on the sign-in screen the kept
login filled, "Sign in": the web service sees the login request with that name; then "Create a
room": the lobby sees the socket login and the room's creation, and the game ends in the room's
lobby, with the password never in its output. A second game whose kept password is wrong stays
on the verification screen and the web service refuses it.

  Main_multiplayerSignInTest.py --webservice WEBSERVICE_PY --lobby LOBBY_PY -- CRAGFALL ARGS...
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from Main_onlineServicesTest import ALPHABET  # noqa: E402
from game_runs import game_command, read_text, test_server  # noqa: E402

FRAMES = 800
MENU_FRAME = 450
MULTIPLAYER = (105, 225)
ONLINE = (240, 171)
SIGN_IN = (240, 241)
CREATE_ROOM = (240, 126)
USER = "hero"
PASSWORD = "secret"
PROFILE_HEADER = b"_Tavlink_Profile_Head_V_0.0.0.1\0"
PROFILE_TEXT_BYTES = 16
# The login request of the web service's log: function 15 with the user name.
LOGIN = "f|15|"
# The lobby's login and create-room requests, by message type.
LOBBY_LOGIN, LOBBY_CREATE = 5, 11


def write_profile(saves, password):
    saves.mkdir(parents=True)
    path = saves / "profile.sav"
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "wb") as out:
        out.write(PROFILE_HEADER + b"\1" + USER.encode().ljust(PROFILE_TEXT_BYTES, b"\0") +
                  password.encode().ljust(PROFILE_TEXT_BYTES, b"\0"))


def run_game(command, saves, port):
    taps = ",".join("%d:%d:%d" % (frame, x, y) for frame, (x, y) in
                    ((MENU_FRAME, MULTIPLAYER), (MENU_FRAME + 30, ONLINE),
                     (MENU_FRAME + 90, SIGN_IN), (MENU_FRAME + 250, CREATE_ROOM)))
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    result = subprocess.run(command + ["--frames", str(FRAMES), "--save-dir", str(saves),
                                       "--service-host", "127.0.0.1", "--service-port",
                                       str(port), "--taps", taps],
                            capture_output=True, text=True, env=env, timeout=600, check=False)
    lines = [line for line in result.stderr.splitlines() if line.strip()]
    return result.returncode, (lines[-1] if lines else ""), result.stdout + result.stderr


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--webservice", required=True)
    parser.add_argument("--lobby", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = game_command(args.command)
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        (folder / "alphabet").write_text(ALPHABET)
        requests = folder / "requests.log"
        lobby_log = folder / "lobby.log"
        with test_server(args.lobby, "--port", "0", "--record", str(lobby_log)) as lobby_port, \
                test_server(args.webservice, "--port", "0", "--alphabet-file",
                            str(folder / "alphabet"), "--config", "game", "--lobby",
                            "127.0.0.1:%d" % lobby_port, "--request-log",
                            str(requests)) as web_port:
            for name, password, screen in (
                    ("the kept login", PASSWORD, "showing menu_MultiplayerLobby"),
                    ("a wrong password", "Wr0ngPass", "showing menu_VerificationLoading")):
                saves = folder / name.replace(" ", "_")
                write_profile(saves, password)
                code, summary, output = run_game(command, saves, web_port)
                logins = [line for line in read_text(requests).splitlines()
                          if line.startswith(LOGIN)]
                requests.unlink(missing_ok=True)
                print("%s: exit %d, %s; logins %s" % (name, code, summary, logins))
                if code != 0:
                    failures.append("%s: the run failed" % name)
                if screen not in summary:
                    failures.append("%s: the game does not end %s" % (name, screen))
                if not any("|u|%s|" % USER in line for line in logins):
                    failures.append("%s: no login request for %s" % (name, USER))
                if password in output:
                    failures.append("%s: the password is in the game's output" % name)
            # Each recorded message: 16-bit length, the bytes 1 and 2, the 32-bit type.
            types = [int(line[8:16], 16) for line in read_text(lobby_log).split()]
            print("lobby requests %s" % types)
            for kind, what in ((LOBBY_LOGIN, "socket login"), (LOBBY_CREATE, "room creation")):
                if kind not in types:
                    failures.append("the lobby saw no %s" % what)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
