"""The menus as a player uses them, through the whole program in a window, each run tapped at
fixed frames on a fixed step from a fresh save folder and judged by its last picture, its
summary line and its exit: every button shows its label, in the new language after a language
step too, and the HUD's skill slots their skills' names; a tap where a covered menu's button
shows through does nothing; with no hero "Load" and "Erase hero" say there is nothing, on one
line of the main menu's notice band (in English and French), and erasing the only hero leaves
the swamp empty; the quit's "Yes" ends the program; the sound effects' toggle shows its state
and mutes them; "Online" without an online service says so; the name entry's caret blinks
after the typed name; the options' gem follows the finger and, let go, goes back to its place,
showing in its slot when let go there; the options name the game's language and step the music
and effects volumes, which the settings keep; their portal, leaderboards and other games'
buttons say on the options' notice line why they open nothing on a machine without the pages'
hosts or a network.

  Main_menuUseTest.py --program CRAGFALL --data BUNDLE --out-dir DIR [--xvfb-run XVFB_RUN]
                      [--only INDEX...]
"""

import collections
import math
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from Main_menusTest import HERO_PLACE, SAVE_FRAMES, SWAMP_GROUND  # noqa: E402
from MainTest import FIXED_STEP, TOLERANCE, program_command, program_environment  # noqa: E402
from MainTest import read_tga, run_arguments  # noqa: E402
from controlled_game import ControlledGame  # noqa: E402
from menu_movie import MOVIE_H, MOVIE_W, box, on_face, tap_point  # noqa: E402


def menus_tap(*names):
    return tap_point("cfmenus", *names)


def options_tap(*names):
    """The options live in the shared movie, which the main menus and a level's menus both show."""
    return tap_point("cfshared", "menu_options", *names)


