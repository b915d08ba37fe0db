"""The whole program in the sample village (headless, or in a window under --xvfb-run), played
frame by frame through --control with a fixed step and a pinned seed: the in-game menus a
player reaches from the level.

  sheets: the HUD's minimap shows the village's floors in the maps' floor colour; the HUD's
          button opens the character menu on its bag sheet; its tab bar opens the
          stats, skills, quests, map and world map sheets and the bag sheet again, each named
          on the state line as the menu on top (the map sheet drawing the floors, the world map
          with the village found, where the hero stands); "Close" returns to the village. The run ends on
          the stats sheet, whose title and lines are in the picture.
  growth: the rogue's stats sheet: the buttons of strength (twice) and energy spend three of
          his stat points, which the state line shows in his stats; "Take back" returns them
          and one more tap on strength spends one again. On the skills sheet "Train" spends his
          skill point on sneaking, and with the slot button on the HUD's second slot "Equip"
          puts sneaking there; the stats and the slots stay once the menu is closed.
  quests: the quests sheet tells how far the followed quest's objectives are ("Speak to
          Elder Brann: 0/1"); the knight walks to the elder and taps him; the elder's first words, shown in the
          HUD's dialogue box (its text in the picture) and on the state line, tell of the
          spiders' cave, and only once he has spoken does his quest pay and give the next; the
          quests sheet lists them, the followed one marked, and below them describes it with
          what its objectives ask: the picture shows that text. The elder's words found the
          spiders' cave on the world map, and a tap on its place there takes the knight into
          that random level.
  options: the HUD's pause button opens the in-game menu over the village, whose "Options"
          shows the options over it (their screen in the picture); a tap on the music's step
          down lowers the volume the sound manager plays music at by ten, as the state line
          and the value in the picture show; "Back" returns to the in-game menu and "Resume" to
          the village, the music as low as it was set.
  shop:   the knight walks toward the merchant and uses him (the use key; the merchant in
          reach): his shop opens over the village with
          his wares and the knight's bag; a tap on the bag's first item sells it (the gold goes
          up, the bag loses it), a tap on the first ware that gold pays for buys it (the gold
          goes down, the bag gains the ware); "Back" closes the shop and, once the goblin scout
          fights the hero, a tap on the merchant opens it again. The run ends in the shop, whose
          wares are in the picture.

  Main_inGameMenusTest.py --program CRAGFALL --data BUNDLE
                          --scenario sheets|growth|quests|options|shop
                          [--xvfb-run XVFB_RUN] [--screenshot SHOT.tga] [--log FILE]
"""

import math
import os
import re
import sys
import tempfile

from MainTest import (BACK_BUTTON, BAG_SHEET, CHARACTER_MENU, CHARACTER_MENU_BUTTON, HERO_PT,
                      IN_GAME_MENU, PAUSE_BUTTON, PLACE_BOXES, PT_PER_UNIT, SALE_BUTTONS,
                      WARE_BUTTONS, WARES, LevelRun, hero, in_game_button, in_level,
                      level_runs, play, read_tga, run_arguments, sheet_tab, tap_toward)
from menu_movie import box, points, span, tap_point

LEVEL = "data/scene/hub_village.mlx"
SEED = 21
LOAD_FRAMES = 900
WALK_FRAMES = 1500
# The tab bar of the character menu's sheets (data/menus/cfcharmenu.json): one tab a sheet and
# "Close", in points of the 480 x 320 view.
TABS = [("menu_StatsSheet", sheet_tab("btn_tab_stats")),
        ("menu_SkillsSheet", sheet_tab("btn_tab_skills")),
        ("menu_QuestsSheet", sheet_tab("btn_tab_quests")),
        ("menu_MapSheet", sheet_tab("btn_tab_map")),
        ("menu_FastTravel", sheet_tab("btn_tab_world")), (BAG_SHEET, sheet_tab("btn_tab_bag"))]
