"""The whole program's start-up intro, driven through --control as a player sees it: the product
intro plays over its black stand-in with its subtitle in white over a black shadow at the foot
of the screen and the skip button at the top left; a tap beside the button changes nothing, and
a tap on it ends the movie at once. The run plays in fixed steps.

  Main_introTest.py --program CRAGFALL --data BUNDLE
"""

import os
import sys

from MainTest import driven_run, read_tga, run_arguments

MOVIE = "GSInit, movie playing"
# Window points of the 480 x 320 view: the skip button's middle, and a point beside it.
SKIP_BUTTON = (50, 25)
BESIDE = (240, 160)
# Frames the intro movie plays on its own: a tap that skips ends it long before.
SKIP_FRAMES = 5
WHITE = (255, 255, 255)


def in_points(shot, x0, y0, x1, y1):
    """The pixels of the screenshot shot that lie in the window rectangle given in points."""
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    return [rows[y][x] for y in range(int(y0 * sy), int(y1 * sy))
            for x in range(int(x0 * sx), int(x1 * sx))]


def overlay_shown(shot):
    """Whether the shot shows a subtitle (white text over its black shadow, at the foot of the
    screen and nowhere else) and the skip button (lit, at the top left) over the black movie."""
    foot = in_points(shot, 10, 280, 460, 320)
    above = in_points(shot, 100, 100, 380, 270)
    button = in_points(shot, 15, 5, 85, 45)
    return (WHITE in foot and (0, 0, 0) in foot and set(above) == {(0, 0, 0)}
            and sum(1 for p in button if min(p) > 60) > len(button) // 2)


def drive(game, work, _):
    """The intro's overlay and the taps on it: the failure, or None."""
    # The first movie, the studio's logo, has neither subtitles nor the button.
    seen = os.path.join(work, "seen.tga")
    if not game.wait(lambda: game.state() == MOVIE and game.shot(seen) and overlay_shown(seen)):
        return "no subtitle and skip button over the intro (%s)" % game.state()
    if not game.send("tap %d %d" % BESIDE) or not game.step(SKIP_FRAMES) \
            or game.state() != MOVIE:
        return "a tap beside the skip button ends the movie (%s)" % game.state()
    if not game.send("tap %d %d" % SKIP_BUTTON) or not game.step(SKIP_FRAMES) \
            or game.state() == MOVIE:
        return "a tap on the skip button does not end the movie"
    return None


def main():
    return driven_run("Main_introTest", run_arguments(__doc__).parse_args(), [], drive)


if __name__ == "__main__":
    sys.exit(main())