# Tap points (the view's points, 480 x 320) of the buttons of data/menus/cfmenus.json and, for
# the options, cfshared.json.
NEW_HERO = menus_tap("menu_MainMenu", "btn_SAVE_4")
LOAD = menus_tap("menu_MainMenu", "btn_SAVE_2")
MULTIPLAYER = menus_tap("menu_MainMenu", "btn_multiplayer")
ERASE = menus_tap("menu_MainMenu", "btn_erase")
OPTIONS = menus_tap("menu_MainMenu", "btn_options")
QUIT = menus_tap("menu_MainMenu", "btn_quit")
YES = menus_tap("menu_confirm", "btn_yes")
NEXT_LANGUAGE = options_tap("btn_next")
OPTIONS_BACK = options_tap("btn_back")
EFFECTS_TOGGLE = options_tap("option_VolumeFX", 1)
MUSIC_DOWN = options_tap("btn_music_down")
EFFECTS_UP = options_tap("btn_effects_up")
PORTAL = options_tap("btn_portal")
LEADERBOARDS = options_tap("btn_leaderboards")
PROMOTION = options_tap("btn_promotion")
ONLINE = menus_tap("menu_Multiplayer", "btn_online")
BLUETOOTH = menus_tap("menu_Multiplayer", "btn_bluetooth")
GAME_CENTER = menus_tap("menu_Multiplayer", "btn_gamecenter")
CHOOSE = menus_tap("menu_SelectClass", "btn_choose")
TYPE = menus_tap("menu_EnterName", "btn_type")
# The main menu shows from about frame 250; each tap gets TAP_GAP frames to take effect.
FIRST_TAP = 330
TAP_GAP = 45
SUMMARY = re.compile(r"window run: (\d+) frames, \d+ ms, state (.*)")
# Frames a run that ends itself is given beyond its taps.
SPARE_FRAMES = 100
# Colours of data/menus/cfmenus.json: a plate's label and face, the light labels of the
# dialogs, the confirm's answers, the options' buttons and background, the notice line.
PLATE_INK, PLATE = (48, 28, 18), (214, 190, 140)
LIGHT = (240, 240, 230)
YES_FACE, NO_FACE = (40, 150, 60), (170, 40, 40)
BUTTON_FACE, OPTIONS_FACE = (70, 90, 150), (30, 50, 40)
NOTICE = (250, 236, 190)
# The sound effects' toggle: green when they play, red when muted.
EFFECTS_ON, EFFECTS_OFF = (60, 200, 80), (200, 60, 60)
# A text leaves at least LEAST_INK pixels in its box: on a face, pixels whose channels together
# differ from it by more than INK_DISTANCE (without its text a box is face only); elsewhere,
# pixels within INK_TOLERANCE of the text's colour.
LEAST_INK = 40
INK_DISTANCE = 90
INK_TOLERANCE = 40
# Boxes (twips of the movie: x0, x1, y0, y1) of the labels: a button's where it lies on the
# button's face, the options' icons (placed at depth 2 of their buttons) whole.
MULTIPLAYER_LABEL = on_face("cfmenus", "menu_MainMenu", "btn_multiplayer", "MENUS_MULTIPLAYER")
ERASE_LABEL = on_face("cfmenus", "menu_MainMenu", "btn_erase", "MENUS_ERASE_HERO")
CLASS_BACK_LABEL = on_face("cfmenus", "menu_SelectClass", "btn_back", "MENUS_BACK")
CHOOSE_LABEL = on_face("cfmenus", "menu_SelectClass", "btn_choose", "MENUS_CHOOSE")
YES_LABEL = on_face("cfmenus", "menu_confirm", "btn_yes", "MENUS_YES")
NO_LABEL = on_face("cfmenus", "menu_confirm", "btn_no", "MENUS_NO")
PREV_ICON = box("cfshared", "menu_options", "btn_prev", 2)
NEXT_ICON = box("cfshared", "menu_options", "btn_next", 2)
OPTIONS_BACK_LABEL = on_face("cfshared", "menu_options", "btn_back", "MENUS_BACK")
EFFECTS_LABEL = box("cfshared", "menu_options", "MENUS_SOUND_EFFECTS")
GEM_LABEL = box("cfshared", "menu_options", "MENUS_GEM")
NOTICE_LINE = box("cfmenus", "menu_MainMenu", "notice")
# Under the notice line: a notice that ran onto a second line would show there.
UNDER_NOTICE = NOTICE_LINE[:2] + (NOTICE_LINE[3], NOTICE_LINE[3] + 340)
# A point of the main menu's notice band left of its text, and the band's colour there.
NOTICE_BAND = (NOTICE_LINE[0] + 100, NOTICE_LINE[2] + 230)
BAND = (26, 27, 42)
MULTIPLAYER_NOTICE = box("cfmenus", "menu_Multiplayer", "notice")
# The options' notice on the bar along their bottom, which the page buttons write.
OPTIONS_NOTICE = box("cfshared", "menu_options", "notice")
TOGGLE_LABEL = on_face("cfshared", "menu_options", "option_VolumeFX", "state_text")
# The name of the language the game speaks, and the music and effects volumes.
LANGUAGE_NAME = box("cfshared", "menu_options", "language_name")
MUSIC_VALUE = box("cfshared", "menu_options", "music_value")
EFFECTS_VALUE = box("cfshared", "menu_options", "effects_value")
# A corner of the toggle's face (twips of the movie), away from its label.
TOGGLE_CORNER = (TOGGLE_LABEL[0] + 40, TOGGLE_LABEL[2] - 30)


def taps(*points):
    """The --taps value tapping points one after another from FIRST_TAP."""
    return ",".join("%d:%d:%d" % ((FIRST_TAP + i * TAP_GAP,) + point)
                    for i, point in enumerate(points))


def after(*points):
    """Frames of a run that taps points and shows what the last one led to."""
    return FIRST_TAP + len(points) * TAP_GAP + 20


# The HUD's first skill slot's label (the left slot button of data/menus/cfhud.json, the
# knight's first skill in it) on the slot's face, and the frames of a level run that shows it.
SKILL_LABEL = on_face("cfhud", "menu_HUD_0", "HUDelements", "controls", "controls", "list",
                      "btn_pre0", "label")
