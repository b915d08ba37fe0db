"""The whole program, headless, in the sample village with a pinned seed, driven through
--control: the knight walks toward the goblin scout by the gate and attacks with the attack key
(drinking a potion when hurt) until it dies. Its gold goes straight to the hero, and the summary
line counts the kill and the drop picked up and shows the gold, the bag and the wielded sword;
the game tells where each drop falls (an information line a driving program reads).

Which items the goblin drops depends on how many rolls the fight drew before its death, and that
follows the machine's frame pace, so the run names what was left on the ground without
expecting a given item.

  Main_lootTest.py --program CRAGFALL --data BUNDLE [--screenshot SHOT.tga] [--log FILE]
"""

import re
import sys
import tempfile
import time

from MainTest import run_arguments, start_level

LEVEL = "data/scene/hub_village.mlx"
SEED = 2
# A screenshot needs a frame count; the driver quits long before it.
MOST_FRAMES = 100000
# Engine key codes of the keyboard's attack key ("N") and first potion key ("1").
ATTACK_KEY = 78
POTION_KEY = 49
# A potion takes a moment to show in the health; the next waits this long.
POTION_PAUSE = 3.0
# The village's camera looks low over the ground, the hero's feet at about (205, 272) of the
# 480 x 320 view: a tap on the floor left of them sends the hero toward the goblin.
WEST_TAP = (150, 272)
# The village's goblin scout stands 300 units left of the gate; the hero walks until it is
# this far left (or is hit), then waits for it where it stands.
FIGHT_X = -150.0
STEP_PAUSE = 0.5
FIGHT_TIMEOUT = 300.0

DROP = re.compile(r'item drops of "(\w+)": (\w+) falls at (-?\d+) (-?\d+)')
HERO = re.compile(r"health (\d+)/(\d+), kills (\d+), drops picked up (\d+), gold (\d+), "
                  r"potions (\d+), items ([\w ]+), main hand (\w+), hero at (-?\d+) (-?\d+)")


class Hero:
    """What the last state line says of the hero; None before the level runs."""

    def __init__(self, state):
        found = HERO.search(state)
        self.known = found is not None
        self.health = self.most_health = self.kills = self.drops = self.gold = self.potions = 0
        self.items, self.weapon, self.x, self.y = [], "", 0.0, 0.0
        if not found:
            return
        (self.health, self.most_health, self.kills, self.drops, self.gold,
         self.potions) = (int(found.group(i)) for i in range(1, 7))
        self.items = found.group(7).split()
        self.weapon = found.group(8)
        self.x, self.y = float(found.group(9)), float(found.group(10))


def hero(game):
    return Hero(game.state())


def fight(game):
    """Walks toward the goblin until it takes the hero on, then attacks and drinks a potion when
    hurt, until it dies: the failure, or None."""
    deadline = time.monotonic() + FIGHT_TIMEOUT
    engaged = False
    drunk_at = 0.0
    while time.monotonic() < deadline and not game.ended:
        now = hero(game)
        if now.kills >= 1:
            return None
        if now.health == 0:
            return "the hero died (%s)" % game.state()
        engaged = engaged or now.x <= FIGHT_X or now.health < now.most_health
        if not engaged:
            game.send("tap %d %d" % WEST_TAP)
        elif (now.health * 2 < now.most_health and now.potions > 0 and
              time.monotonic() - drunk_at > POTION_PAUSE):
            game.send("key %d" % POTION_KEY)
            drunk_at = time.monotonic()
        else:
            game.send("key %d" % ATTACK_KEY)
        game.wait(lambda: hero(game).kills >= 1, STEP_PAUSE)
    return "the goblin did not die (%s)" % game.state()


def equipment(state):
    """The items of the hero's bag but its potions (which it may drink while fighting)."""
    return sorted(item for item in state.items if not item.startswith("Potion"))


def drops(game):
    """The (dropper, item, x, y) of every drop the game announced."""
    with game._changed:
        lines = list(game.lines)
    return [(m.group(1), m.group(2), float(m.group(3)), float(m.group(4)))
            for m in map(DROP.search, lines) if m]


def main(argv=None):
    args = run_arguments(__doc__, driven=True).parse_args(argv)
    with tempfile.TemporaryDirectory() as save_dir:
        game = start_level(args, save_dir, LEVEL, MOST_FRAMES, ["--seed", str(SEED)])
        failure = None
        try:
            if not game.wait(lambda: hero(game).known):
                failure = "the village did not run (%s)" % game.state()
            start = hero(game) if failure is None else None
            failure = failure or fight(game)
            fallen = []
            if failure is None:
                # The gold of the kill is taken at once; the rest lies where the game said.
                fallen = [d for d in drops(game) if d[1] != "Gold"]
            code, output = game.finish()
        finally:
            game.close()
    summary = output.splitlines()[-1] if output else ""
    end = Hero(summary)
    if failure is None and (code != 0 or not end.known):
        failure = "the game failed (%d): %s" % (code, summary)
    if failure is None:
        if end.kills < 1 or end.gold <= start.gold or end.drops < 1:
            failure = "the kill's gold is not counted: %s" % summary
        elif equipment(end) != equipment(start) or end.weapon != "Sword_Rusty":
            failure = "the hero's bag changed without a pick-up: %s" % summary
        elif not any(d[1] == "Gold" for d in drops(game)):
            failure = "the game did not tell where the kill's gold fell"
    if failure:
        print(failure, file=sys.stderr)
        print(output[-4000:] if output else "", file=sys.stderr)
        return 1
    print("kill and loot: %s" % summary)
    print("left on the ground: %s" % (", ".join("%s at %.0f %.0f" % d[1:] for d in fallen)
                                      or "nothing"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
