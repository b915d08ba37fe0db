"""A new game played as a player plays it, one run per class, through the whole program: seeded,
on a fixed step and driven frame by frame through --control from the first menu. "New hero"
makes a hero of the class, named through the name entry, which starts in the outskirts at the
road gate. The goblin by the gate comes at the hero, who fights it with the class's own weapon
while the HUD's interact button is held (the knight's sword in melee, no projectile of the hero's
in flight; the rogue's bow and the mage's staff shoot from where the hero stands, its
projectiles in flight, the rogue's arrows seen on pictures of the fight lying along their
flight) until it dies, within the same bound of frames for every class; the hero
walks onto the item it dropped and picks it up, then to a point tapped up the screen, away
from the fallen goblin. The HUD's joystick is held right, up, left, down
and down to the right in turn, then the keypad's keys up to the left, right, up, left and down:
the hero walks that way on the screen (the ground moves the other way beneath it) and stands
once the stick or the keys are let go. A key let go while the character menu is open, and a
walk to a tapped point once it is reached, leave the hero standing too. Held toward the gate
floor's west edge, the hero stops there, on the ground; a tap on the void beyond that edge,
north of him, walks him along the edge to the floor's point nearest to it, where he stands on the
ground. Then the hero walks north into the fields
toward the skeleton brute, stands and falls to it: the screen fades to black, and the hero rises
at the gate with full health, the level seen again.

What the player sees is checked on the state lines (the hero's health, kills, bag, weapon and
place, its projectiles in flight, the fade) and on pictures taken along the way ("shot"): the
hero's own colour in the middle third of the screen while it fights and walks and after it has
risen, a dark screen while the fade covers the level, and no fire of the fight left burning.

  Main_playThroughTest.py --program CRAGFALL --data BUNDLE --case CLASS [--out-dir DIR]
                          [--log FILE]
"""

import collections
import math
import os
import re
import shutil
import sys
import tempfile

from controlled_game import ControlledGame
from MainTest import (BACK_BUTTON, BAG_SHEET, CHARACTER_MENU_BUTTON, FIXED_STEP, HERO_PT,
                      MOST_FRAMES, STEP_FRAMES, gate_goblin_items, ground_shift, hero, in_level,
                      new_hero_failure, play, program_command, program_environment, read_tga,
                      run_arguments, tap_toward)
from menu_movie import tap_point

NAME = "Tess"
# Where the hero starts (the outskirts' entry point 0) and where it rises, this near it; the
# skeleton brute's post in the fields (data/levels/cragfall_outskirts.json).
GATE = (0.0, 0.0)
NEAR_GATE = 80.0
BRUTE = (300.0, 1200.0)
# A shooter looses its projectiles from where it stands: it stays this near the gate.
SHOOTER_REACH = 100.0
# Frames within which the goblin dies (every class alike, its attack held from the start), its
# item is picked up, the brute is reached, the hero falls and rises.
FIGHT_FRAMES = 900
PICK_UP_FRAMES = 900
WALK_FRAMES = 1500
FALL_FRAMES = 1500
RISE_FRAMES = 600
# Frames between two pictures while the hero walks.
SHOT_FRAMES = 60
# The HUD's interact button and the middle of its joystick (points of the 480 x 320 view), and
# how far the finger holds the stick from it; the keypad's keys of the screen's four ways.
INTERACT = tap_point("cfhud", "menu_HUD_0", "HUDelements", "controls", "controls",
                     "btn_interact")
STICK = tap_point("cfhud", "menu_HUD_0", "HUDelements", "controls", "controls", "Joystick")
STICK_REACH = 30
KEYS = {(1, 0): 138, (0, -1): 135, (-1, 0): 137, (0, 1): 136}
# Each way the hero is steered, on the screen (x right, y down), with the stick or the keypad, in
# an order that keeps it near where it started (and the ground's things it is seen moving over).
STEERS = (("right", (1, 0), "stick"), ("up", (0, -1), "stick"), ("left", (-1, 0), "stick"),
          ("down", (0, 1), "stick"), ("down-right", (1, 1), "stick"),
          ("up-left", (-1, -1), "keys"), ("right", (1, 0), "keys"), ("up", (0, -1), "keys"),
          ("left", (-1, 0), "keys"), ("down", (0, 1), "keys"))