STATS_SHEET = "menu_StatsSheet"
# The maps draw the floors in their own colour (tools/write_gltf_floors.py), give or take the
# tolerance: the HUD's minimap and the map sheet's render zone (data/menus/cfhud.json,
# cfcharmenu.json; view points).
MAP_FLOOR = (199, 178, 133)
FLOOR_TOLERANCE = 6
MINIMAP = points(box("cfhud", "menu_miniMap", "RenderMap"))
MAP_SHEET = "menu_MapSheet"
MAP_SHOWN = re.compile(r"map floors [1-9]")
MAP_DOWN_FRAMES = 60
MAP_SHEET_FLOORS = points(box("cfcharmenu", "menu_MapSheet", "RenderMap"))
# The world map names the village's place found: the hero stands in it.
WORLD_MAP = "menu_FastTravel"
VILLAGE_PLACE = "FT_Village_Gate"
# The places the world map shows on the state line; the spiders' cave's place and its random
# level's row (data/pydata/levels.json); the world map's place buttons are PLACE_BOXES.
PLACES = re.compile(r", places (.*?)(?:, health |$)")
CAVE_PLACE = "FT_Spider_Cave"
CAVE_ROW = 48
LEVEL_ROW = re.compile(r"^GSLevel, step \d+, level row (\d+)")
CLOSE_TAB = sheet_tab("btn_tab_close")
# On the stats sheet: its title and six lines, bright text on a dark sheet.
STATS_TEXT = points(span(box("cfcharmenu", "menu_StatsSheet", "title"),
                         box("cfcharmenu", "menu_StatsSheet", "lines")))
# On the stats sheet (data/menus/cfcharmenu.json): the buttons that raise strength, dexterity,
# endurance and energy, and "Take back". On the skills sheet: the third line's (the rogue's
# sneaking, which he may learn at once) "Train" and "Equip", and the HUD slot button.
GROWING_CLASS = "RoguePlayerBase"
RAISE_STAT = [tap_point("cfcharmenu", "menu_StatsSheet", "btn_stat%d" % stat)
              for stat in range(4)]
TAKE_BACK = tap_point("cfcharmenu", "menu_StatsSheet", "btn_takeback")
SKILLS_SHEET = "menu_SkillsSheet"
SNEAKING = 2
TRAIN_SNEAKING = tap_point("cfcharmenu", SKILLS_SHEET, "btn_train%d" % SNEAKING)
EQUIP_SNEAKING = tap_point("cfcharmenu", SKILLS_SHEET, "btn_equip%d" % SNEAKING)
HUD_SLOT = tap_point("cfcharmenu", SKILLS_SHEET, "btn_hudslot")
# What the state line tells of what the hero has to spend and his HUD's skill slots.
GROWTH = re.compile(r", stats (\d+) (\d+) (\d+) (\d+), stat points (\d+), skill points (\d+), "
                    r"skill slots (-?\d+) (-?\d+) (-?\d+)")
# The elder (data/levels/hub_village.json), the frames his quests take to be given; the quests
# sheet's tab and the box of its description (view points).
ELDER = (-300.0, 200.0)
GIVING_FRAMES = 120
QUESTS_TAB = sheet_tab("btn_tab_quests")
QUEST_DETAILS = points(box("cfcharmenu", "menu_QuestsSheet", "details"))
# The description the quests sheet shows, as the state line tells it, and an objective's line
# in it with how far the objective is.
QUEST_TEXT = re.compile(r', quest text "([^"]*)"')
OBJECTIVE_PROGRESS = re.compile(r"(?:^| \| )[^|]+: \d+/[1-9]\d*(?: \||$)")
# The line of the dialogue the HUD shows on the state line, the elder's name as its title and
# the word of his first line that tells of the quest, and the HUD's dialogue box (view points).
DIALOGUE = re.compile(r', dialogue "([^"]*): ([^"]*)"')
ELDER_NAME = "Elder Brann"
ELDER_TELLS = "cave"
# The closing line of a quest that pays.
PAID = re.compile(r"\d+ gold")
DIALOGUE_BOX = points(box("cfhud", "dialog_line"))
DIALOGUE_BACKGROUND = (24, 28, 52)
# The bright pixels of the dialogue's text in its box, at least; the frames between looks at
# the state line while it shows, and the most frames its lines take.
DIALOGUE_TEXT_PIXELS = 400
DIALOGUE_LOOK = 5
DIALOGUE_FRAMES = 900
# The merchant (data/levels/hub_village.json), how near (view points) the hero uses him, and
# the use key ("M").
MERCHANT = (-450.0, -300.0)
USE_REACH_PT = 90.0
TAP_REACH_PT = 70.0
USE_KEY = 77
SHOP = "GSFlashMenu, menu menu_Merchant"
# The wares of the shop's state line: each a row name and its price.
WARES_LINE = re.compile(r", wares((?:,? \w+ \d+(?: back)?)+)")
BRIGHT = 150
# The HUD's pause button, the in-game menu's "Options" and "Resume" (data/menus/cfcharmenu.json),
# and on the options (data/menus/cfshared.json) the music's step down, the box of its value,
# "Back", their screen's colour and a box of it beside the buttons (view points).
OPTIONS_BUTTON = in_game_button("btn_options")
RESUME_BUTTON = in_game_button("btn_resume")
OPTIONS = "menu_options"
MUSIC_DOWN = tap_point("cfshared", OPTIONS, "btn_music_down")
MUSIC_VALUE = points(box("cfshared", OPTIONS, "music_value"))
OPTIONS_BACK = tap_point("cfshared", OPTIONS, "btn_back")
OPTIONS_FACE = (30, 50, 40)
OPTIONS_SCREEN = (250, 130, 480, 220)
VOLUMES = re.compile(r", music volume (\d+), effects volume (\d+)")
VOLUME_STEP = 10


