"""A whole session of one class (--case knight, rogue or mage) through the whole program, headless,
seeded and stepped frame by frame (--fixed-step) through --control, as a player would play it:

  first process: "New hero" on the main menu makes a named hero of the class, who starts in the
    outskirts and walks into their exit; a tap on the exit's prompt leads to the village. There
    the hero kills the goblin scout, picks up the items it dropped and trades with the merchant:
    a ware the hero can afford bought at its price (the merchant always keeps a cheap one), a
    bag item sold (the gold goes up by a quarter of its value, the weapon in hand stays; the
    goblin's drop, or the ware when the goblin dropped gold alone), the wares in the picture. The shop's "Back" saves the hero, and that save fails (a folder stands
    where the slot's temporary file goes): the HUD's status line tells the player, in the
    picture, and play goes on. The folder removed, the hero talks to the elder (his quest pays
    its gold; with --elder-first the hero talks to him before the trade and then walks on to the
    merchant) and walks into the village's exit to the crypt, which finds the crypt's stairs for
    the world map. The character menu's world map then shows them found, with the outskirts and
    the village the hero has stood in, on the state line and in the picture (their labels
    without "not found yet"); a tap on them, the next save point,
    writes the slot with the hero's gold and takes the hero to the crypt, at the stairs. There
    the hero kills a skeleton of the watch, walks into the corridor's checkpoint (the level's
    checkpoint then holds it dead) and quits.
  the slot then holds the class, the name, the crypt and its entry point, the quest's and the
    trade's gold, and a save date of the session's time (read by tools/read_player_save.py).
  second process: "Load" on the main menu continues the hero in the crypt, come in by the
    stairs (the slot's entry point) and put back by the crypt's level save where it quit, in the
    checkpoint, seen lit on screen, with the gold it had; it quits, and the slot's save date has
    moved on from an old one, the level save still holding the skeleton dead.

  Main_sessionTest.py --program CRAGFALL --data BUNDLE --case knight|rogue|mage
                      [--elder-first] [--screenshot SHOT.tga] [--log FILE]
"""

import json
import math
import pathlib
import re
import struct
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "Game" / "SaveGames"))

from controlled_game import MAIN_MENU, STATE, ControlledGame  # noqa: E402
from Main_combatTest import bright_share  # noqa: E402
from Main_exitTest import PROMPT_TAP  # noqa: E402
from Main_inGameMenusTest import MERCHANT, SHOP, text_pixels, use_character  # noqa: E402
from Main_lootTest import drops, walk_onto  # noqa: E402
from Main_inGameMenusTest import showing  # noqa: E402
from MainTest import (ATTACK_KEY, BACK_BUTTON, BAG_SHEET, CHARACTER_MENU_BUTTON,  # noqa: E402
                      FIXED_STEP, LOAD, MOST_FRAMES, PLACE_BOXES, PYDATA, RUNNING,
                      SALE_BUTTONS, STATUS_LINE, TOOLS, WARE_BUTTONS, WARES, Hero, design_row,
                      hero,
                      in_level, level_runs, new_hero_failure, play, program_command,
                      program_environment, read_tga, run_arguments, sheet_tab, tap_potion,
                      tap_toward)
from PlayerSave_runTest import pack, read, sections  # noqa: E402
from SaveSlots_runTest import monster_dead  # noqa: E402