# Frames the stick or the keys are held each time, then those the hero is given to stop and those
# it must then stand still; how far the hero must have walked on the screen and how far from the
# way it was steered.
STEER_FRAMES = 25
STOP_FRAMES = 10
STAND_FRAMES = 15
LEAST_STEER_PX = 24.0
MOST_STEER_ANGLE = math.radians(50.0)
# A tap on the floor this far from the hero (points, x right and y down: up the screen) walks
# it there within these frames and at least this far (floor units): away from the fallen goblin,
# which the steering then sees on the ground below the hero, turning less toward it as it walks
# the farther it lies.
TAP_AHEAD_PT = (0, -60)
WALK_TO_TAP_FRAMES = 150
LEAST_TAP_WALK = 10.0
# The gate floor's west edge (data/levels/cragfall_outskirts.json's floors): held toward it, the
# hero stands still this near it (sliding along it as far as its corner) within these frames,
# once it has not moved for this many; the ground's
# share of the middle third of the picture there (the void fills the rest; at the corner three
# quarters of it), and how near a
# pixel's colour must be to the ground's.
WEST_EDGE_X = -800.0
EDGE_REACH = 20.0
EDGE_FRAMES = 600
EDGE_STAND_FRAMES = 10
LEAST_GROUND_SHARE = 0.1
GROUND_TOLERANCE = 12
# A tap on the void west of the edge and up the screen from the hero at its corner (points; clear
# of the HUD): he walks north along the edge at least this far (floor units) within these frames,
# and stands inside the floor with the ground around and below him (its share of the middle
# third of the picture, and of the pixels just below his feet).
VOID_TAP_PT = (150, 60)
LEAST_VOID_WALK = 100.0
VOID_WALK_FRAMES = 300
LEAST_GROUND_BESIDE_EDGE = 0.3
FEET_GAP_PX = 4
FEET_ROWS_PX = 6
LEAST_GROUND_BELOW_FEET = 0.8
FADING = ", fading to black"
FLYING = re.compile(r", the hero's (\d+)")
# A picture is dark when few of its pixels are brighter than DARK; the level is seen when many
# are.
DARK = 24
SEEN_SHARE = 0.25
DARK_SHARE = 0.05
# The hero's pixels in the middle third of a picture: fewer means it is not there.
LEAST_PIXELS = 600
# Fire's orange (a fireball's burst) covering more of a picture than this long after the fight
# is fire that never went out (an item on the ground shows a little of that colour).
MOST_FIRE = 1000


def steel(pixel):
    """The knight's steel grey, lit or shaded: blue above red, unlike the brown ground and the
    bone-white skeletons."""
    r, g, b = pixel
    return r > 90 and abs(r - g) < 25 and 5 < b - r < 60


def leather(pixel):
    """The rogue's leather green."""
    r, g, b = pixel
    return g > 80 and g > 1.6 * r and g > 1.6 * b


def robe(pixel):
    """The mage's robe purple."""
    r, g, b = pixel
    return b > 80 and r > g + 30 and b > g + 50


def arrow_wood(pixel):
    """An arrow's pale wood."""
    r, g, b = pixel
    return r > 200 and 180 < g < 225 and 110 < b < 170 and r - b > 60