def text_pixels(shot, box):
    """Pixels of box (view points) in the picture whose brightest channel is bright."""
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = box
    return sum(1 for y in range(int(top * sy), int(bottom * sy))
               for x in range(int(left * sx), int(right * sx)) if max(rows[y][x]) >= BRIGHT)


def colour_pixels(shot, box, colour):
    """Pixels of box (view points) in the picture of colour, give or take FLOOR_TOLERANCE, and
    all the box's pixels."""
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = box
    pixels = [rows[y][x] for y in range(int(top * sy), int(bottom * sy))
              for x in range(int(left * sx), int(right * sx))]
    return sum(1 for pixel in pixels
               if all(abs(c - f) <= FLOOR_TOLERANCE for c, f in zip(pixel, colour))), len(pixels)


def floor_pixels(game, path, box):
    """Pixels of box (view points) in the picture of the next frame in the maps' floor colour;
    None when the game ends first."""
    if not game.shot(path):
        return None
    width, height, rows = read_tga(path)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = box
    return sum(1 for y in range(int(top * sy), int(bottom * sy))
               for x in range(int(left * sx), int(right * sx))
               if all(abs(c - f) <= FLOOR_TOLERANCE for c, f in zip(rows[y][x], MAP_FLOOR)))


def showing(game, menu):
    return game.state().startswith(CHARACTER_MENU) and game.screen() == menu


def sheets(game, shot):
    """Looks for the minimap's floors, opens every sheet from the tab bar (looking for the map
    sheet's floors), closes the menu and opens it again on the stats sheet: the failure, or
    None."""
    # The minimap shows its floors once its camera has come down over the hero.
    if not game.wait(lambda: MAP_SHOWN.search(game.state())) or not game.step(MAP_DOWN_FRAMES):
        return "the minimap shows no floors (%s)" % game.state()
    shown = floor_pixels(game, shot, MINIMAP)
    print("the minimap shows %s pixels of floor" % shown)
    if not shown:
        return "the minimap shows no floor in the floors' colour"
    if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: showing(game, BAG_SHEET)):
        return "the HUD's button does not open the bag sheet (%s)" % game.state()
    for menu, tab in TABS:
        if not game.tap_until(tab, lambda menu=menu: showing(game, menu)):
            return "the tab at %s does not open %s (%s)" % (tab, menu, game.state())
        print("tab at %s: %s" % (tab, game.state().split(", health")[0]))
        if menu == MAP_SHEET:
            shown = game.step(10) and floor_pixels(game, shot, MAP_SHEET_FLOORS)
            print("the map sheet shows %s pixels of floor" % shown)
            if not shown:
                return "the map sheet shows no floor in the floors' colour"
        if menu == WORLD_MAP and VILLAGE_PLACE + " found" not in game.state():
            return "the world map has not found the village the hero stands in (%s)" % (
                game.state())
    if not game.tap_until(CLOSE_TAB, lambda: in_level(game)):
        return "the close tab does not return to the village (%s)" % game.state()
    if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: showing(game, BAG_SHEET)):
        return "the HUD's button does not open the character menu again (%s)" % game.state()
    if not game.tap_until(TABS[0][1], lambda: showing(game, STATS_SHEET)):
        return "the stats tab does not open the stats sheet again (%s)" % game.state()
    # The sheet's text is drawn once it has been filled.
    return None if game.step(10) else "the game ended on the stats sheet"


