"""The whole program in the sample crypt (headless, or in a window under --xvfb-run), played
frame by frame through --control with a fixed step and a pinned seed, so the run is the same on
every machine: the minimap shows the floors of the rooms the hero has visited. At the start only
the entry's floors show (the corridor and the pool); taps on the floor ahead walk the hero north
into the hall (through the hall's watchers when they meet it first), and the hall's floor joins
them; the door and the throne room beyond stay dark. The state lines' "map floors SHOWN of ALL"
tell it.

  Main_minimapTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN]
                      [--screenshot SHOT.tga] [--log FILE]
"""

import re
import sys

from MainTest import ATTACK_KEY, LevelRun, play, run_arguments, tap_potion

LEVEL = "data/scene/dungeon_crypt.mlx"
SEED = 7
# A window point (points of the 480 x 320 view) on the floor well ahead of the hero, who stands
# in the middle of the view with the corridor running north up the picture.
AHEAD = (240, 60)
# The crypt's floors on the map: the corridor, the pool, the hall, the door and the throne room
# (data/levels/dungeon_crypt.json); the entry holds the first two, the hall block the third.
ALL_FLOORS = 5
ENTRY_FLOORS = 2
WITH_THE_HALL = 3
# The hall block begins where the corridor ends.
HALL_Y = 400.0

# The hall's watchers meet the hero at the corridor's end and hold it there: while something
# has hurt it within the last HURT_LOOKS looks, it fights back with the attack key ("N"),
# drinking its potion ("1") once badly hurt, and walks on once nothing hurts it any more.
HURT_LOOKS = 6
# Frames within which the map shows, the hero reaches the hall and the map shows it too.
LOAD_FRAMES = 900
WALK_FRAMES = 3000
REVEAL_FRAMES = 300

STATE = re.compile(r"health (\d+)/(\d+), kills (\d+),.*hero at (-?\d+) (-?\d+).*, "
                   r"map floors (\d+) of (\d+)")


class Seen:
    """What the last state line says of the hero and the map; known is False before both
    show."""

    def __init__(self, state):
        found = STATE.search(state)
        self.known = found is not None
        self.health = self.most_health = self.kills = self.shown = self.floors = 0
        self.x = self.y = 0.0
        if found:
            self.health, self.most_health, self.kills = (int(found.group(i)) for i in (1, 2, 3))
            self.x, self.y = float(found.group(4)), float(found.group(5))
            self.shown, self.floors = int(found.group(6)), int(found.group(7))

    def __str__(self):
        return "hero at (%.0f, %.0f), map floors %d of %d" % (self.x, self.y, self.shown,
                                                              self.floors)


def walk_into_the_hall(game):
    """From a map showing the entry's floors alone, taps ahead (fighting the watchers while they
    hold the hero) until the hero stands in the hall and the map shows the hall's floor too: the
    failure, or None."""
    start = Seen(game.state())
    if (start.shown, start.floors) != (ENTRY_FLOORS, ALL_FLOORS):
        return "at the start the map shows more or less than the entry: %s" % start
    drunk = []
    seen = [start]

    def decide(_):
        now = Seen(game.state())
        if now.y > HALL_Y:
            return True
        seen.append(now)
        hurt = now.health < seen[-min(len(seen), HURT_LOOKS + 1)].health
        if now.health * 2 < now.most_health and not drunk:
            tap_potion(game)
            drunk.append(now)
        elif hurt:
            game.send("key %d" % ATTACK_KEY)
        else:
            game.send("tap %d %d" % AHEAD)
        return None

    failure, _ = play(game, WALK_FRAMES, decide)
    if failure:
        return "the hero did not walk into the hall: %s" % failure
    failure, _ = play(game, REVEAL_FRAMES,
                      lambda _: Seen(game.state()).shown == WITH_THE_HALL or None)
    if failure:
        return "in the hall the map does not show the hall's floor too: %s" % failure
    return None


def main(argv=None):
    args = run_arguments(__doc__, window=True, driven=True).parse_args(argv)
    with LevelRun(args, LEVEL, ["--seed", str(SEED)]) as level:
        game = level.game
        # The map shows its floors once its camera has come down over the hero.
        failure, _ = play(game, LOAD_FRAMES, lambda _: Seen(game.state()).shown > 0 or None)
        failure = failure and "the crypt did not run with its minimap: " + failure
        start = Seen(game.state())
        failure = failure or walk_into_the_hall(game)
        end = Seen(game.state())
        code, output, _ = level.finish()
    if failure is None and code != 0:
        failure = "the game failed (%d)" % code
    if failure:
        print(failure, file=sys.stderr)
        print(output[-4000:] if output else "", file=sys.stderr)
        return 1
    print("at the start: %s" % start)
    print("in the hall: %s" % end)
    return 0


if __name__ == "__main__":
    sys.exit(main())