# Each class: its row, the weapon it starts with, how that weapon attacks, whether it shoots,
# the colour of its body on the screen, the seed of its run, and the colour of its projectiles
# that the pictures of the fight look for (None: not looked for).
CLASSES = {
    "knight": ("KnightPlayerBase", "Sword_Rusty", "melee reach 40", False, steel, 3, None),
    "rogue": ("RoguePlayerBase", "Bow_Short", "ranged 512 5120 0", True, leather, 3, arrow_wood),
    "mage": ("MagePlayerBase", "Staff_Oak", "ranged 512 3840 1", True, robe, 3, None),
}
# Pictures of the fight each taken once the hero has loosed a projectile: at least this many must
# show it lying along its flight, with this many of its pixels at least, of at most this many.
LEAST_FLIGHT_PICTURES = 3
LEAST_PROJECTILE_PIXELS = 40
MOST_FLIGHT_PICTURES = 16
# The HUD's parts of a picture, where no projectile is looked for (the bars and the minimap, the
# buttons on the right, the joystick; left, top, right, bottom pixels).
HUD = ((0, 0, 620, 215), (720, 0, 940, 225), (580, 225, 960, 580), (40, 400, 225, 580))


def flying(state):
    found = FLYING.search(state)
    return int(found.group(1)) if found else 0


