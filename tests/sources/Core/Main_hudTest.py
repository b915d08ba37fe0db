"""The whole program, headless in fixed steps, driven only by taps and drags at the places the HUD
movie draws (found from data/menus/cfhud.json): a new knight from the first menu in the
outskirts, with a music folder the test writes. One run goes through a table of the HUD's
elements, each tapped where the movie draws it and checked by what the screen and the state line
show:

- no walk: a tap on each of the HUD's buttons (an empty skill slot, the fairy, the music player,
  and in the cases below the skill, the spell and the potion) never walks the hero, while the
  floor still takes the next tap;
- skill: the left skill button uses the skill of slot 0 (the keypad's 7) and then shows its
  cool-down, and the left button names that skill while the middle one (slot 1, empty) names
  none;
- fairy: the fairy's button shows the active fairy's number;
- attack: the attack button held and let go ends the attack within one swing, and the stick
  then moves the hero at once;
- potion: once the gate goblin has hurt the hero, the potion button drinks (health up, one
  potion fewer) and greys out with none left;
- foe: the attack button held fights the goblin; the HUD shows its health in percent beside its
  bar, and it dies;
- drop: an item the goblin drops shows its name over it, gone again a few seconds later;
- music: the music button opens the player's bar; its buttons play, skip on and back and pause
  the folder's songs (the player's answers tell the state and the song), its playlist button
  chooses every song shuffled, and the song's title shows.

  Main_hudTest.py --program CRAGFALL --data BUNDLE
"""

import os
import re
import sys
import tempfile

from Main_deviceMusicTest import write_song
from MainTest import driven_run, hero, new_hero_failure, play, read_tga, run_arguments
from menu_movie import VIEW_H, VIEW_W, box, tap_point

MOVIE = "cfhud"
ELEMENTS = ("menu_HUD_0", "HUDelements")
CONTROLS = ELEMENTS + ("controls", "controls")
LIST = CONTROLS + ("list",)
MUSIC = ELEMENTS + ("itunes_controls",)
BAR = MUSIC + ("itunes_bar",)
SEED = 3


def face(*names):
    """Where a finger taps a button: the middle of its face, the first thing it places."""
    return tap_point(MOVIE, *names, 1)


def face_box(*names):
    return box(MOVIE, *names, 1)


# Frames a tap is given to show what it does, and a hero's walk would show in; a floor point
# (view points) clear of the HUD.
TAP_FRAMES = 20
FLOOR = (300, 120)
# The cool-down bar of a skill button: its left end below the button's face, in twips of the
# button (tools' box ignores the bar's scale), and the bar's colour (blue).
COOL_DOWN_LEFT = (-380, -300, 220, 380)
COOL_DOWN_LOOKS = 5
# The button's skill name above the middle of its face, in twips of the button.
LABEL = (-380, 380, -120, 110)
# The attack's swing: after the button is let go the attack clip lasts at most this long, and the
# stick moves the hero within STICK_FRAMES frames.
HOLD_FRAMES = 45
SWING_FRAMES = 25
STICK_FRAMES = 6
STICK_PULL_PT = 30
# The goblin needs this long to come and hurt the hero; the fight this long at most.
HURT_FRAMES = 1500
FIGHT_FRAMES = 900
# A drop's name shows within LAND_FRAMES of the kill and is gone NAME_GONE_FRAMES later (its
# three seconds and its fading); the tooltip's panel colour (the movie's shape 17).
LAND_FRAMES = 40
NAME_GONE_FRAMES = 150
PANEL = (16, 20, 40)
# The part of the screen (view points) where the drops lie around the hero, off the minimap,
# which draws the same dark colour under its map.
DROPS_AREA = (40, 40, 360, 300)
CLIP = re.compile(r", clip (\w+)")
SONG = re.compile(r'device music: state (\d+), song "(\w*)"')
# The music folder: one playlist of two songs (tones); every song shuffled, the player's order of
# two songs starts at the second.
SONGS = {"a": 660, "b": 880}
SHUFFLED_FIRST = "b"


def shot(game, folder, name):
    """The screen after the next frame: its rows of RGB tuples and its size."""
    path = os.path.join(folder, name + ".tga")
    if not game.shot(path):
        return None
    width, height, rows = read_tga(path)
    return rows, width, height


def count_pixels(picture, twips, within):
    """The pixels of picture inside twips (x0, x1, y0, y1) for which within(pixel) holds."""
    rows, width, height = picture
    x0, x1, y0, y1 = twips
    scale_x, scale_y = width / (VIEW_W * 20), height / (VIEW_H * 20)
    return sum(1 for y in range(int(y0 * scale_y), int(y1 * scale_y))
               for x in range(int(x0 * scale_x), int(x1 * scale_x)) if within(rows[y][x]))


def of_button(names, part):
    """A box (twips) given relative to a button's middle, on the screen."""
    x0, x1, y0, y1 = face_box(*names)
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    return (cx + part[0], cx + part[1], cy + part[2], cy + part[3])


