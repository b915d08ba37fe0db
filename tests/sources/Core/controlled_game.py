"""A game run driven step by step through its --control input.

The driver waits for what the game shows (its "state: NAME" lines and its log lines) before
each step and repeats a tap until the game shows what the tap leads to, so a run takes as long
as the machine needs and never hangs on a frame count or a fixed sleep. Timeouts only bound a
run that has gone wrong.

A run with --fixed-step waits before each frame for the driver: step() lets frames run, and
every command sent meets the frame the game waits before, so the run plays the same on every
machine. In such a run wait() and tap_until() step the game a few frames at a time between their
looks, bounded by frames of the game rather than by the wall clock.
"""

import re
import shutil
import subprocess
import threading
import time

# How long a step may take on a slow, loaded machine before the run counts as failed.
STEP_TIMEOUT = 600.0
# How long a tap is given to take effect before it is made again.
TAP_REPEAT = 4.0
RECHECK = 0.5
# In a fixed-step run: the frames between two looks, those a tap is given to take effect, and
# those a wait or a tap may take at most before it counts as failed.
LOOK_FRAMES = 5
TAP_REPEAT_FRAMES = 120
MOST_WAIT_FRAMES = 3000
STATE = "state: "
WAITING = "waiting before frame %d"
# A waiting game has written its marker last; a log line of another thread may follow it.
WAITING_TAIL = 4
MAIN_MENU = "menu_MainMenu"
# The menu a menu state shows: the one pushed over its own, else its own.
SCREEN = re.compile(r"showing (\w+)|menu (\w+)")
# The line the game writes once a "shot" is on disk.
SHOT_WRITTEN = re.compile(r"shot of frame \d+ written")


class ControlledGame:
    """The game process, its output lines as they come and the commands it is sent."""

    def __init__(self, command, env=None, log_path=None):
        self.lines = []
        self.ended = False
        # The frame a fixed-step run waits before; such a run plays only when stepped.
        self.frame = 0
        self.stepped = "--fixed-step" in command
        # The run's --screenshot file, which each "shot" overwrites, and the shots written.
        self.screenshot = command[command.index("--screenshot") + 1] \
            if "--screenshot" in command else None
        self.shots = 0
        self._changed = threading.Condition()
        self._log = open(log_path, "w", encoding="utf-8") if log_path else None
        self.process = subprocess.Popen(command + ["--control"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True, errors="replace", env=env, bufsize=1)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stdout:
            if self._log:
                self._log.write(line)
                self._log.flush()
            with self._changed:
                self.lines.append(line.rstrip("\n"))
                self._changed.notify_all()
        if self._log:
            self._log.close()
        with self._changed:
            self.ended = True
            self._changed.notify_all()

    def state(self):
        """The state the game showed last ("" before its first frame)."""
        with self._changed:
            for line in reversed(self.lines):
                if line.startswith(STATE):
                    return line[len(STATE):]
        return ""

    def screen(self):
        """The menu the game shows ("" outside the menus)."""
        found = SCREEN.findall(self.state())
        return (found[-1][0] or found[-1][1]) if found else ""

    def showing(self, *screens):
        return self.screen() in screens

    def logged(self, text):
        with self._changed:
            return any(text in line for line in self.lines)

    def times_logged(self, pattern):
        """How many lines the game wrote match the regular expression pattern."""
        with self._changed:
            return sum(1 for line in self.lines if pattern.search(line))

    def wait(self, condition, timeout=STEP_TIMEOUT):
        """True once condition() holds; False when the game ends or timeout runs out first (in
        a fixed-step run, when MOST_WAIT_FRAMES frames have gone by, each look bounded by
        timeout)."""
        if not self.stepped:
            return self._wait_for_lines(condition, timeout)
        last = self.frame + MOST_WAIT_FRAMES
        while not condition():
            if self.frame >= last or not self.step(LOOK_FRAMES, timeout):
                return condition()
        return True

    def _wait_for_lines(self, condition, timeout):
        """True once condition() holds, tried again on each line of the game and each RECHECK
        seconds (for what the game does not tell, such as a test server's log); False when
        the game ends or timeout runs out first."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                if condition():
                    return True
                left = deadline - time.monotonic()
                if self.ended or left <= 0:
                    return condition()
                self._changed.wait(min(left, RECHECK))

    def send(self, command):
        try:
            self.process.stdin.write(command + "\n")
            self.process.stdin.flush()
            return True
        except (BrokenPipeError, ValueError):
            return False

    def waiting(self, frame):
        """True once a fixed-step run waits before frame (it writes nothing while it waits)."""
        marker = WAITING % frame
        with self._changed:
            return any(line == marker for line in self.lines[-WAITING_TAIL:])

    def step(self, frames, timeout=STEP_TIMEOUT):
        """Lets a fixed-step run play frames more frames (0: only waits until it waits before
        the first) and waits until it waits again: False when it ends first."""
        if frames > 0 and not self.send("step %d" % frames):
            return False
        self.frame += frames
        return self._wait_for_lines(lambda: self.waiting(self.frame), timeout)

    def tap_until(self, point, condition, timeout=STEP_TIMEOUT):
        """Taps point, again each TAP_REPEAT seconds (TAP_REPEAT_FRAMES frames in a fixed-step
        run), until condition() holds: False when it does not within timeout (MOST_WAIT_FRAMES
        frames)."""
        if self.stepped:
            last = self.frame + MOST_WAIT_FRAMES
            while not condition() and self.frame < last:
                if not self.send("tap %d %d" % point):
                    return False
                repeat = self.frame + TAP_REPEAT_FRAMES
                while not condition() and self.frame < repeat:
                    if not self.step(LOOK_FRAMES, timeout):
                        return condition()
            return condition()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            if not self.send("tap %d %d" % point):
                return False
            if self.wait(condition, min(TAP_REPEAT, max(0.0, deadline - time.monotonic()))):
                return True
        return condition()

    def steps_failure(self, name, steps):
        """Taps each (point, screens) step until the game shows its screen (a name, or a tuple
        of the names it may lead to); a step without a point only waits: the failure, or None."""
        for point, screens in steps:
            screens = screens if isinstance(screens, tuple) else (screens,)
            shown = lambda screens=screens: self.showing(*screens)  # noqa: E731
            if not (self.wait(shown) if point is None else self.tap_until(point, shown)):
                return "%s: %s is not reached (%s)" % (name, " or ".join(screens), self.state())
        return None

    def shot(self, path, timeout=STEP_TIMEOUT):
        """Has the game write the screen after its next frame into its --screenshot file and
        copies that to path: False when the game ends first."""
        self.shots += 1
        shots = self.shots
        written = lambda: self.times_logged(SHOT_WRITTEN) >= shots  # noqa: E731
        if not self.send("shot") or not self.wait(written, timeout):
            return False
        shutil.copyfile(self.screenshot, path)
        return True

    def finish(self, timeout=STEP_TIMEOUT):
        """Asks the game to quit and waits for it: its exit status and whole output."""
        self.send("quit")
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.close()
        return self.process.returncode, "\n".join(self.lines)

    def last_line(self):
        with self._changed:
            found = [line for line in self.lines if line.strip()]
        return found[-1] if found else ""

    def close(self):
        """Ends the game if it still runs (a failed run's clean-up)."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        # The output ends with the process (a browser it started may hold it a little longer).
        self._reader.join(timeout=30)