def hero_pixels(path, body):
    """The pixels of body's colour in the middle third of the picture."""
    width, height, rows = read_tga(path)
    return sum(1 for y in range(height // 3, 2 * height // 3)
               for x in range(width // 3, 2 * width // 3) if body(rows[y][x]))


def ground_share(path, ground):
    """The share of the middle third of the picture in the colour ground."""
    width, height, rows = read_tga(path)
    middle = [rows[y][x] for y in range(height // 3, 2 * height // 3)
              for x in range(width // 3, 2 * width // 3)]
    near = sum(1 for p in middle
               if max(abs(a - b) for a, b in zip(p, ground)) <= GROUND_TOLERANCE)
    return near / max(len(middle), 1)


def ground_below_feet(path, body, ground):
    """The share of the pixels just below the hero's feet (the lowest pixels of body's colour in
    the middle third of the picture) in the colour ground; 0 when the hero is not seen."""
    width, height, rows = read_tga(path)
    seen = [(x, y) for y in range(height // 3, 2 * height // 3)
            for x in range(width // 3, 2 * width // 3) if body(rows[y][x])]
    if not seen:
        return 0.0
    feet = max(y for _, y in seen)
    columns = sorted({x for x, y in seen if y >= feet - FEET_ROWS_PX})
    below = [rows[y][x] for x in columns
             for y in range(feet + FEET_GAP_PX, min(feet + FEET_GAP_PX + FEET_ROWS_PX, height))]
    near = sum(1 for p in below if max(abs(a - b) for a, b in zip(p, ground)) <= GROUND_TOLERANCE)
    return near / max(len(below), 1)


def commonest(path):
    """The colour most of a picture shows (the ground, in a level's picture)."""
    _, _, rows = read_tga(path)
    return collections.Counter(p for row in rows[::8] for p in row[::8]).most_common(1)[0][0]


def fire(pixel):
    r, g, b = pixel
    return r > 200 and 60 < g < 170 and b < 70


def bright_share(path):
    """The share of a picture's pixels brighter than DARK."""
    _, _, rows = read_tga(path)
    pixels = [p for row in rows for p in row]
    return sum(1 for p in pixels if max(p) > DARK) / max(len(pixels), 1)


class PlayThrough:
    """One class's run: the game, its pictures and what was seen along the way."""

    def __init__(self, args, name, saves):
        (self.row, self.weapon, self.attack, self.shoots, self.body, seed,
         self.projectile) = CLASSES[name]
        self.name = name
        self.out_dir = args.out_dir
        self.shot_path = os.path.join(self.out_dir, "play_%s.tga" % name)
        self.shots = 0
        self.most_flying = 0
        self.farthest = 0.0
        self.fight_frames = 0
        self.steered = []
        # (width, height) pixels of the projectile on each picture of the fight that shows it,
        # the pictures taken, the frame of the last.
        self.flights = []
        self.flight_pictures = 0
        self.last_flying = 0
        # The ground's colour (from the first picture of the steering) and where the hero stood
        # at the edge, with the ground's share of the picture there.
        self.ground = None
        self.edge = None
        self.void_tap = None
        command = program_command(args, saves, MOST_FRAMES,
                                  FIXED_STEP + ["--seed", str(seed),
                                                "--screenshot", self.shot_path])
        self.game = ControlledGame(command, env=program_environment(), log_path=args.log)

    def shot(self, what):
        """The picture of the next frame, kept as play_CLASS_N_WHAT.tga: its path, or None when
        the game ended."""
        if not self.game.send("shot") or not self.game.step(1):
            return None
        self.shots += 1
        kept = os.path.join(self.out_dir, "play_%s_%d_%s.tga" % (self.name, self.shots, what))
        shutil.copyfile(self.shot_path, kept)
        return kept

    def hero_seen(self, what):
        """A picture shows the hero in the middle third of the screen: the failure, or None."""
        path = self.shot(what)
        if path is None:
            return "the game ended before the picture %s" % what
        count = hero_pixels(path, self.body)
        if count < LEAST_PIXELS:
            return "%s: the hero is not in the middle third of the screen (%d of its pixels " \
                   "there, %s)" % (what, count, path)
        return None

    def fight(self):
        """Holds the HUD's interact button until the goblin dies, the first picture once the hero
        is hurt: the failure, or None."""
        start = hero(self.game)
        first = self.game.frame
        pictured = []

        def decide(now):
            self.most_flying = max(self.most_flying, flying(self.game.state()))
            self.farthest = max(self.farthest, now.distance(GATE))
            if now.kills >= 1:
                return True
            if now.health < start.health and not pictured:
                pictured.append(self.hero_seen("fighting") or "")
            # A projectile just loosed is pictured while it is still near the hero (one that
            # misses flies on, out of the picture).
            now_flying = flying(self.game.state())
            if self.projectile and now_flying > self.last_flying and \
                    self.flight_pictures < MOST_FLIGHT_PICTURES and \
                    len(self.lying_flights()) < LEAST_FLIGHT_PICTURES:
                self.picture_flight()
            self.last_flying = now_flying
            return None

        self.game.send("hold %d %d %d %d" % (INTERACT + INTERACT))
        failure, _ = play(self.game, FIGHT_FRAMES, decide)
        self.game.send("lift")
        self.fight_frames = self.game.frame - first
        return failure or (pictured[0] if pictured else None)

    def lying_flights(self):
        """The projectiles seen lying along their flight toward the goblin, which comes from
        the hero's left: wider than they stand tall."""
        return [(w, h) for w, h in self.flights if w > h]

    def picture_flight(self):
        """Pictures the fight with the hero's projectile in flight and keeps the size of what of
        its colour the picture shows outside the HUD."""
        self.flight_pictures += 1
        path = self.shot("flying")
        if path is None:
            return
        width, height, rows = read_tga(path)
        seen = [(x, y) for y in range(height) for x in range(width)
                if self.projectile(rows[y][x]) and
                not any(x0 <= x < x1 and y0 <= y < y1 for x0, y0, x1, y1 in HUD)]
        if len(seen) >= LEAST_PROJECTILE_PIXELS:
            xs, ys = [x for x, _ in seen], [y for _, y in seen]
            self.flights.append((max(xs) - min(xs) + 1, max(ys) - min(ys) + 1))

    def pick_up(self):
        """Walks onto the goblin's item until it is in the bag: the failure, or None."""
        items = gate_goblin_items(self.game)
        if not items:
            return "the goblin dropped no item"
        item, spot = items[0]
        carried = hero(self.game).items.count(item)

        def decide(now):
            if now.items.count(item) > carried:
                return True
            tap_toward(self.game, now, spot)
            return None

        failure, _ = play(self.game, PICK_UP_FRAMES, decide)
        return failure and "%s at %.0f %.0f is not picked up: %s" % ((item,) + spot + (failure,))

    def hold(self, way, how):
        """Starts steering the hero on the screen's way (x, y) with how ("stick" or "keys"), and
        the commands that let go: the commands, or None when the game ended."""
        sx, sy = way
        if how == "stick":
            reach = STICK_REACH / math.hypot(sx, sy)
            to = (round(STICK[0] + sx * reach), round(STICK[1] + sy * reach))
            return self.game.send("hold %d %d %d %d" % (STICK + to)) and ["lift"]
        keys = [KEYS[part] for part in ((sx, 0), (0, sy)) if part != (0, 0)]
        if not all(self.game.send("press %d" % key) for key in keys):
            return None
        return ["release %d" % key for key in keys]

    def stands(self, what):
        """Gives the hero STOP_FRAMES to stop, then sees it stand still for STAND_FRAMES: the
        failure, or None."""
        if not self.game.step(STOP_FRAMES):
            return "the game ended after %s" % what
        stopped = hero(self.game)
        if not self.game.step(STAND_FRAMES):
            return "the game ended after %s" % what
        if hero(self.game).distance((stopped.x, stopped.y)) > 0.0:
            return "after %s the hero walks on by himself from %.0f %.0f (%s)" % (
                what, stopped.x, stopped.y, self.game.state())
        return None

    def steer(self):
        """Steers the hero each way of STEERS, a picture before and after each, and lets go: the
        hero walks that way on the screen and then stands: the failure, or None."""
        for way, (sx, sy), how in STEERS:
            what = "%s held %s" % (how, way)
            before = self.shot("before_%s_%s" % (how, way))
            if before is not None and self.ground is None:
                self.ground = commonest(before)
            start = hero(self.game)
            releases = self.hold((sx, sy), how) if before is not None else None
            if releases is None or not self.game.step(STEER_FRAMES):
                return "the game ended while the %s" % what
            after = self.shot("steered_%s_%s" % (how, way))
            if after is None or not all(self.game.send(release) for release in releases):
                return "the game ended when the %s was let go" % what
            failure = self.stands("the %s was let go" % what)
            if failure:
                return failure
            shift = ground_shift(before, after)
            if shift is None:
                return "%s: the ground shows too little to tell how it moved (%s, %s)" % (
                    what, before, after)
            # The camera keeps the hero in the middle: the ground moves the other way.
            moved = (-shift[0], -shift[1])
            length = math.hypot(*moved)
            off = abs(math.atan2(moved[0] * sy - moved[1] * sx, moved[0] * sx + moved[1] * sy))
            if length < LEAST_STEER_PX or off > MOST_STEER_ANGLE:
                now = hero(self.game)
                return "the %s walked the hero %d %d pixels on the screen (from %.0f %.0f to " \
                       "%.0f %.0f on the floor; %s, %s)" % (what, moved[0], moved[1], start.x,
                                                           start.y, now.x, now.y, before, after)
            self.steered.append("%s %s %d %d" % (how, way, moved[0], moved[1]))
        return None

    def walk_into_menu(self):
        """Walks the hero with a direction key, opens the character menu from the HUD's button,
        lets the key go there and closes the menu: the hero stands: the failure, or None."""
        game = self.game
        if not game.send("press %d" % KEYS[(1, 0)]) or not game.step(STOP_FRAMES):
            return "the game ended while the key was held"
        if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: game.showing(BAG_SHEET)):
            return "the HUD's button does not open the character menu (%s)" % game.state()
        game.send("release %d" % KEYS[(1, 0)])
        if not game.tap_until(BACK_BUTTON, lambda: in_level(game)):
            return "the back button does not close the character menu (%s)" % game.state()
        return self.stands("a key let go in the character menu")

    def walk_to_tap(self):
        """Taps the floor ahead of the hero, up the screen: it walks there and stands once it has
        arrived: the failure, or None."""
        start = hero(self.game)
        self.game.send("tap %d %d" % (HERO_PT[0] + TAP_AHEAD_PT[0], HERO_PT[1] + TAP_AHEAD_PT[1]))
        last = self.game.frame + WALK_TO_TAP_FRAMES
        while True:
            before = hero(self.game)
            if not self.game.step(STEP_FRAMES):
                return "the game ended while the hero walked to the tap"
            if hero(self.game).distance((before.x, before.y)) == 0.0:
                break
            if self.game.frame >= last:
                return "the hero walked %d frames on toward the tap (%s)" % (
                    WALK_TO_TAP_FRAMES, self.game.state())
        if hero(self.game).distance((start.x, start.y)) < LEAST_TAP_WALK:
            return "a tap on the floor ahead walked the hero only from %.0f %.0f to %s" % (
                start.x, start.y, self.game.state())
        return self.stands("the hero reached the tapped point")

    def walk_to_edge(self):
        """Holds the key to the left until the hero stands still at the gate floor's west edge
        (having slid along it, as far as its corner): it stays on the floor, the ground in view
        around it: the failure, or None."""
        game = self.game
        if not game.send("press %d" % KEYS[(-1, 0)]):
            return "the game ended before the walk to the edge"
        last = game.frame + EDGE_FRAMES
        stood = 0
        while stood < EDGE_STAND_FRAMES and game.frame < last:
            before = hero(game)
            if not game.step(STEP_FRAMES):
                return "the game ended while the hero walked to the edge"
            stood = stood + STEP_FRAMES if hero(game).distance((before.x, before.y)) == 0.0 \
                else 0
        game.send("release %d" % KEYS[(-1, 0)])
        at = hero(game)
        if stood < EDGE_STAND_FRAMES:
            return "held toward the gate floor's west edge for %d frames, the hero never stops " \
                   "(at %.0f %.0f)" % (EDGE_FRAMES, at.x, at.y)
        failure = self.stands("the key held toward the edge was let go")
        if failure:
            return failure
        if abs(at.x - WEST_EDGE_X) > EDGE_REACH:
            return "held toward the gate floor's west edge (x %.0f), the hero stopped at %.0f " \
                   "%.0f" % (WEST_EDGE_X, at.x, at.y)
        path = self.shot("edge")
        if path is None:
            return "the game ended at the edge"
        share = ground_share(path, self.ground)
        if share < LEAST_GROUND_SHARE:
            return "at the edge the hero stands in the void: %.0f%% of the middle third is " \
                   "ground (%s)" % (100 * share, path)
        self.edge = (at.x, at.y, share)
        return None

    def walk_to_void_tap(self):
        """Taps the void beyond the gate floor's west edge, up the screen from the hero at its
        corner: he walks north along the edge, stops inside the floor and stands on the ground:
        the failure, or None."""
        game = self.game
        start = hero(game)
        game.send("tap %d %d" % VOID_TAP_PT)
        last = game.frame + VOID_WALK_FRAMES
        while True:
            before = hero(game)
            if not game.step(STEP_FRAMES):
                return "the game ended while the hero walked toward the tap on the void"
            now = hero(game)
            if now.distance((before.x, before.y)) == 0.0 and \
                    now.distance((start.x, start.y)) >= LEAST_VOID_WALK:
                break
            if game.frame >= last:
                return "a tap on the void beside the floor walked the hero from %.0f %.0f only " \
                       "to %.0f %.0f in %d frames" % (start.x, start.y, now.x, now.y,
                                                      VOID_WALK_FRAMES)
        failure = self.stands("the hero reached the floor's point nearest to the tap")
        if failure:
            return failure
        at = hero(game)
        if at.x < WEST_EDGE_X or at.y <= start.y:
            return "a tap on the void north-west of the hero walked him from %.0f %.0f to " \
                   "%.0f %.0f, not north along the edge on the floor" % (start.x, start.y, at.x,
                                                                        at.y)
        path = self.shot("void_tap")
        if path is None:
            return "the game ended after the tap on the void"
        share = ground_share(path, self.ground)
        below = ground_below_feet(path, self.body, self.ground)
        if share < LEAST_GROUND_BESIDE_EDGE or below < LEAST_GROUND_BELOW_FEET:
            return "after a tap on the void the hero stands at %.0f %.0f with %.0f%% of the " \
                   "middle third ground and %.0f%% ground below his feet (%s)" % (
                       at.x, at.y, 100 * share, 100 * below, path)
        self.void_tap = (at.x, at.y, share, below)
        return None

    def walk_and_fall(self):
        """Walks toward the brute, a picture every SHOT_FRAMES frames, until the brute hurts the
        hero; then stands until the hero has fallen: (failure, the fallen hero)."""
        last = [self.game.frame]
        seen = []
        start = hero(self.game)

        def walk(now):
            if now.health < start.health:
                return True
            if self.game.frame - last[0] >= SHOT_FRAMES:
                last[0] = self.game.frame
                seen.append(self.hero_seen("walking"))
                if seen[-1]:
                    return seen[-1]
            tap_toward(self.game, now, BRUTE)
            return None

        failure, answer = play(self.game, WALK_FRAMES, walk)
        if failure or answer is not True:
            return failure or answer, None
        if not seen:
            return "no picture was taken while the hero walked", None
        last = self.game.frame + FALL_FRAMES
        while hero(self.game).health > 0 and self.game.frame < last:
            if not self.game.step(STEP_FRAMES):
                return "the game ended (%s)" % self.game.last_line(), None
        fallen = hero(self.game)
        if fallen.health > 0:
            return "the brute did not fell the hero in %d frames (%s)" % (
                FALL_FRAMES, self.game.state()), None
        return None, fallen

    def rise(self):
        """Waits for the fade and pictures it, then for the hero to rise, and pictures the
        level: (failure, the risen hero)."""
        game = self.game
        if not game.wait(lambda: FADING in game.state()):
            return "the screen does not fade over the fallen hero (%s)" % game.state(), None
        if not hero(game).dead:
            return "the screen fades over a hero not in its death state (%s)" % (
                game.state()), None
        # The fade darkens the screen over a few frames.
        failure, _ = play_dead(game, RISE_FRAMES, lambda: bright_share(self.shot("fading"))
                               < DARK_SHARE)
        if failure:
            return "the fade does not darken the screen: %s" % failure, None
        risen = [None]

        def up():
            now = hero(game)
            if now.health > 0 and FADING not in game.state():
                risen[0] = now
                return True
            return False

        if not game.wait(up):
            return "the fallen hero does not rise (%s)" % game.state(), None
        # The level shows again behind the lifted fade within a few frames.
        failure, _ = play_dead(game, RISE_FRAMES, lambda: bright_share(self.shot("risen"))
                               >= SEEN_SHARE)
        if failure:
            return "the level is not seen again after the rise: %s" % failure, None
        failure = self.hero_seen("risen")
        if failure is None:
            _, _, rows = read_tga(self.shot_path)
            burning = sum(1 for row in rows for pixel in row if fire(pixel))
            if burning > MOST_FIRE:
                failure = "risen: the fight's fire still burns (%d pixels, %s)" % (
                    burning, self.shot_path)
        return failure, risen[0]


def play_dead(game, frames, condition):
    """Steps the game a few frames at a time, whatever the hero's health, until condition()
    holds: (failure, None) when frames run out first."""
    last = game.frame + frames
    while not condition():
        if game.frame >= last or not game.step(STEP_FRAMES):
            return "%d frames were not enough (%s)" % (frames, game.state()), None
    return None, True


def run(args, name):
    """The play-through of class name: the failure, or None."""
    with tempfile.TemporaryDirectory() as saves:
        play_through = PlayThrough(args, name, saves)
        game = play_through.game
        fallen = risen = start = None
        try:
            failure = new_hero_failure(game, play_through.row, NAME)
            start = hero(game)
            if failure is None and (start.weapon, start.attack) != (play_through.weapon, play_through.attack):
                failure = "the %s starts with %s (%s), not %s (%s)" % (
                    name, start.weapon, start.attack, play_through.weapon, play_through.attack)
            if failure is None and start.distance(GATE) > NEAR_GATE:
                failure = "the new hero starts at %.0f %.0f, not at the gate" % (start.x, start.y)
            failure = failure or play_through.fight() or play_through.pick_up() or \
                play_through.stands("the item was picked up") or play_through.walk_to_tap() or \
                play_through.steer() or \
                play_through.walk_into_menu() or play_through.walk_to_edge() or \
                play_through.walk_to_void_tap()
            if failure is None:
                failure, fallen = play_through.walk_and_fall()
            if failure is None:
                failure, risen = play_through.rise()
            code, output = game.finish()
        finally:
            game.close()
    if failure is None and code != 0:
        failure = "the game failed (%d)" % code
    if failure is None and play_through.shoots and play_through.most_flying == 0:
        failure = "the %s killed the goblin without a projectile of its own in flight" % name
    if failure is None and play_through.shoots and play_through.farthest > SHOOTER_REACH:
        failure = "the %s walked %.0f units from where it shoots" % (name, play_through.farthest)
    if failure is None and play_through.projectile and \
            len(play_through.lying_flights()) < LEAST_FLIGHT_PICTURES:
        failure = "the %s's projectiles in flight are not seen on %d pictures, lying along " \
                  "their flight (width and height of each seen: %s; %d pictures)" % (
                      name, LEAST_FLIGHT_PICTURES, play_through.flights,
                      play_through.flight_pictures)
    if failure is None and not play_through.shoots and play_through.most_flying != 0:
        failure = "a projectile of the %s's flew for its sword" % name
    if failure is None and (risen.health != risen.most_health or risen.distance(GATE) >
                            NEAR_GATE):
        failure = "the hero rose with %d of %d health at %.0f %.0f, not whole at the gate" % (
            risen.health, risen.most_health, risen.x, risen.y)
    if failure:
        return failure + "\n" + (output[-3000:] if output else "")
    end = hero(game)
    print("%s: %s; killed the goblin in %d frames (at most %d projectiles of its own in flight, "
          "seen %s), bag %s; steered (pixels) %s; stood at the edge at %.0f %.0f (%.0f%% "
          "ground around); walked to a tap on the void as far as %.0f %.0f (%.0f%% ground "
          "around, %.0f%% below the feet); fell at %.0f %.0f, rose at %.0f %.0f with "
          "%d/%d health; %d pictures" % (
              name, start.attack, play_through.fight_frames, play_through.most_flying,
              play_through.flights, " ".join(end.items), ", ".join(play_through.steered),
              play_through.edge[0], play_through.edge[1], 100 * play_through.edge[2],
              play_through.void_tap[0], play_through.void_tap[1], 100 * play_through.void_tap[2],
              100 * play_through.void_tap[3],
              fallen.x, fallen.y, risen.x, risen.y, risen.health, risen.most_health,
              play_through.shots))
    return None


def main(argv=None):
    parser = run_arguments(__doc__)
    parser.add_argument("--case", required=True, choices=sorted(CLASSES))
    parser.add_argument("--out-dir", type=os.path.abspath,
                        help="where the pictures are kept (default: a temporary folder)")
    parser.add_argument("--log", help="where the game's whole output is written as it comes")
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        args.out_dir = args.out_dir or temp
        os.makedirs(args.out_dir, exist_ok=True)
        failure = run(args, args.case)
    if failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
