"""The whole program, headless, uploads the kills of a level to the test web service's
leaderboard when the level is left.

Starts the test web service on loopback and a game with --service-host and --service-port whose
save folder keeps a social login ("profile.sav") and which starts the sample hub. Driven frame
by frame through --control (with a fixed step, as the loot run plays it), the knight kills the
goblin scout; then the developer console runs the hub's script to the crypt. Leaving the hub offers the kill as the score: the game signs in with the kept login
and the web service sees the score request of that user with a score of 1, no leaderboard level
and number 1, and the password is never in the game's output. A run that leaves the hub the same
way without a kill sends neither a login nor a score.

  Main_scoreUploadTest.py --webservice WEBSERVICE_PY --schema RECORDS_JSON -- CRAGFALL ARGS...
(ARGS hold --data BUNDLE.)
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "sources" / "Core"))
sys.path.insert(0, str(HERE.parent / "sources" / "Game" / "Scripts"))

from Main_lootTest import LOAD_FRAMES, SEED, fight  # noqa: E402
from MainTest import FIXED_STEP, play  # noqa: E402
from Main_multiplayerSignInTest import PASSWORD, USER, write_profile  # noqa: E402
from Main_onlineServicesTest import ALPHABET  # noqa: E402
from ScriptCmdLevelFlow_runTest import (CRYPT_ROW, FRAMES, HUB, SCRIPT,  # noqa: E402
                                        console_key_codes, console_keys, script_names)
from controlled_game import ControlledGame  # noqa: E402
from game_runs import game_command, read_text, test_server  # noqa: E402

# Only bounds for a run gone wrong: the driver quits the driven game long before.
MOST_FRAMES = 100000
# Frames within which the crypt is reached, and the score request answered over loopback.
LEAVE_FRAMES = 900
UPLOAD_FRAMES = 3000
# The web service's login and score requests (function ids 15 and 110).
LOGIN, SCORE = "f|15|", "f|110|"
# What the score request of the kept user carries after one kill: the user id the login gave,
# number 1 and the score, with no leaderboard level between.
ONE_KILL = "|u|%s|t|1|s|1|" % USER
IN_CRYPT = "level row %d" % CRYPT_ROW


def environment():
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env


def service(port):
    return ["--service-host", "127.0.0.1", "--service-port", str(port)]


def requests_of(log, prefix):
    return [line for line in read_text(log).splitlines() if line.startswith(prefix)]


def kill_and_leave(command, saves, port, script, log):
    """The driven run: the failure (or None) and the game's whole output."""
    game = ControlledGame(command + ["--save-dir", str(saves), "--level", HUB, "--seed",
                                     str(SEED), "--frames", str(MOST_FRAMES)] + FIXED_STEP +
                          service(port), env=environment())
    failure = None
    try:
        failure, _ = play(game, LOAD_FRAMES, lambda now: now.known or None)
        if failure is None:
            failure, _ = fight(game)
        if failure is None:
            for key in console_key_codes(script):
                game.send("key %d" % key)
            failure, _ = play(game, LEAVE_FRAMES, lambda now: IN_CRYPT in game.state() or None)
            failure = failure and "the hub was not left for the crypt: " + failure
        if failure is None:
            failure, _ = play(game, UPLOAD_FRAMES, lambda now: requests_of(log, SCORE) or None)
            failure = failure and "no score request after leaving the hub: " + failure
        code, output = game.finish()
    finally:
        game.close()
    if failure is None and code != 0:
        failure = "the game failed (%d)" % code
    return failure, output


def leave_without_kill(command, saves, port, script):
    """The run with keys on fixed frames: the failure (or None) and the game's whole output."""
    result = subprocess.run(command + ["--save-dir", str(saves), "--level", HUB, "--frames",
                                       str(FRAMES), "--keys", console_keys(script)] +
                            service(port) + FIXED_STEP, capture_output=True, text=True, env=environment(),
                            timeout=900, check=False)
    output = result.stdout + result.stderr
    summary = ([line for line in result.stderr.splitlines() if line.strip()] or [""])[-1]
    if result.returncode != 0 or IN_CRYPT not in summary:
        return "the crypt was not reached (%d, %s)" % (result.returncode, summary), output
    return None, output


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--webservice", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = game_command(args.command)
    bundle = command[command.index("--data") + 1]
    names = script_names(args.schema, bundle, "scripts") + \
        script_names(args.schema, bundle, "hub_village")
    script = names.index(SCRIPT)
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        (folder / "alphabet").write_text(ALPHABET)
        log = folder / "requests.log"
        with test_server(args.webservice, "--port", "0", "--alphabet-file",
                         str(folder / "alphabet"), "--config", "game", "--request-log",
                         str(log)) as port:
            for name, run, scored in (("after a kill", kill_and_leave, True),
                                      ("without a kill", leave_without_kill, False)):
                saves = folder / name.replace(" ", "_")
                write_profile(saves, PASSWORD)
                arguments = (command, saves, port, script) + ((log,) if scored else ())
                failure, output = run(*arguments)
                logins, scores = requests_of(log, LOGIN), requests_of(log, SCORE)
                log.unlink(missing_ok=True)
                print("%s: %s; logins %s; scores %s" % (name, failure or "ran", logins, scores))
                if failure:
                    failures.append("%s: %s" % (name, failure))
                    print(output[-4000:], file=sys.stderr)
                if PASSWORD in output:
                    failures.append("%s: the password is in the game's output" % name)
                if not scored:
                    if logins or scores:
                        failures.append("%s: a login or score went up" % name)
                    continue
                if not any("|u|%s|" % USER in line for line in logins):
                    failures.append("%s: no login with the kept user" % name)
                if len(scores) != 1 or not scores[0].endswith(ONE_KILL):
                    failures.append("%s: not one score request ending %s" % (name, ONE_KILL))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
