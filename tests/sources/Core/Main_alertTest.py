"""The whole program shows a push notification that arrives while it runs as a player sees it,
driven through --control: at the main menu the notification of the --launch-payload file
arrives ("notify"); a dialog over the menu shows its title, its text and the buttons "Cancel"
and "Play"; a tap beside the dialog reaches neither it nor the menu below, and "Cancel" closes
it. The run plays in fixed steps.

  Main_alertTest.py --program CRAGFALL --data BUNDLE
"""

import json
import os
import sys
import tempfile

from controlled_game import MAIN_MENU
from MainTest import FIRST_FLAG, driven_run, read_tga, run_arguments

LANGUAGES = "menu_language"
# Window points of the 480 x 320 view: the dialog's middle, its buttons and a point beside it.
DIALOG = (180, 100, 300, 130)
CANCEL_BUTTON = (170, 220)
BESIDE = (30, 300)
PANEL = (24, 32, 56)
WHITE = (255, 255, 255)
PAYLOAD = {"remoteNotification": {"type": "play", "fromQGI": 22347, "username": "dee",
                                  "aps": {"alert": {"body": "Dee calls you to the crypt"}}}}


def pixels(shot, x0, y0, x1, y1):
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    return [rows[y][x] for y in range(int(y0 * sy), int(y1 * sy))
            for x in range(int(x0 * sx), int(x1 * sx))]


def dialog_shown(shot):
    """The dialog's panel fills its middle, its text in white."""
    middle = pixels(shot, *DIALOG)
    return (sum(1 for p in middle if p == PANEL) > len(middle) // 2
            and WHITE in pixels(shot, 100, 75, 380, 200))


def drive(game, work, _):
    """The notification's dialog over the main menu and the taps on it: the failure, or None."""
    seen = os.path.join(work, "seen.tga")
    failure = game.steps_failure("start", [(None, (LANGUAGES, MAIN_MENU)),
                                           (FIRST_FLAG, MAIN_MENU)])
    if failure is None and (not game.shot(seen) or dialog_shown(seen)):
        return "a dialog shows before the notification"
    if failure is None and not (game.send("notify") and game.step(3) and game.shot(seen)
                                and dialog_shown(seen)):
        return "the notification shows no dialog"
    if failure is None:
        menu = game.state()
        if not (game.send("tap %d %d" % BESIDE) and game.step(30) and game.shot(seen)
                and dialog_shown(seen) and game.state() == menu):
            return "a tap beside the dialog closes it or reaches the menu"
        if not (game.send("tap %d %d" % CANCEL_BUTTON) and game.step(3) and game.shot(seen)
                and not dialog_shown(seen) and game.showing(MAIN_MENU)):
            return "Cancel does not close the dialog"
    return failure


def main():
    args = run_arguments(__doc__).parse_args()
    with tempfile.TemporaryDirectory() as folder:
        payload = os.path.join(folder, "payload.json")
        with open(payload, "w", encoding="utf-8") as out:
            json.dump(PAYLOAD, out)
        return driven_run("Main_alertTest", args, ["--launch-payload", payload], drive)


if __name__ == "__main__":
    sys.exit(main())
