"""What the whole-game runs against the loopback test servers share: starting a test server,
running the game under xvfb-run and failing with its output."""

import argparse
import contextlib
import os
import subprocess
import sys
import time


@contextlib.contextmanager
def test_server(script, *arguments):
    """Runs a test server script that prints "port N" once listening; yields N."""
    server = subprocess.Popen([sys.executable, script, *arguments], stdout=subprocess.PIPE,
                              text=True)
    try:
        yield int(server.stdout.readline().split()[1])
    finally:
        server.terminate()
        server.wait()


def run_game(xvfb_run, command, extra, path=None, locale=None):
    """The game's output (stdout and stderr) and exit status; path goes first on PATH, and a
    locale (such as "ja_JP.UTF-8") is the desktop's language."""
    environment = dict(os.environ)
    if locale:
        environment.update(LANG=locale, LC_ALL=locale, LC_MESSAGES=locale)
    if path:
        environment["PATH"] = path + os.pathsep + environment.get("PATH", "")
    run = subprocess.run([xvfb_run, "-a", "-s", "-screen 0 1280x800x24"] + command + extra,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment,
                         check=False, timeout=300)
    return run.stdout.decode("utf-8", "replace"), run.returncode


def wait_for(condition, seconds):
    """Whether condition() holds within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def expect(condition, message, output):
    if not condition:
        print(f"FAILED: {message}\n--- output ---\n{output}")
        sys.exit(1)


def read_text(path):
    """The file's text, empty when it does not exist."""
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8") as file:
        return file.read()


def game_command(arguments):
    """The game's command line after the script's own "--"."""
    return arguments[1:] if arguments[:1] == ["--"] else arguments


def parse_run(description, server_option):
    """The run's test server script (given with server_option), its xvfb-run program and the
    game's command line after "--"."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument(server_option, required=True, dest="server")
    parser.add_argument("--xvfb-run", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    return args.server, args.xvfb_run, game_command(args.command)


def session_processes(session):
    """The live processes of the session (zombies hold no memory and are left out)."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", encoding="utf-8", errors="replace") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session and fields[0] != "Z":
            found.append(int(name))
    return found


# How long a browser's processes may outlive its page's close: the game ends them before it says
# the page closed, so only their exit is waited for, however loaded the machine.
BROWSER_END_S = 5.0


def browser_ends_with_close(arguments, folder, what, opened, closed, close_command):
    """Runs the game (arguments: its whole command line) headless in a session of its own until
    its web page (what: "page", "portal") says opened, sends close_command and fails unless every
    process besides the game's is gone within BROWSER_END_S of the closed line."""
    output_path = os.path.join(folder, "browser-end.txt")
    with open(output_path, "wb") as output:
        game = subprocess.Popen(arguments + ["--headless", "--control"], stdin=subprocess.PIPE,
                                stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        def others():
            return [pid for pid in session_processes(game.pid) if pid != game.pid]

        game.stdin.write(b"step 80\n")
        game.stdin.flush()
        expect(wait_for(lambda: opened in read_text(output_path), 120),
               f"the {what} did not open", read_text(output_path))
        expect(wait_for(lambda: others(), 60), f"no browser runs for the open {what}",
               read_text(output_path))
        game.stdin.write(f"{close_command}\nstep 20\n".encode())
        game.stdin.flush()
        expect(wait_for(lambda: closed in read_text(output_path), 120),
               f"the {what} did not close", read_text(output_path))
        ended = wait_for(lambda: not others(), BROWSER_END_S)
        left = others()
        game.stdin.write(b"quit\n")
        game.stdin.flush()
        game.wait(timeout=120)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    expect(ended, f"{len(left)} processes of the browser outlived the closed {what}",
           read_text(output_path))
    expect(game.returncode == 0, f"the game failed with status {game.returncode}",
           read_text(output_path))