SLOT_FACE = (40, 140, 60)
WHITE = (255, 255, 255)
LEVEL = ["--level", "hub_village.mlx", "--class", "KnightPlayerBase"]
# A Wi-Fi test on an interface this machine does not have: no network.
NO_WIFI = ["--wifi-interface", "cragfall-none0"]
LEVEL_FRAMES = 450
# A portal and a promotion service named on another machine (an address of the documentation
# range, which no run reaches): neither is offered, as if none were named.
OFF_MACHINE_PORTAL = ["--portal-host", "http://192.0.2.1:8080"]
OFF_MACHINE_PROMOTION = ["--promotion-host", "http://192.0.2.1:8080"]
# A peer hub named where none listens.
NO_HUB = ["--peer-hub", "/nonexistent/cragfall-hub"]
MAIN_MENU = re.escape("GSFlashMenu, menu menu_MainMenu")


def showing(menu, notice=None):
    """The state of a menu shown over the main menu, with what the state line adds first (the
    options' notice, when given)."""
    told = ', notice "%s"' % notice if notice else ""
    return MAIN_MENU + re.escape(", showing " + menu + told) + "(, .*)?"


# A run: its name, the class of a hero saved before it or None, further options, taps, frames
# (None: until the taps' end, or beyond it by SPARE_FRAMES when the run ends itself), the
# summary's state as a pattern, labels as (name, box, ink, face or None), places as (name,
# point in twips, colour), saved options as {name: value}, whether the run ends itself
# before its frames, and boxes that show no ink as (name, box, ink).
Run = collections.namedtuple(
    "Run", "name hero options taps frames state labels places settings ends clear",
    defaults=(None, (), (), None, MAIN_MENU, (), (), None, False, ()))