# Each case: the class's row and the hero's name.
CLASSES = {
    "knight": ("KnightPlayerBase", "Brannoc"),
    "rogue": ("RoguePlayerBase", "Sable"),
    "mage": ("MagePlayerBase", "Orrin"),
}
SEED = 7
SLOT = "tr2_000.savegame"
LEVEL_CHECKPOINT = "tr2_000_0_single_level.checkpoint"
# Frames within which a level loads, a walk ends, a fight is won.
LOAD_FRAMES = 900
WALK_FRAMES = 1500
FIGHT_FRAMES = 4000
# How near (floor units) the hero must come to a spot to count as there.
NEAR = 40.0
# Taps lead the hero at least this far (floor units).
LEAD = 80.0
# The places of the sample world (data/levels/*.json): the outskirts' exit to the village; the
# village's goblin scout, elder and exit to the crypt; the crypt's stairs (entry point
# 0), the watch's post in the hall and the way into the corridor's checkpoint (its corner far
# enough from the corridor's south end, y -400, that the taps leading past it land on the floor).
OUTSKIRTS_EXIT = (-200.0, 1500.0)
GOBLIN = (-300.0, 0.0)
ELDER = (-300.0, 200.0)
CRYPT_EXIT = (900.0, 700.0)
STAIRS = (0.0, 0.0)
WATCH = (-200.0, 600.0)
TO_CHECKPOINT = [(0.0, -300.0), (400.0, -300.0)]
# The elder's worry settled pays this gold (data/pydata/v2quests.json, Q_EldersWorry).
QUEST_GOLD = 50
# A melee hero walks toward its foe until it is this near, or hurt; a shooter shoots at once.
MELEE_ENGAGE = 250.0
# A fight ends once the hero has killed and has not been hurt for this many frames.
QUIET_FRAMES = 60
# The shop (data/menus/cfcharmenu.json): the bag's second item (the first is the weapon in
# hand). The state line names the wares the buttons show, top to bottom, each with its price,
# "back" after one the hero sold: ", wares Gloves_Leather 10, Shield_Wood 7 back".
SECOND_BAG_ITEM = SALE_BUTTONS[1]
WARES_LINE = re.compile(r", wares (.*?)(?:, health |$)")
# The merchant asks the whole value of his own wares (data/pydata/loot_table.json,
# Village_Merchant's SellMultiplier; his stock has no powers that would add to it).
# The character menu's world-map tab (data/menus/cfcharmenu.json); its place buttons, one a
# row of the fast-travel list top to bottom (data/pydata/levels.json), are PLACE_BOXES. The
# state line names the places the buttons show, "found" after one the hero has found:
# ", places FT_Outskirts_Gate, FT_Village_Gate found".
WORLD_TAB = sheet_tab("btn_tab_world")
WORLD_MAP = "menu_FastTravel"
PLACES_LINE = re.compile(r", places (.*?)(?:, health |$)")
CRYPT_PLACE = "FT_Crypt_Stairs"
# A place's label is its name ("Crypt stairs"), followed by "(not found yet)" on the same line
# while the hero has not found it: a found place's label ends short, before this share of its
# button.
FOUND_REACH = 0.5
# The HUD's status line (STATUS_LINE, data/menus/cfhud.json): a dark bar with light text, each
# message shown a second; the failed save's text fills more than half of it ("Gold" of a pickup a
# tenth).
DARK = 40
LIGHT = 150
LONG_LINE = 0.5
STATUS_FRAMES = 300
STATUS_LOOK_FRAMES = 10
NOT_SAVED = "Not saved"
ROW = re.compile(r", level row (\d+),")


class Failure(Exception):
    """A step of the session that did not go as a player would see it go."""