def is_blue(pixel):
    """Blue, also under the grey cover of a button that cannot be used yet."""
    return pixel[2] > pixel[0] + 25 and pixel[2] > pixel[1] + 15


def is_text(pixel):
    return min(pixel) > 170


def clip(game):
    found = CLIP.search(game.state())
    return found.group(1) if found else ""


class Run:
    """What the cases share: the game, the work folder and what earlier cases found."""

    def __init__(self, game, folder):
        self.game, self.folder = game, folder

    def tap(self, point, frames=TAP_FRAMES):
        return self.game.send("tap %d %d" % point) and self.game.step(frames)

    def stays(self, point, what):
        """A tap on point leaves the hero where he stands: the failure, or None."""
        before = hero(self.game)
        if not self.tap(point):
            return "the game ended after the tap on %s" % what
        after = hero(self.game)
        if after.distance((before.x, before.y)) > 0.0:
            return "a tap on %s walks the hero from %.0f %.0f to %.0f %.0f" % (
                what, before.x, before.y, after.x, after.y)
        return None


def no_walk(run):
    buttons = [("the empty skill slot", face(*LIST, "btn_0")),
               ("the fairy", face(*CONTROLS, "btn_faery")),
               ("the music player", tap_point(MOVIE, *MUSIC, "btn_itunes")),
               ("the music player", tap_point(MOVIE, *MUSIC, "btn_itunes"))]
    for what, point in buttons:
        failure = run.stays(point, what)
        if failure:
            return failure
    # The floor still takes the next finger.
    before = hero(run.game)
    if not run.tap(FLOOR):
        return "the game ended after the tap on the floor"
    if hero(run.game).distance((before.x, before.y)) == 0.0:
        return "after the HUD's buttons a tap on the floor does not walk the hero"
    return None


def skill(run):
    left, middle = LIST + ("btn_pre0",), LIST + ("btn_0",)
    before = shot(run.game, run.folder, "skill_before")
    failure = run.stays(face(*left), "the left skill button")
    if failure:
        return failure
    # The cool-down starts once the skill's animation is over.
    cooling = [count_pixels(before, of_button(left, COOL_DOWN_LEFT), is_blue), 0]
    for _ in range(COOL_DOWN_LOOKS):
        after = shot(run.game, run.folder, "skill_after")
        if after is None or not run.game.step(TAP_FRAMES):
            return "the game ended before the skill's pictures"
        cooling[1] = count_pixels(after, of_button(left, COOL_DOWN_LEFT), is_blue)
        if cooling[1]:
            break
    if cooling[0] != 0 or cooling[1] == 0:
        return "the left skill button's cool-down shows %d blue pixels before the tap and %d " \
               "after" % tuple(cooling)
    names = [count_pixels(after, of_button(b, LABEL), is_text) for b in (left, middle)]
    if names[0] == 0 or names[1] != 0:
        return "the left button's label has %d text pixels, the middle one's %d: slot 0's " \
               "skill is not on the left" % tuple(names)
    return run.stays(face(*CONTROLS, "btn_spell"), "the spell")


def fairy(run):
    picture = shot(run.game, run.folder, "fairy")
    label = of_button(CONTROLS + ("btn_faery",), (-300, 300, -150, 150))
    if picture is None or count_pixels(picture, label, is_text) == 0:
        return "the fairy's button shows no number"
    return None


def within(game, frames, condition):
    """Whether condition() holds within frames frames, looked at after each."""
    for _ in range(frames):
        if condition():
            return True
        if not game.step(1):
            return False
    return condition()


def attack(run):
    game = run.game
    point = face(*CONTROLS, "btn_interact")
    if not game.send("hold %d %d %d %d" % (point + point)) or not game.step(HOLD_FRAMES):
        return "the game ended while the attack button was held"
    if clip(game) != "attack":
        return "the held attack button does not attack (%s)" % game.state()
    game.send("lift")
    if not within(game, SWING_FRAMES, lambda: clip(game) != "attack"):
        return "the attack goes on %d frames after the button was let go" % SWING_FRAMES
    start = hero(game)
    stick = tap_point(MOVIE, *CONTROLS, "Joystick", "stick")
    game.send("hold %d %d %d %d" % (stick + (stick[0], stick[1] - STICK_PULL_PT)))
    moved = within(game, STICK_FRAMES, lambda: hero(game).distance((start.x, start.y)) > 0.0)
    game.send("lift")
    if not game.step(TAP_FRAMES):
        return "the game ended after the stick"
    return None if moved else "the stick does not move the hero within %d frames of the " \
                              "attack's end (%s)" % (STICK_FRAMES, game.state())