OPTIONS_ROAD = (OPTIONS, NEXT_LANGUAGE, OPTIONS_BACK)
RUNS = [
    Run("a language step relabels the main menu", taps=OPTIONS_ROAD,
        labels=[("Multiplayer", MULTIPLAYER_LABEL, PLATE_INK, PLATE),
                ("Erase hero", ERASE_LABEL, PLATE_INK, PLATE)]),
    Run("and the class selection shown after it", taps=OPTIONS_ROAD + (NEW_HERO,),
        state=showing("menu_SelectClass"),
        labels=[("Back", CLASS_BACK_LABEL, PLATE_INK, PLATE),
                ("Choose", CHOOSE_LABEL, PLATE_INK, PLATE)]),
    Run("the confirm dialog's answers", taps=(QUIT,), state=showing("menu_confirm"),
        labels=[("yes", YES_LABEL, LIGHT, YES_FACE), ("no", NO_LABEL, LIGHT, NO_FACE)]),
    Run("the options' buttons", taps=(OPTIONS,), state=showing("menu_options"),
        labels=[("previous language", PREV_ICON, LIGHT, BUTTON_FACE),
                ("next language", NEXT_ICON, LIGHT, BUTTON_FACE),
                ("back", OPTIONS_BACK_LABEL, LIGHT, BUTTON_FACE),
                ("toggle", EFFECTS_LABEL, LIGHT, OPTIONS_FACE),
                ("gem", GEM_LABEL, LIGHT, OPTIONS_FACE),
                ("On", TOGGLE_LABEL, LIGHT, EFFECTS_ON)],
        places=[("the toggle", TOGGLE_CORNER, EFFECTS_ON)]),
    Run("the HUD's skill slots", options=LEVEL, frames=LEVEL_FRAMES, state=r"GSLevel, step 38, .*",
        labels=[("first skill", SKILL_LABEL, WHITE, SLOT_FACE)]),
    Run("taps reach the top menu only", taps=(NEW_HERO, OPTIONS, MULTIPLAYER),
        state=showing("menu_SelectClass")),
    Run("Load without a hero", taps=(LOAD,), labels=[("notice", NOTICE_LINE, NOTICE, None)],
        places=[("the notice's band", NOTICE_BAND, BAND)],
        clear=[("a second notice line", UNDER_NOTICE, NOTICE)]),
    Run("and in French", taps=OPTIONS_ROAD + (LOAD,),
        labels=[("notice", NOTICE_LINE, NOTICE, None)],
        places=[("the notice's band", NOTICE_BAND, BAND)],
        clear=[("a second notice line", UNDER_NOTICE, NOTICE)]),
    Run("Erase hero without a hero", taps=(ERASE,),
        labels=[("notice", NOTICE_LINE, NOTICE, None)]),
    Run("erasing the only hero", hero="KnightPlayerBase", taps=(ERASE, YES),
        places=[("the hero's place", HERO_PLACE, SWAMP_GROUND)]),
    Run("the quit's yes ends the program", taps=(QUIT, YES), ends=True),
    Run("a tap on the toggle mutes the sound effects", taps=(OPTIONS, EFFECTS_TOGGLE),
        state=showing("menu_options"), labels=[("Off", TOGGLE_LABEL, LIGHT, EFFECTS_OFF)],
        places=[("the toggle", TOGGLE_CORNER, EFFECTS_OFF)], settings={"VolumeFX": 0}),
    Run("a second tap brings them back", taps=(OPTIONS, EFFECTS_TOGGLE, EFFECTS_TOGGLE),
        state=showing("menu_options"), labels=[("On", TOGGLE_LABEL, LIGHT, EFFECTS_ON)],
        places=[("the toggle", TOGGLE_CORNER, EFFECTS_ON)], settings={"VolumeFX": 80}),
    Run("the options name the language and step the volumes, saved", taps=(
        OPTIONS, MUSIC_DOWN, MUSIC_DOWN, EFFECTS_UP), state=showing("menu_options"),
        labels=[("English", LANGUAGE_NAME, LIGHT, OPTIONS_FACE),
                ("music volume", MUSIC_VALUE, LIGHT, OPTIONS_FACE),
                ("effects volume", EFFECTS_VALUE, LIGHT, OPTIONS_FACE)],
        settings={"VolumeMusic": 60, "VolumeFX": 90}),
    Run("and the language stepped to", taps=(OPTIONS, NEXT_LANGUAGE),
        state=showing("menu_options"),
        labels=[("Français", LANGUAGE_NAME, LIGHT, OPTIONS_FACE)]),
    Run("a language step relabels the toggle", taps=(OPTIONS, NEXT_LANGUAGE),
        state=showing("menu_options"), labels=[("Activé", TOGGLE_LABEL, LIGHT, EFFECTS_ON)],
        places=[("the toggle", TOGGLE_CORNER, EFFECTS_ON)]),
    Run("the portal's button without a portal host", taps=(OPTIONS, PORTAL),
        state=showing("menu_options", "No social portal is set up on this machine."),
        labels=[("notice", OPTIONS_NOTICE, NOTICE, None)]),
    Run("the portal's button with a portal host off this machine", options=OFF_MACHINE_PORTAL,
        taps=(OPTIONS, PORTAL),
        state=showing("menu_options", "No social portal is set up on this machine."),
        labels=[("notice", OPTIONS_NOTICE, NOTICE, None)]),
    Run("the leaderboards' button without a network", options=NO_WIFI,
        taps=(OPTIONS, LEADERBOARDS),
        state=showing("menu_options", "No network is available."),
        labels=[("notice", OPTIONS_NOTICE, NOTICE, None)]),
    Run("the other games' button without a promotion host", taps=(OPTIONS, PROMOTION),
        state=showing("menu_options", "No promotion service is set up on this machine."),
        labels=[("notice", OPTIONS_NOTICE, NOTICE, None)]),
    Run("the other games' button with a promotion host off this machine",
        options=OFF_MACHINE_PROMOTION, taps=(OPTIONS, PROMOTION),
        state=showing("menu_options", "No promotion service is set up on this machine."),
        labels=[("notice", OPTIONS_NOTICE, NOTICE, None)]),
    Run("Online without an online service", taps=(MULTIPLAYER, ONLINE),
        state=showing("menu_Multiplayer"),
        labels=[("notice", MULTIPLAYER_NOTICE, NOTICE, None)]),
    Run("Bluetooth without a peer hub", taps=(MULTIPLAYER, BLUETOOTH),
        state=showing("menu_Multiplayer"),
        labels=[("notice", MULTIPLAYER_NOTICE, NOTICE, None)]),
    Run("Game Center without a game service", taps=(MULTIPLAYER, GAME_CENTER),
        state=showing("menu_Multiplayer"),
        labels=[("notice", MULTIPLAYER_NOTICE, NOTICE, None)]),
    Run("Bluetooth with a peer hub that does not run", options=NO_HUB,
        taps=(MULTIPLAYER, BLUETOOTH), state=showing("menu_Multiplayer"),
        labels=[("notice", MULTIPLAYER_NOTICE, NOTICE, None)]),
]