def expect(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        raise Failure(message)


def level_row(game):
    found = ROW.search(game.state())
    return int(found.group(1)) if found and game.state().startswith(RUNNING) else -1


def loading_row(game):
    """The row of the level the game holds, loading or running; -1 without one."""
    found = ROW.search(game.state())
    return int(found.group(1)) if found and game.state().startswith("GSLevel") else -1


def shoots(now):
    return now.attack.startswith("ranged")


def past(now, spot):
    """spot, or a point on the way there from the hero now at least LEAD units away: a tap
    that near the hero's feet lands on the hero itself."""
    dx, dy = spot[0] - now.x, spot[1] - now.y
    scale = max(1.0, LEAD / max(math.hypot(dx, dy), 1.0))
    return (now.x + dx * scale, now.y + dy * scale)


def walk(game, spots):
    """Taps toward each spot in turn until the hero stands there: the failure, or None."""
    for spot in spots:
        failure, _ = play(game, WALK_FRAMES,
                          lambda now, spot=spot: now.distance(spot) <= NEAR or
                          tap_toward(game, now, past(now, spot)))
        if failure:
            return "the hero does not reach %.0f %.0f: %s" % (spot + (failure,))
    return None


def travel(game, row, button=PROMPT_TAP):
    """Taps button (the exit's prompt) until the level of row runs with the hero: the failure,
    or None."""
    if not game.tap_until(button, lambda: loading_row(game) == row):
        return "a tap at %s does not lead to level row %d (%s)" % (button, row, game.state())
    return level_runs(game, LOAD_FRAMES)


def fight(game, foe):
    """Fights the monsters at foe until the hero has killed and nothing hurts it any more: a
    melee hero walks toward foe until near or hurt, a shooter shoots from where it stands; a
    hero below half its health drinks a potion: the failure, or None."""
    start = hero(game)
    seen = {"health": start.health, "hurt": game.frame}

    def decide(now):
        if now.health < seen["health"]:
            seen["hurt"] = game.frame
        seen["health"] = now.health
        if now.kills > start.kills and game.frame - seen["hurt"] >= QUIET_FRAMES:
            return True
        if now.health * 2 < now.most_health and now.potions > 0:
            tap_potion(game)
        elif shoots(now) or now.health < now.most_health or now.distance(foe) <= MELEE_ENGAGE:
            game.send("key %d" % ATTACK_KEY)
        else:
            tap_toward(game, now, foe)
        return None

    return play(game, FIGHT_FRAMES, decide)[0]


def shot(game, args):
    """Writes the picture of the next frame to args.screenshot: its path."""
    written = sum(1 for line in list(game.lines) if line.startswith("shot of frame"))
    game.send("shot")
    if not game.wait(lambda: sum(1 for line in list(game.lines)
                                 if line.startswith("shot of frame")) > written):
        raise Failure("no picture was written (%s)" % game.state())
    return args.screenshot


def box_pixels(path, box):
    """The columns and the rows of box (view points) in the picture at path."""
    width, height, rows = read_tga(path)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = box
    return (range(int(left * sx), int(right * sx)),
            [rows[y] for y in range(int(top * sy), int(bottom * sy))])


def light_reach(columns, lines):
    """How far right (a share of the box's width) the box's light pixels reach."""
    lit = [x for x in columns if any(min(row[x]) >= LIGHT for row in lines)]
    return (max(lit) - columns.start) / len(columns) if lit else 0.0


def status_text_reach(path):
    """How far right (a share of its width) the light text of the HUD's status line reaches in
    the picture at path; 0 when the line is not shown (its dark bar missing)."""
    columns, lines = box_pixels(path, STATUS_LINE)
    dark = sum(1 for row in lines for x in columns if max(row[x]) < DARK)
    if dark * 2 < len(columns) * len(lines):
        return 0.0
    return light_reach(columns, lines)


def status_told(game, args):
    """Looks at the HUD's status line every few frames until it shows a long line (the failed
    save's, behind shorter ones queued before it): the share of the line it fills."""
    reach = 0.0
    last = game.frame + STATUS_FRAMES
    while reach < LONG_LINE and game.frame < last and game.step(STATUS_LOOK_FRAMES):
        reach = status_text_reach(shot(game, args))
    return reach


def slot_save(saves):
    return read(TOOLS, saves / SLOT)


def slot_gold(saves):
    return slot_save(saves)["GEAR"]["gold"]


def set_save_date(path, date):
    found = dict(sections(path.read_bytes()))
    names = bytearray(found["LNAM"])
    names[0:4] = struct.pack("<i", date)
    found["LNAM"] = bytes(names)
    path.write_bytes(pack(sorted(found.items())))


def start(args, saves, log_suffix):
    options = FIXED_STEP + ["--seed", str(SEED), "--screenshot", args.screenshot]
    log = args.log and "%s.%s" % (args.log, log_suffix)
    return ControlledGame(program_command(args, str(saves), MOST_FRAMES, options),
                          env=program_environment(), log_path=log)


def village(game, args, saves):
    """The goblin and its loot, then the shop, whose closing save fails, and the elder (in the
    other order with args.elder_first)."""
    goblin(game)
    if args.elder_first:
        elder(game)
        trade(game, args, saves)
    else:
        trade(game, args, saves)
        elder(game)


def goblin(game):
    """The goblin scout killed and the items it dropped picked up."""
    announced = len(drops(game))
    expect(fight(game, GOBLIN) is None, "the hero kills the goblin scout (%s)" % game.state())
    for _, item, x, y in drops(game)[announced:]:
        if item != "Gold" and not item.startswith("Potion"):
            failure = walk_onto(game, item, (x, y))
            expect(failure is None, failure or "the hero picks up the %s it dropped" % item)


def listed(line, state):
    """The entries of a list of the state line (", wares ..." or ", places ..."), each split into
    its words; [] without the list."""
    found = line.search(state)
    if not found or found.group(1) == "none":
        return []
    return [entry.split(" ") for entry in found.group(1).split(", ")]


def wares_of(state):
    """The wares the shop shows in state, top to bottom: (row, price, bought back) each."""
    return [(words[0], int(words[1]), words[2:] == ["back"])
            for words in listed(WARES_LINE, state)]


def wares(game):
    return wares_of(game.state())


def item_value(row):
    """The value of the item table's row named row (data/pydata/loot_table.json)."""
    items = json.loads((PYDATA / "loot_table.json").read_text(encoding="utf-8"))
    fields = next(item["fields"] for item in items["tables"]["ItemTable"] if item["name"] == row)
    return fields["Value"] * fields["GoldValueMultiplier"]


def first_state(game, since, condition):
    """The first of the state lines the game wrote after its first since lines whose hero meets
    condition, as a Hero and the line (a trade's frame: gold a drop brings later is not in it)."""
    for line in list(game.lines)[since:]:
        if line.startswith(STATE) and condition(Hero(line)):
            return Hero(line), line[len(STATE):]
    return Hero(""), ""


def trade(game, args, saves):
    """A purchase and a sale in the shop; its closing save fails and is told."""
    failure = use_character(game, MERCHANT, lambda: game.state().startswith(SHOP))
    expect(failure is None, "using the merchant opens his shop (%s)" % failure)

    # The first ware the hero can afford. It is bought before the sale, so that the bag holds
    # an item besides the weapon in hand whatever the goblin dropped.
    ready = hero(game)
    offered = wares(game)
    affordable = [(at, row, price) for at, (row, price, again) in enumerate(offered)
                  if not again and price <= ready.gold]
    expect(bool(affordable), "the hero can afford a ware: %d gold, %s" % (ready.gold, offered))
    at, row, price = affordable[0]
    button = WARE_BUTTONS[at]
    since = len(game.lines)
    grown = lambda now: len(now.items) > len(ready.items)  # noqa: E731
    expect(game.tap_until(button, lambda: grown(hero(game))), "a tap on the ware %s buys it (%s)"
           % (row, game.state()))
    bought, _ = first_state(game, since, grown)
    expect(price == item_value(row) and row in bought.items and
           bought.gold == ready.gold - price,
           "the ware %s costs its price, %d, its whole value (%d): gold %d -> %d, bag %s"
           % (row, price, item_value(row), ready.gold, bought.gold, bought.items))

    before = hero(game)
    offered = wares(game)
    since = len(game.lines)
    sold = lambda: len(hero(game).items) < len(before.items)  # noqa: E731
    expect(game.tap_until(SECOND_BAG_ITEM, sold), "a tap on the bag's second item sells it (%s)"
           % game.state())
    after_sale, line = first_state(game, since, lambda now: len(now.items) < len(before.items))
    paid = after_sale.gold - before.gold
    back = [(row, price) for row, price, again in wares_of(line) if again]
    expect(paid > 0 and after_sale.weapon == before.weapon and len(back) == 1 and
           back[0][1] == paid and len(wares_of(line)) == len(offered) + 1,
           "the sale pays %d gold (bag %s -> %s, in hand %s), and the merchant offers the item "
           "back at that price (%s)" % (paid, before.items, after_sale.items, after_sale.weapon,
                                         back))
    game.step(10)
    shown = text_pixels(shot(game, args), WARES)
    expect(shown > 0, "the shop's wares are in the picture (%d bright pixels)" % shown)

    # The shop's closing save cannot write the slot.
    blocker = saves / (SLOT + ".tmp")
    blocker.mkdir()
    written = (saves / SLOT).stat().st_ino, (saves / SLOT).read_bytes()
    expect(game.tap_until(BACK_BUTTON, lambda: in_level(game)), "\"Back\" closes the shop")
    expect(game.wait(lambda: game.logged(NOT_SAVED)), "the failed save is told (%s)"
           % game.state())
    reach = status_told(game, args)
    expect(reach >= LONG_LINE, "the HUD's status line shows it (its text reaches %.2f of the "
           "line)" % reach)
    expect(((saves / SLOT).stat().st_ino, (saves / SLOT).read_bytes()) == written,
           "the slot file is the one written before, unchanged")
    blocker.rmdir()


def elder(game):
    """The elder's quest paid."""
    before = hero(game)
    failure = use_character(game, ELDER, lambda: hero(game).gold >= before.gold + QUEST_GOLD)
    expect(failure is None, "the elder's quest pays its gold: %d -> %d (%s)"
           % (before.gold, hero(game).gold, failure))


def places(game):
    """The places the world map shows, top to bottom: (row, found) each."""
    return [(words[0], words[1:] == ["found"]) for words in listed(PLACES_LINE, game.state())]


def world_map(game, args, crypt_row):
    """The world map from the character menu, the crypt's stairs found on it, and a tap on them
    leads there."""
    expect(game.tap_until(CHARACTER_MENU_BUTTON, lambda: showing(game, BAG_SHEET)),
           "the HUD's button opens the character menu (%s)" % game.state())
    expect(game.tap_until(WORLD_TAB, lambda: showing(game, WORLD_MAP) and places(game)),
           "its tab shows the world map (%s)" % game.state())
    shown = places(game)
    rows = [row for row, _ in shown]
    expect(CRYPT_PLACE in rows and dict(shown)[CRYPT_PLACE],
           "the world map shows the crypt's stairs found (%s)" % shown)
    at = rows.index(CRYPT_PLACE)
    game.step(10)
    path = shot(game, args)
    # The outskirts and the village, where the hero has stood, are found too.
    expect(all(found for _, found in shown),
           "the world map shows every place the hero has been to found (%s)" % shown)
    reaches = [light_reach(*box_pixels(path, PLACE_BOXES[where])) for where in range(len(shown))]
    expect(all(0 < reach < FOUND_REACH for reach in reaches),
           "in the picture every place's label ends short, without \"not found yet\" (the "
           "labels reach %s of their buttons)" % ["%.2f" % reach for reach in reaches])
    place = PLACE_BOXES[at]
    button = ((place[0] + place[2]) // 2, (place[1] + place[3]) // 2)
    expect(travel(game, crypt_row, button) is None, "a tap on them takes the hero to the crypt "
           "(%s)" % game.state())


def crypt(game, args, saves, crypt_row):
    """The exit to the crypt (it finds the crypt for the world map), the world map's travel there,
    a skeleton killed, the checkpoint: the monster killed."""
    expect(walk(game, [CRYPT_EXIT]) is None, "the hero walks into the village's exit to the crypt")
    world_map(game, args, crypt_row)
    expect(hero(game).distance(STAIRS) <= NEAR, "the hero stands on the stairs (%.0f %.0f)"
           % (hero(game).x, hero(game).y))
    gold = hero(game).gold
    expect(game.wait(lambda: slot_gold(saves) == gold),
           "the next save point writes the slot with the hero's gold (%d)" % slot_gold(saves))

    announced = len(drops(game))
    expect(fight(game, WATCH) is None, "the hero kills in the crypt (%s)" % game.state())
    killed = drops(game)[announced:]
    expect(bool(killed), "the kill's drops are announced")
    monster = killed[0][0]
    checkpoint = saves / LEVEL_CHECKPOINT
    expect(walk(game, TO_CHECKPOINT) is None, "the hero walks into the corridor's checkpoint")
    expect(game.wait(lambda: checkpoint.exists() and dead_in(checkpoint, monster)),
           "the level's checkpoint holds %s dead" % monster)
    return monster


def dead_in(path, monster):
    try:
        return monster_dead(path, name=monster)
    except (AssertionError, struct.error, ValueError):
        return False


def first_process(args, saves, class_row_name, name):
    village_row = design_row("levels.json", "LevelList", "hub_village")
    crypt_row = design_row("levels.json", "LevelList", "dungeon_crypt")
    game = start(args, saves, "first")
    try:
        failure = new_hero_failure(game, class_row_name, name)
        expect(failure is None, failure or "a new %s named %s starts in the outskirts"
               % (class_row_name, name))
        expect(walk(game, [OUTSKIRTS_EXIT]) is None, "the hero walks into the outskirts' exit")
        expect(travel(game, village_row) is None, "its prompt takes the hero to the village")
        village(game, args, saves)
        monster = crypt(game, args, saves, crypt_row)
        last = hero(game)
    finally:
        code, output = game.finish()
    expect(code == 0, "the first process quits well (%d)" % code)
    return crypt_row, monster, last


def second_process(args, saves, crypt_row, name, last):
    game = start(args, saves, "second")
    try:
        failure = game.steps_failure("load", [(None, MAIN_MENU)])
        expect(failure is None, failure or "the second process shows the main menu")
        expect(game.tap_until(LOAD, lambda: level_row(game) >= 0 and hero(game).known),
               "\"Load\" continues a hero (%s)" % game.state())
        now = hero(game)
        expect(level_row(game) == crypt_row and now.name == name,
               "it is %s in the crypt (%s)" % (name, game.state()))
        # The crypt's level save puts the hero back where it stood, in the checkpoint.
        expect(now.distance((last.x, last.y)) <= NEAR,
               "where it quit, %.0f %.0f (%.0f %.0f)" % (last.x, last.y, now.x, now.y))
        expect(now.gold == last.gold and now.class_row == last.class_row,
               "with its class and its gold (%d)" % now.gold)
        game.step(30)
        lit = bright_share(shot(game, args))
        expect(lit > 0.05, "the crypt is seen round the hero (%.2f of the picture lit)" % lit)
    finally:
        code, _ = game.finish()
    expect(code == 0, "the second process quits well (%d)" % code)


def session(args, work):
    class_row_name, name = CLASSES[args.case]
    saves = work / "saves"
    saves.mkdir()
    started = int(time.time())
    crypt_row, monster, last = first_process(args, saves, class_row_name, name)
    save = slot_save(saves)
    expect(save["PNAM"] == name and save["PCLS"] == class_row_name,
           "the slot holds %s the %s (%s, %s)" % (name, class_row_name, save["PNAM"],
                                                 save["PCLS"]))
    expect(save["LNAM"]["levels"][0]["level"] == crypt_row and save["LEPT"][0] == 0,
           "the slot records the crypt and its entry point 0 (%s, %s)"
           % (save["LNAM"]["levels"][0]["level"], save["LEPT"][0]))
    expect(save["GEAR"]["gold"] == last.gold, "the slot holds the hero's gold (%d)"
           % save["GEAR"]["gold"])
    expect(started <= save["LNAM"]["date"] <= int(time.time()),
           "the save date is the session's time (%d)" % save["LNAM"]["date"])
    level_saves = sorted(saves.glob("tr2_000_0_*_%03d_level.savegame" % crypt_row))
    expect(len(level_saves) == 1 and monster_dead(level_saves[0], name=monster),
           "the crypt's level save holds %s dead (%s)" % (monster, level_saves))
    # An old date, so that the next save's shows.
    set_save_date(saves / SLOT, 1000)
    second_process(args, saves, crypt_row, name, last)
    save = slot_save(saves)
    expect(started <= save["LNAM"]["date"] <= int(time.time()),
           "the save date moves on (%d)" % save["LNAM"]["date"])
    expect(save["LNAM"]["levels"][0]["level"] == crypt_row and save["LEPT"][0] == 0,
           "the slot keeps the crypt and its entry point")
    expect(monster_dead(level_saves[0], name=monster), "%s stays dead" % monster)


def main(argv=None):
    parser = run_arguments(__doc__, driven=True)
    parser.add_argument("--case", required=True, choices=sorted(CLASSES))
    parser.add_argument("--elder-first", action="store_true",
                        help="talk to the elder before trading with the merchant")
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        work = pathlib.Path(temp)
        args.screenshot = args.screenshot or str(work / "shot.tga")
        try:
            session(args, work)
        except Failure as failure:
            print("the %s's session failed: %s" % (args.case, failure), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
