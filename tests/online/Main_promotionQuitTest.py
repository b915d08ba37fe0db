"""A catalogue update that is fetching never holds the game's end: with the promotion test server
trickling every package a byte a second, a "quit" command, SIGTERM and closing the window each end
the game within a few seconds, its fetches ended at once instead of waiting out their time-out.
The windowed runs get an X server of their own, whose window the test closes as a window manager
would (WM_DELETE_WINDOW).

  Main_promotionQuitTest.py --promotion-server promotion.py --xvfb XVFB -- PROGRAM [ARG ...]
"""

import argparse
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

from game_runs import expect, game_command, read_text, test_server, wait_for

GAMES = [f"G{index:02d}" for index in range(8)]
# How long after its end is asked the game may take to be gone, on a loaded machine under the
# sanitizers (about 2 s on an idle one; a window closed on two cores shared with busy loops took
# 4.1 s); a fetch that waits out its time-out takes 18 s, a trickled package over a minute.
MAX_END_S = 10.0
FETCHING = "/ZNPPackages/RES/G00/EN/icon.jpg"
# The frames the game runs between two looks at the request log, the most it may run before the
# update counts as never fetching, and how long a look may take on a loaded machine.
LOOK_FRAMES = 5
MOST_FRAMES = 3000
STEP_TIMEOUT_S = 120


def write_site(site):
    """A catalogue update listing GAMES, whose icons and splashes exist (and so trickle)."""
    with open(os.path.join(site, "update.txt"), "w", encoding="utf-8") as update:
        update.write(";;games.htm;;\n##" + "##".join(GAMES) + "##\n??\n<SEPARATOR>updated" +
                     "." * 90 + "<SEPARATOR>")
    for game in GAMES:
        folder = os.path.join(site, "packages", game, "EN")
        os.makedirs(folder)
        for name in ("icon.jpg", "splash.jpg"):
            with open(os.path.join(folder, name), "wb") as package:
                package.write(b"x" * 64)
    with open(os.path.join(site, "slow_packages"), "w", encoding="utf-8"):
        pass


class XDisplay:
    """An X server of the test's own, on a display it chose."""

    def __init__(self, xvfb):
        read, write = os.pipe()
        self.server = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0",
                                        "1280x800x24", "-nolisten", "tcp"], pass_fds=[write],
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as chosen:
            self.name = ":" + chosen.readline().strip()

    def close(self):
        self.server.terminate()
        self.server.wait()

    def close_windows(self):
        """Asks every top-level window that takes WM_DELETE_WINDOW to close; how many did."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 3 + [
            ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWMProtocols.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p,
                                        ctypes.POINTER(ctypes.c_int)]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 24)]

        display = x11.XOpenDisplay(self.name.encode())
        if not display:
            return 0
        protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        delete = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        root_return, parent, children = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        count = ctypes.c_uint()
        closed = 0
        if x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root_return),
                          ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
            windows = ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))
            for index in range(count.value):
                atoms, taken = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_int()
                if not x11.XGetWMProtocols(display, windows[index], ctypes.byref(atoms),
                                           ctypes.byref(taken)):
                    continue
                if delete in [atoms[i] for i in range(taken.value)]:
                    message = ClientMessage(type=33, window=windows[index],
                                            message_type=protocols, format=32)
                    message.data[0] = delete
                    x11.XSendEvent(display, windows[index], 0, 0, ctypes.byref(message))
                    closed += 1
                x11.XFree(atoms)
            if children:
                x11.XFree(children)
        x11.XFlush(display)
        x11.XCloseDisplay(display)
        return closed


def output_text(path):
    """What the game has written so far."""
    with open(path, encoding="utf-8", errors="replace") as output:
        return output.read()


def step_until(game, output_path, condition):
    """Lets the fixed-step game run LOOK_FRAMES frames at a time until condition() holds: False
    when it does not within MOST_FRAMES frames or the game ends first. The fetches go on only
    while frames run, however long the machine takes for each."""
    frame = 0
    while frame < MOST_FRAMES:
        if condition():
            return True
        game.stdin.write(b"step %d\n" % LOOK_FRAMES)
        game.stdin.flush()
        frame += LOOK_FRAMES
        waiting = "waiting before frame %d" % frame
        if not wait_for(lambda: condition() or game.poll() is not None
                        or waiting in output_text(output_path), STEP_TIMEOUT_S):
            return condition()
        if game.poll() is not None:
            return condition()
    return condition()


def run_and_end(command, log, end, environment):
    """Runs the game until the update fetches FETCHING, ends it with end(game); the game's output,
    its status and how long it took to be gone after the end, None when it was not fetching."""
    with tempfile.TemporaryDirectory() as folder:
        output_path = os.path.join(folder, "output.txt")
        with open(output_path, "wb") as output:
            game = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=output,
                                    stderr=subprocess.STDOUT, env=environment)
        try:
            fetching = step_until(game, output_path, lambda: FETCHING in read_text(log))
            took = None
            if fetching:
                time.sleep(1.0)
                start = time.monotonic()
                end(game)
                game.wait(timeout=120)
                took = time.monotonic() - start
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        return output_text(output_path), game.returncode, took


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--promotion-server", required=True)
    parser.add_argument("--xvfb", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = game_command(args.command)

    def quit_command(game):
        game.stdin.write(b"quit\n")
        game.stdin.flush()

    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        os.makedirs(site)
        write_site(site)
        log = os.path.join(folder, "requests.log")
        display = XDisplay(args.xvfb)
        try:
            with test_server(args.promotion_server, "--site", site, "--request-log", log) as port:
                ends = [
                    ("quit", quit_command, ["--headless"]),
                    ("SIGTERM", lambda game: game.send_signal(signal.SIGTERM), ["--headless"]),
                    ("closing the window", lambda game: expect(
                        display.close_windows() == 1, "not one window to close", ""), []),
                ]
                for name, end, mode in ends:
                    if os.path.exists(log):
                        os.remove(log)
                    environment = dict(os.environ, DISPLAY=display.name)
                    output, status, took = run_and_end(
                        command + mode + [
                            "--promotion-host", f"http://127.0.0.1:{port}", "--save-dir",
                            os.path.join(folder, "saves-" + name.replace(" ", "-")),
                            "--open-promotion", "10", "--control", "--fixed-step", "33"],
                        log, end, environment)
                    expect(took is not None, f"{name}: the update never fetched a package",
                           output + read_text(log))
                    expect(took <= MAX_END_S,
                           f"{name}: the game took {took:.1f} s to end while fetching", output)
                    expect(status == 0 or (name == "SIGTERM" and status in (0, -signal.SIGTERM)),
                           f"{name}: the game ended with status {status}", output)
                    print(f"{name}: ended {took:.2f} s after it was asked")
        finally:
            display.close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