def ink(rows, width, height, box, colour, face):
    """The pixels of box that are text: far from the face, or with no face near colour."""
    x0, x1, y0, y1 = box
    found = 0
    for y in range(y0 * height // MOVIE_H, y1 * height // MOVIE_H):
        for x in range(x0 * width // MOVIE_W, x1 * width // MOVIE_W):
            pixel = rows[y][x]
            if face is not None:
                found += sum(abs(a - b) for a, b in zip(pixel, face)) > INK_DISTANCE
            else:
                found += all(abs(a - b) <= INK_TOLERANCE for a, b in zip(pixel, colour))
    return found


def saved_options(save_dir):
    """{name: value} of the settings file: a count, then each option's name (a length and
    its bytes) and value, 32-bit little-endian."""
    data = (pathlib.Path(save_dir) / "tr2_settings.savegame").read_bytes()
    options, position = {}, 4
    for _ in range(struct.unpack_from("<I", data)[0]):
        length = struct.unpack_from("<I", data, position)[0]
        name = data[position + 4:position + 4 + length].decode()
        position += 4 + length
        options[name] = struct.unpack_from("<i", data, position)[0]
        position += 4
    return options


def save_hero(args, save_dir, hero):
    subprocess.run(program_command(args, save_dir, SAVE_FRAMES,
                                   FIXED_STEP + ["--level", "hub_village.mlx", "--class", hero,
                                                 "--headless"]),
                   capture_output=True, env=program_environment(), check=False)


def run(args, case, out):
    frames = case.frames or after(*case.taps) + (SPARE_FRAMES if case.ends else 0)
    with tempfile.TemporaryDirectory() as save_dir:
        if case.hero is not None:
            save_hero(args, save_dir, case.hero)
        options = FIXED_STEP + list(case.options) + ["--screenshot", str(out)]
        if case.taps:
            options += ["--taps", taps(*case.taps)]
        result = subprocess.run(program_command(args, save_dir, frames, options),
                                capture_output=True, text=True, env=program_environment())
        settings = saved_options(save_dir) if case.settings else {}
    name = case.name
    output = result.stdout + result.stderr
    summary = SUMMARY.search(output)
    if result.returncode != 0 or summary is None:
        return ["%s: the game failed (%d):\n%s" % (name, result.returncode, output[-3000:])]
    if case.ends:
        ran = int(summary.group(1))
        return [] if ran < frames else ["%s: the game ran all its %d frames" % (name, ran)]
    if not re.fullmatch(case.state, summary.group(2)):
        return ["%s: the game ended in %s, not %s" % (name, summary.group(2), case.state)]
    if not out.exists():
        return ["%s: no picture" % name]
    width, height, rows = read_tga(out)
    problems = []
    for label, box, colour, face in case.labels:
        found = ink(rows, width, height, box, colour, face)
        if found < LEAST_INK:
            problems.append("%s: %s shows %d pixels of its text, expected %d or more"
                            % (name, label, found, LEAST_INK))
    for label, box, colour in case.clear:
        found = ink(rows, width, height, box, colour, None)
        if found:
            problems.append("%s: %s shows %d pixels of text" % (name, label, found))
    for place, (x, y), colour in case.places:
        pixel = rows[y * height // MOVIE_H][x * width // MOVIE_W]
        if any(abs(a - b) > TOLERANCE for a, b in zip(pixel, colour)):
            problems.append("%s: %s shows %s, not %s" % (name, place, pixel, colour))
    for option, value in (case.settings or {}).items():
        if settings.get(option) != value:
            problems.append("%s: the option %s was saved as %s, not %d"
                            % (name, option, settings.get(option), value))
    return problems


# The name entry: its field (twips of the movie), and its face; the typed name; the frame the
# entry opens before; the frames between the two pictures, half the caret's blink.
NAME_FIELD = box("cfmenus", "menu_EnterName", 3)
FIELD_FACE = (230, 224, 205)
TYPED = "Brann"
ENTRY_FRAMES = FIRST_TAP + 3 * TAP_GAP
CARET_HALF = 15
# The least a caret leaves of the pixels that differ between the two pictures.
LEAST_CARET = 100


def name_entry_picture(args, frames, out):
    """The picture after frames of a run that opens the name entry and types TYPED, the
    failure or None."""
    with tempfile.TemporaryDirectory() as save_dir:
        game = ControlledGame(program_command(args, save_dir, frames,
                                              FIXED_STEP + ["--screenshot", str(out)]),
                              env=program_environment())
        try:
            game.step(0)
            for frame, command in ((FIRST_TAP, "tap %d %d" % NEW_HERO),
                                   (FIRST_TAP + TAP_GAP, "tap %d %d" % CHOOSE),
                                   (FIRST_TAP + 2 * TAP_GAP, "tap %d %d" % TYPE),
                                   (ENTRY_FRAMES, "text " + TYPED)):
                game.step(frame - game.frame)
                game.send(command)
            game.step(frames - game.frame)
        finally:
            code, output = game.finish()
    summary = SUMMARY.search(output)
    if code != 0 or summary is None or not out.exists():
        return "the name entry run failed (%d):\n%s" % (code, output[-3000:])
    if "GSKeyboard" not in summary.group(2):
        return "the name entry's typing is not open: %s" % summary.group(2)
    return None


def far(pixel):
    """A pixel of the name field that is not its face."""
    return sum(abs(a - b) for a, b in zip(pixel, FIELD_FACE)) > INK_DISTANCE


def caret_problems(args, out_dir):
    """Two pictures of the open name entry half a blink apart: the pixels of the field that
    differ are the caret, which one of them shows right of the typed name's ink."""
    pictures, problems = [], []
    for index, frames in enumerate((ENTRY_FRAMES + 40, ENTRY_FRAMES + 40 + CARET_HALF)):
        out = pathlib.Path(out_dir) / ("window_menu_use_caret_%d.tga" % index)
        out.unlink(missing_ok=True)
        failure = name_entry_picture(args, frames, out)
        if failure:
            return ["the caret: " + failure]
        pictures.append(read_tga(out))
    (width, height, first), (_, _, second) = pictures
    x0, x1, y0, y1 = NAME_FIELD
    columns = range(x0 * width // MOVIE_W, x1 * width // MOVIE_W)
    rows = range(y0 * height // MOVIE_H, y1 * height // MOVIE_H)
    changed = [x for y in rows for x in columns if first[y][x] != second[y][x]]
    # The picture without the caret: its ink is the name's.
    plain = second if sum(map(far, (first[y][x] for y in rows for x in columns))) > \
        sum(map(far, (second[y][x] for y in rows for x in columns))) else first
    name_ink = [x for y in rows for x in columns if far(plain[y][x])]
    if len(name_ink) < LEAST_INK:
        problems.append("the caret: the typed name shows %d pixels" % len(name_ink))
    if len(changed) < LEAST_CARET:
        problems.append("the caret: %d pixels of the field blink, expected %d or more"
                        % (len(changed), LEAST_CARET))
    elif name_ink and min(changed) <= max(name_ink):
        problems.append("the caret blinks at x %d to %d, not after the name (which ends at %d)"
                        % (min(changed), max(changed), max(name_ink)))
    return problems


# The options' gem: its place, a point on the way to its slot where a drag lets it go, and
# the slot's middle (view points); the gem's colour and the empty slot's. A drag's finger
# slides DRAG_STEP view points a frame after the frame it goes down in.
GEM = options_tap("btn_dragable_gem")
GEM_SLOT = options_tap("drop_slot")
HALFWAY = ((GEM[0] + GEM_SLOT[0]) // 2, GEM[1])
GEM_COLOUR, EMPTY_SLOT = (230, 200, 40), (90, 90, 100)
DRAG_STEP = 8
# Frames a drag's end and the gem's return are given before a picture.
SETTLE = 10


def drag_frames(start, end):
    """The frame of a drag from start to end in which its finger reaches end, counted from the
    frame it goes down in."""
    return math.ceil(math.dist(start, end) / DRAG_STEP)


def gem_drag_problems(args, out_dir):
    """The gem dragged halfway to its slot, held there and let go, then dragged onto its slot:
    held, it stands under the finger; let go halfway it is back in its place and the slot stays
    empty; dropped on the slot it is back in its place and the slot shows it."""
    out = pathlib.Path(out_dir) / "window_menu_use_gem.tga"
    out.unlink(missing_ok=True)
    pictures = {}
    with tempfile.TemporaryDirectory() as save_dir:
        game = ControlledGame(program_command(args, save_dir, FIRST_TAP + 1000,
                                              FIXED_STEP + ["--screenshot", str(out)]),
                              env=program_environment())
        try:
            game.step(0)
            game.step(FIRST_TAP)
            game.send("tap %d %d" % OPTIONS)
            game.step(TAP_GAP)
            for name, end, held in (("held", HALFWAY, True), ("let go halfway", HALFWAY, False),
                                    ("dropped on its slot", GEM_SLOT, False)):
                game.send("drag %d %d %d %d" % (GEM + end))
                # The picture of a held gem is of the frame its finger reaches end in.
                game.step(drag_frames(GEM, end) if held else drag_frames(GEM, end) + SETTLE)
                if not game.shot(str(out.with_suffix(".%d.tga" % len(pictures)))):
                    break
                pictures[name] = read_tga(out.with_suffix(".%d.tga" % len(pictures)))
                game.step(SETTLE)
        finally:
            code, output = game.finish()
    if len(pictures) < 3 or code != 0:
        return ["the gem drag run failed (%d, %d pictures):\n%s"
                % (code, len(pictures), output[-3000:])]
    if "showing menu_options" not in game.state():
        return ["the gem drag run left the options: %s" % game.state()]
    expected = [("held", "its place", GEM, OPTIONS_FACE),
                ("held", "the finger", HALFWAY, GEM_COLOUR),
                ("let go halfway", "its place", GEM, GEM_COLOUR),
                ("let go halfway", "where it was let go", HALFWAY, OPTIONS_FACE),
                ("let go halfway", "the slot", GEM_SLOT, EMPTY_SLOT),
                ("dropped on its slot", "its place", GEM, GEM_COLOUR),
                ("dropped on its slot", "the slot", GEM_SLOT, GEM_COLOUR)]
    problems = []
    for name, place, (x, y), colour in expected:
        width, height, rows = pictures[name]
        pixel = rows[y * 20 * height // MOVIE_H][x * 20 * width // MOVIE_W]
        if any(abs(a - b) > TOLERANCE for a, b in zip(pixel, colour)):
            problems.append("the gem %s: %s shows %s, not %s" % (name, place, pixel, colour))
    return problems


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--only", type=int, nargs="*",
                        help="run only these runs (their indices; %d: the caret, %d: the gem)"
                        % (len(RUNS), len(RUNS) + 1))
    args = parser.parse_args(argv)
    chosen = range(len(RUNS) + 2) if args.only is None else args.only

    def one(index):
        if index == len(RUNS):
            return caret_problems(args, args.out_dir)
        if index == len(RUNS) + 1:
            return gem_drag_problems(args, args.out_dir)
        out = pathlib.Path(args.out_dir) / ("window_menu_use_%d.tga" % index)
        out.unlink(missing_ok=True)
        return run(args, RUNS[index], out)

    # Two runs at a time: each draws mostly on one core.
    with ThreadPoolExecutor(max_workers=2) as pool:
        problems = [problem for found in pool.map(one, chosen) for problem in found]
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("the menus showed every label and state, took taps on the top menu only, said "
              "what they could not do, blinked the caret, took the gem back or into its slot and quit")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