def growth_of(game):
    """(strength, dexterity, endurance, energy, stat points, skill points, slot 1, slot 2,
    slot 3) of the last state line, or None."""
    found = GROWTH.search(game.state())
    return tuple(int(value) for value in found.groups()) if found else None


def spend_until(game, point, wanted, what):
    """Taps point until growth_of() answers wanted(growth): the failure, or None."""
    if game.tap_until(point, lambda: growth_of(game) is not None and wanted(growth_of(game))):
        return None
    return "%s: the state line shows %s (%s)" % (what, growth_of(game), game.state())


def growth(game):
    """Spends stat points on the stats sheet, takes them back and spends one again, trains
    sneaking and puts it into the HUD's second slot: the failure, or None."""
    start = growth_of(game)
    if start is None or start[4] < 3 or start[5] < 1:
        return "the rogue has no stat and skill points to spend: %s" % (start,)
    print("at the start: stats %s, stat points %d, skill points %d, skill slots %s" % (
        start[:4], start[4], start[5], start[6:]))
    if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: showing(game, BAG_SHEET)) or \
            not game.tap_until(TABS[0][1], lambda: showing(game, STATS_SHEET)):
        return "the stats sheet does not open (%s)" % game.state()
    steps = [(RAISE_STAT[0], (1, 0, 0, 0), "the first tap on strength"),
             (RAISE_STAT[0], (2, 0, 0, 0), "the second tap on strength"),
             (RAISE_STAT[3], (2, 0, 0, 1), "a tap on energy"),
             (TAKE_BACK, (0, 0, 0, 0), "\"Take back\""),
             (RAISE_STAT[0], (1, 0, 0, 0), "strength after \"Take back\"")]
    for point, raised, what in steps:
        spent = sum(raised)
        failure = spend_until(game, point, lambda now, raised=raised, spent=spent: (
            tuple(now[i] - start[i] for i in range(4)) == raised and
            now[4] == start[4] - spent), what)
        if failure:
            return failure
        print("%s: stats %s, stat points %d" % (what, growth_of(game)[:4], growth_of(game)[4]))
    if not game.tap_until(TABS[1][1], lambda: showing(game, SKILLS_SHEET)):
        return "the skills tab does not open the skills sheet (%s)" % game.state()
    failure = spend_until(game, TRAIN_SNEAKING, lambda now: now[5] == start[5] - 1,
                          "\"Train\" on sneaking")
    if failure:
        return failure
    # The slot button names the HUD's second slot; "Equip" puts sneaking there.
    if not game.send("tap %d %d" % HUD_SLOT) or not game.step(10):
        return "the game ended on the skills sheet"
    slots = (start[6], SNEAKING, start[8])
    failure = spend_until(game, EQUIP_SNEAKING, lambda now: now[6:] == slots,
                          "\"Equip\" into the second slot")
    if failure:
        return failure
    print("trained and equipped: skill points %d, skill slots %s" % (growth_of(game)[5],
                                                                     growth_of(game)[6:]))
    if not game.tap_until(CLOSE_TAB, lambda: in_level(game)):
        return "the close tab does not return to the village (%s)" % game.state()
    end = growth_of(game)
    if end is None or end[0] != start[0] + 1 or end[4] != start[4] - 1 or \
            end[5] != start[5] - 1 or end[6:] != slots:
        return "back in the village the knight's growth is lost: %s" % (end,)
    return None if game.step(10) else "the game ended in the village"


def use_character(game, spot, done):
    """Taps toward the character at spot and, once near him, presses the use key until done():
    the failure, or None."""
    def decide(now):
        if done():
            return True
        if now.distance(spot) * PT_PER_UNIT <= USE_REACH_PT:
            game.send("key %d" % USE_KEY)
        else:
            tap_toward(game, now, spot)
        return None

    return play(game, WALK_FRAMES, decide)[0]


def wares_of(game):
    """The prices of the wares the shop's buttons show, top to bottom."""
    found = WARES_LINE.search(game.state())
    return [int(ware.split()[1]) for ware in found.group(1).split(",")] if found else []


def tap_character(game, spot, done):
    """Walks toward the character at spot and, once near him, taps him where the screen shows
    him until done(): the failure, or None."""
    def decide(now):
        if done():
            return True
        dx, dy = (spot[0] - now.x) * PT_PER_UNIT, (spot[1] - now.y) * PT_PER_UNIT
        if math.hypot(dx, dy) <= TAP_REACH_PT:
            game.send("tap %d %d" % (round(HERO_PT[0] + dx), round(HERO_PT[1] - dy)))
        else:
            tap_toward(game, now, spot)
        return None

    return play(game, WALK_FRAMES, decide)[0]