def potion(run):
    game = run.game
    failure, _ = play(game, HURT_FRAMES, lambda now: now.hurt() or None)
    if failure:
        return "the goblin does not hurt the hero: " + failure
    before = hero(game)
    failure = run.stays(face(*ELEMENTS, "HealthBars", "btn_potion"), "the potion")
    if failure:
        return failure
    after = hero(game)
    if after.potions != before.potions - 1 or after.health <= before.health:
        return "the potion button leaves health %d/%d and %d potions from %d/%d and %d" % (
            after.health, after.most_health, after.potions, before.health, before.most_health,
            before.potions)
    picture = shot(game, run.folder, "potion")
    green = lambda pixel: pixel[1] > 110 and pixel[0] < 80  # noqa: E731
    if picture is None or count_pixels(picture, face_box(*ELEMENTS, "HealthBars", "btn_potion"),
                                       green) != 0:
        return "the potion button is not greyed out with no potion left"
    return None


def foe(run):
    game = run.game
    point = face(*CONTROLS, "btn_interact")
    kills = hero(game).kills
    if not game.send("hold %d %d %d %d" % (point + point)):
        return "the game ended"
    health = ELEMENTS + ("HealthBars", "enemy", "hp_value")
    shown = 0
    for _ in range(FIGHT_FRAMES // TAP_FRAMES):
        if not game.step(TAP_FRAMES):
            return "the game ended during the fight"
        if hero(game).kills > kills:
            break
        if "enemy bar on a monster" in game.state() and not shown:
            picture = shot(game, run.folder, "foe")
            shown = picture is not None and count_pixels(picture, box(MOVIE, *health), is_text)
    game.send("lift")
    run.killed_at = game.frame
    if hero(game).kills <= kills:
        return "the held attack button does not kill the goblin (%s)" % game.state()
    return None if shown else "the fought goblin's health is not shown beside its bar"


def panel_pixels(picture):
    x0, y0, x1, y1 = DROPS_AREA
    return count_pixels(picture, (x0 * 20, x1 * 20, y0 * 20, y1 * 20),
                        lambda pixel: pixel == PANEL)


def drop(run):
    game = run.game
    if not game.step(max(0, run.killed_at + LAND_FRAMES - game.frame)):
        return "the game ended"
    landed = shot(game, run.folder, "drop_landed")
    if not game.step(NAME_GONE_FRAMES):
        return "the game ended"
    later = shot(game, run.folder, "drop_later")
    if landed is None or later is None:
        return "the game ended before the drop's pictures"
    counts = panel_pixels(landed), panel_pixels(later)
    if counts[0] == 0 or counts[1] != 0:
        return "the drops' names show %d pixels once landed and %d some seconds later" % counts
    return None


def music(run):
    game = run.game
    if not run.tap(tap_point(MOVIE, *MUSIC, "btn_itunes")):
        return "the game ended"
    played = len([line for line in game.lines if SONG.search(line)])

    def answer(step):
        found = [m.groups() for m in map(SONG.search, game.lines) if m][played:]
        return found[-1] if len(found) > step else None

    steps = [("btn_play", ("0", "a")), ("btn_next", ("0", "b")), ("btn_previous", ("0", "a")),
             ("btn_pause", ("1", "a")), ("btn_playlist", None),
             ("btn_play", ("0", SHUFFLED_FIRST))]
    answers = 0
    for button, expected in steps:
        if not run.tap(face(*BAR, button)):
            return "the game ended after %s" % button
        if expected is None:
            continue
        if not game.wait(lambda: answer(answers) is not None):
            return "the player does not answer %s" % button
        state, song = answer(answers)
        answers += 1
        if (state, song) != expected:
            return "after %s the player is in state %s with song %r, not %s %r" % (
                button, state, song, expected[0], expected[1])
    picture = shot(game, run.folder, "music")
    choice = count_pixels(picture, box(MOVIE, *BAR, "btn_playlist", "name"), is_text) \
        if picture else 0
    title = count_pixels(picture, box(MOVIE, *BAR, "title"), is_text) if picture else 0
    if not choice or not title:
        return "the player names %d pixels of its choice and %d of the song's title" % (
            choice, title)
    return None


CASES = [("no walk", no_walk), ("skill", skill), ("fairy", fairy), ("attack", attack),
         ("potion", potion), ("foe", foe), ("drop", drop), ("music", music)]


def drive(game, folder, _shot):
    failure = new_hero_failure(game, "KnightPlayerBase", "Tess")
    if failure:
        return failure
    run = Run(game, folder)
    for name, case in CASES:
        failure = case(run)
        if failure:
            return "%s: %s" % (name, failure)
        print("%s: as the HUD shows it" % name)
    return None


def main():
    args = run_arguments(__doc__).parse_args()
    with tempfile.TemporaryDirectory() as folder:
        music = os.path.join(folder, "music")
        os.makedirs(os.path.join(music, "Road"))
        for name, tone in SONGS.items():
            write_song(os.path.join(music, "Road", name + ".wav"), tone)
        os.environ["SDL_AUDIODRIVER"] = "dummy"
        return driven_run("Main_hudTest", args, ["--music-dir", music, "--seed", str(SEED)],
                          drive)


if __name__ == "__main__":
    sys.exit(main())