def lines_shown(game):
    """The texts of the dialogue's lines the state line tells, one after another, until none
    shows; None when they do not end within DIALOGUE_FRAMES."""
    lines = []
    for _ in range(DIALOGUE_FRAMES // DIALOGUE_LOOK):
        line = DIALOGUE.search(game.state())
        if line is None:
            return lines
        lines += [line.group(2)] if not lines or line.group(2) != lines[-1] else []
        if not game.step(DIALOGUE_LOOK):
            return None
    return None


def dialogue(game, shot):
    """The talk's dialogue: its first line is the elder's, telling of the spiders' cave, and its
    text is in the picture while it shows and gone once every line has shown: the failure, or
    None."""
    title, text = DIALOGUE.search(game.state()).groups()
    print("the first line: %s: %s" % (title, text))
    if ELDER_TELLS not in text:
        return "the elder's first line does not tell of the cave: %s" % text
    if not game.shot(shot):
        return "the game ended in the dialogue"
    text_shown = text_pixels(shot, DIALOGUE_BOX)
    box_shown, box = colour_pixels(shot, DIALOGUE_BOX, DIALOGUE_BACKGROUND)
    lines = lines_shown(game)
    if lines is None:
        return "the dialogue does not end (%s)" % game.state()
    print("the dialogue's lines: %s" % " | ".join(lines))
    # The closing line that pays follows his words, in the same run of lines when the next
    # look comes before the box has emptied, or after it.
    paid_after = any(PAID.search(line) for line in lines[1:])
    if not paid_after and not game.wait(lambda: PAID.search(game.state())):
        return "the elder's quest does not pay once he has spoken (%s)" % game.state()
    if lines_shown(game) is None:
        return "the quest's lines do not end (%s)" % game.state()
    if not game.shot(shot + ".after.tga"):
        return "the game ended after the dialogue"
    box_gone, _ = colour_pixels(shot + ".after.tga", DIALOGUE_BOX, DIALOGUE_BACKGROUND)
    print("the dialogue box: %d of %d pixels its own and %d bright while it shows, %d its own "
          "after" % (box_shown, box, text_shown, box_gone))
    if box_shown < box // 2 or box_gone > box // 20:
        return "the dialogue box does not show while the elder speaks and only then"
    return None if text_shown >= DIALOGUE_TEXT_PIXELS else "the dialogue's text is not shown"


def quest_sheet(game, shot):
    """Opens the quests sheet from the HUD: the failure, or None and the description the state
    line tells it shows (its lines joined with " | ")."""
    if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: showing(game, BAG_SHEET)) or \
            not game.tap_until(QUESTS_TAB, lambda: showing(game, "menu_QuestsSheet")):
        return "the quests sheet does not open (%s)" % game.state(), None
    if not game.step(10) or not game.shot(shot):
        return "the game ended on the quests sheet", None
    shown = text_pixels(shot, QUEST_DETAILS)
    described = QUEST_TEXT.search(game.state())
    print("the quests sheet: %d bright pixels of the followed quest's description: %s" % (
        shown, described and described.group(1)))
    if not shown or described is None:
        return "the quests sheet describes no quest (%s)" % game.state(), None
    return None, described.group(1)


def quests(game, shot):
    """Opens the quests sheet, which tells how far the followed quest's objectives are, talks
    to the elder and opens the quests sheet again, whose description of the followed quest
    shows: the failure, or None."""
    failure, text = quest_sheet(game, shot + ".before.tga")
    if failure:
        return failure
    if not OBJECTIVE_PROGRESS.search(text):
        return "the quests sheet does not tell how far the objectives are: %s" % text
    if not game.tap_until(CLOSE_TAB, lambda: in_level(game)):
        return "the close tab does not return to the village (%s)" % game.state()
    paid = [None]

    def talked():
        line = DIALOGUE.search(game.state())
        paid[0] = paid[0] or (line and PAID.search(line.group(2)) and line.group(0))
        return line is not None and line.group(1) == ELDER_NAME

    failure = tap_character(game, ELDER, talked)
    if failure:
        return "the knight does not reach the elder: " + failure
    if paid[0]:
        return "the quest pays before the elder speaks (%s)" % paid[0]
    failure = dialogue(game, shot + ".dialogue.tga")
    if failure:
        return failure
    if not game.step(GIVING_FRAMES):
        return "the game ended by the elder"
    failure = quest_sheet(game, shot)[0]
    return failure or to_the_cave(game)


def to_the_cave(game):
    """From the quests sheet, the world map's place of the spiders' cave, which the elder's
    words found, and a tap on it takes the hero into that random level: the failure, or
    None."""
    if not game.tap_until(TABS[4][1], lambda: showing(game, WORLD_MAP)):
        return "the world map's tab does not open it (%s)" % game.state()
    shown = PLACES.search(game.state())
    places = [place.split() for place in shown.group(1).split(",")] if shown else []
    rows = [place[0] for place in places]
    print("the world map after the elder's words: %s" % (shown and shown.group(1)))
    if CAVE_PLACE not in rows or places[rows.index(CAVE_PLACE)][1:] != ["found"]:
        return "the elder's words do not find the cave on the world map (%s)" % game.state()
    left, top, right, bottom = PLACE_BOXES[rows.index(CAVE_PLACE)]
    button = ((left + right) // 2, (top + bottom) // 2)
    if not game.tap_until(button, lambda: LEVEL_ROW.search(game.state()) and int(
            LEVEL_ROW.search(game.state()).group(1)) == CAVE_ROW):
        return "a tap on the cave's place does not travel there (%s)" % game.state()
    failure = level_runs(game, LOAD_FRAMES)
    print("in the cave: %s" % game.state().split(", health")[0])
    return failure and "the cave does not run: " + failure


def box_pixels(shot, box):
    """The pixels of box (view points) in the picture, row by row."""
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = box
    return [rows[y][x] for y in range(int(top * sy), int(bottom * sy))
            for x in range(int(left * sx), int(right * sx))]


def volumes(game):
    """(music, effects) volumes the state line tells on the options, or None."""
    found = VOLUMES.search(game.state())
    return (int(found.group(1)), int(found.group(2))) if found else None


def options_from_pause(game, shot):
    """Opens the options from the in-game menu over the village, steps the music down, and
    goes back through the in-game menu to the village: the failure, or None."""
    if not game.tap_until(PAUSE_BUTTON, lambda: game.showing(IN_GAME_MENU)):
        return "the HUD's pause button does not open the in-game menu (%s)" % game.state()
    if not game.tap_until(OPTIONS_BUTTON, lambda: game.showing(OPTIONS)):
        return "the in-game menu's \"Options\" does not open the options (%s)" % game.state()
    before = volumes(game)
    if before is None or before[0] < VOLUME_STEP:
        return "the options tell no music volume to step down (%s)" % game.state()
    if not game.step(10) or not game.shot(shot + ".before.tga"):
        return "the game ended on the options"
    screen, box = colour_pixels(shot + ".before.tga", OPTIONS_SCREEN, OPTIONS_FACE)
    print("the options over the village: %d of %d pixels their screen's; volumes %s" % (
        screen, box, before))
    if screen < box // 2:
        return "the options do not show over the in-game menu"
    stepped = (before[0] - VOLUME_STEP, before[1])
    if not game.send("tap %d %d" % MUSIC_DOWN) or \
            not game.wait(lambda: volumes(game) == stepped):
        return "the music's step down does not lower the music to %d (%s)" % (
            stepped[0], game.state())
    if not game.step(10) or not game.shot(shot + ".after.tga"):
        return "the game ended on the options"
    shown = box_pixels(shot + ".before.tga", MUSIC_VALUE) != box_pixels(shot + ".after.tga",
                                                                          MUSIC_VALUE)
    print("stepped: volumes %s, the value shown anew: %s" % (volumes(game), shown))
    if not shown or text_pixels(shot + ".after.tga", MUSIC_VALUE) == 0:
        return "the picture does not show the music's new value"
    if not game.tap_until(OPTIONS_BACK, lambda: game.showing(IN_GAME_MENU)):
        return "the options' \"Back\" does not return to the in-game menu (%s)" % game.state()
    if not game.tap_until(RESUME_BUTTON, lambda: in_level(game)):
        return "the in-game menu does not resume the village (%s)" % game.state()
    # The in-game menu again: the options tell the music as it was set.
    if not game.tap_until(PAUSE_BUTTON, lambda: game.showing(IN_GAME_MENU)) or \
            not game.tap_until(OPTIONS_BUTTON, lambda: game.showing(OPTIONS)):
        return "the options do not open again (%s)" % game.state()
    if volumes(game) != stepped:
        return "back in the village the music is not as it was set: %s" % (volumes(game),)
    return None


def open_shop(game):
    """Walks to the merchant and uses him until his shop shows: the failure, or None."""
    failure = use_character(game, MERCHANT, lambda: game.state().startswith(SHOP))
    return failure and "using the merchant does not open his shop: " + failure


def shop(game):
    """Opens the shop with the use key by the merchant, sells the bag's first item, buys the
    first ware that gold pays for, closes the shop and, with the goblin scout fighting the hero,
    opens it again with a tap on the merchant: the failure, or None."""
    failure = open_shop(game)
    if failure:
        return failure
    before = hero(game)
    if not game.tap_until(SALE_BUTTONS[0], lambda: len(hero(game).items) < len(before.items)):
        return "a tap on the bag's first item sells nothing (%s)" % game.state()
    sold = hero(game)
    print("sold: gold %d -> %d, bag %s -> %s" % (before.gold, sold.gold, " ".join(before.items),
                                                " ".join(sold.items)))
    if sold.gold <= before.gold:
        return "the sale paid no gold: %d -> %d" % (before.gold, sold.gold)
    affordable = [at for at, price in enumerate(wares_of(game)) if price <= sold.gold]
    if not affordable:
        return "no ware costs at most the sale's gold (%s)" % game.state()
    ware = WARE_BUTTONS[affordable[0]]
    if not game.tap_until(ware, lambda: len(hero(game).items) > len(sold.items)):
        return "a tap on the ware at %s buys nothing (%s)" % (ware, game.state())
    bought = hero(game)
    print("bought: gold %d -> %d, bag %s" % (sold.gold, bought.gold, " ".join(bought.items)))
    if bought.gold >= sold.gold:
        return "the ware cost no gold: %d -> %d" % (sold.gold, bought.gold)
    # "Back"; once the goblin scout has come and fights the hero, the merchant used again.
    if not game.tap_until(BACK_BUTTON, lambda: in_level(game)):
        return "\"Back\" does not close the shop (%s)" % game.state()
    failure, _ = play(game, WALK_FRAMES, lambda now: now.health < now.most_health or None)
    if failure:
        return "the goblin scout does not come for the hero by the merchant: " + failure
    closed = hero(game)
    failure = tap_character(game, MERCHANT, lambda: game.state().startswith(SHOP))
    if failure:
        return "after \"Back\", a tap on the merchant does not open his shop: " + failure
    print("reopened: health %d/%d -> %d" % (closed.health, closed.most_health,
                                           hero(game).health))
    if closed.health == closed.most_health:
        return "nothing fought the hero by the merchant (%s)" % game.state()
    return None if game.step(10) else "the game ended in the shop"


def main(argv=None):
    parser = run_arguments(__doc__, window=True, driven=True)
    parser.add_argument("--scenario", choices=("sheets", "growth", "quests", "options", "shop"),
                        required=True)
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        args.screenshot = args.screenshot or os.path.join(temp, "shot.tga")
        output = ""
        options = ["--seed", str(SEED)]
        if args.scenario == "growth":
            options += ["--class", GROWING_CLASS]
        with LevelRun(args, LEVEL, options) as level:
            game = level.game
            failure, _ = play(game, LOAD_FRAMES, lambda now: now.known or None)
            failure = failure and "the village did not run: " + failure
            scenario = {"sheets": lambda game: sheets(game, args.screenshot + ".maps.tga"),
                        "growth": growth,
                        "quests": lambda game: quests(game, args.screenshot + ".quests.tga"),
                        "options": lambda game: options_from_pause(game, args.screenshot + ".options"),
                        "shop": shop}[args.scenario]
            failure = failure or scenario(game)
            code, output, _ = level.finish()
        if failure is None and code != 0:
            failure = "the game failed (%d)" % code
        if failure is None and args.scenario in ("sheets", "shop"):
            box = STATS_TEXT if args.scenario == "sheets" else WARES
            shown = text_pixels(args.screenshot, box)
            print("%d bright pixels of text in %s" % (shown, box))
            if shown == 0:
                failure = "the picture shows no text where the %s are" % (
                    "stats" if args.scenario == "sheets" else "wares")
    if failure:
        print(failure, file=sys.stderr)
        print(output[-4000:] if output else "", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
