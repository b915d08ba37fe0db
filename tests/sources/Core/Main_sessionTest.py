"""A whole session of one class (--case knight, rogue or mage) through the whole program, headless,
seeded and stepped frame by frame (--fixed-step) through --control, as a player would play it:

  first process: "New hero" on the main menu makes a named hero of the class, who starts in the
    outskirts and walks into their exit; a tap on the exit's prompt leads to the village. There
    the hero kills the goblin scout, picks up the items it dropped and trades with the merchant:
    a bag item sold (the gold goes up, the weapon in hand stays), a ware bought (the gold goes
    down), the wares in the picture. The shop's "Back" saves the hero, and that save fails (a
    folder stands where the slot's temporary file goes): the HUD's status line tells the player,
    in the picture, and play goes on. The folder removed, the hero talks to the elder (his quest
    pays its gold; with --elder-first the hero talks to him before the trade and then walks on
    to the merchant) and walks into the village's exit to the crypt, the next save point: its
    prompt's tap writes the slot with the hero's gold and takes the hero to the crypt, at the
    stairs. There the hero kills a skeleton of the watch, walks into the corridor's checkpoint
    (the level's checkpoint then holds it dead) and quits.
  the slot then holds the class, the name, the crypt and its entry point, the quest's and the
    trade's gold, and a save date of the session's time (read by tools/read_player_save.py).
  second process: "Load" on the main menu continues the hero in the crypt, come in by the
    stairs (the slot's entry point) and put back by the crypt's level save where it quit, in the
    checkpoint, seen lit on screen, with the gold it had; it quits, and the slot's save date has
    moved on from an old one, the level save still holding the skeleton dead.

  Main_sessionTest.py --program CRAGFALL --data BUNDLE --case knight|rogue|mage
                      [--elder-first] [--screenshot SHOT.tga] [--log FILE]
"""

import pathlib
import re
import struct
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "Game" / "SaveGames"))

from controlled_game import MAIN_MENU, ControlledGame  # noqa: E402
from Main_combatTest import bright_share  # noqa: E402
from Main_exitTest import PROMPT_TAP  # noqa: E402
from Main_inGameMenusTest import MERCHANT, SHOP, text_pixels, use_character  # noqa: E402
from Main_lootTest import drops, walk_onto  # noqa: E402
from MainTest import (ATTACK_KEY, BACK_BUTTON, FIXED_STEP, MOST_FRAMES, POTION_KEY,  # noqa: E402
                      RUNNING, TOOLS, design_row, hero, in_level, level_runs,
                      new_hero_failure, play, program_command, program_environment, read_tga,
                      run_arguments, tap_toward)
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
# The places of the sample world (data/levels/*.json): the outskirts' exit to the village; the
# village's goblin scout, elder and exit to the crypt; the crypt's stairs (entry point
# 0), the watch's post in the hall and the way into the corridor's checkpoint.
OUTSKIRTS_EXIT = (-200.0, 1500.0)
GOBLIN = (-300.0, 0.0)
ELDER = (-300.0, 200.0)
CRYPT_EXIT = (900.0, 700.0)
STAIRS = (0.0, 0.0)
WATCH = (-200.0, 600.0)
TO_CHECKPOINT = [(0.0, -350.0), (400.0, -300.0)]
# The elder's worry settled pays this gold (data/pydata/v2quests.json, Q_EldersWorry).
QUEST_GOLD = 50
# A melee hero walks toward its foe until it is this near, or hurt; a shooter shoots at once.
MELEE_ENGAGE = 250.0
# A fight ends once the hero has killed and has not been hurt for this many frames.
QUIET_FRAMES = 60
# The shop (data/menus/cfcharmenu.json), in points of the 480 x 320 view: the bag's second item
# (the first is the weapon in hand), the merchant's second ware (the first is what was sold,
# bought back first), the wares' column.
SECOND_BAG_ITEM = (405, 95)
SECOND_WARE = (260, 95)
WARES = (190, 50, 330, 240)
# The HUD's status line (data/menus/cfhud.json): a dark bar with light text, each message shown
# a second; the failed save's text fills more than half of it ("Gold" of a pickup a tenth).
STATUS_LINE = (92, 282, 388, 303)
DARK = 40
LIGHT = 150
LONG_LINE = 0.5
STATUS_FRAMES = 300
STATUS_LOOK_FRAMES = 10
NOT_SAVED = "Not saved"
# The main menu's "Load".
LOAD = (105, 183)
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


def shoots(now):
    return now.attack.startswith("ranged")


def walk(game, spots):
    """Taps toward each spot in turn until the hero stands there: the failure, or None."""
    for spot in spots:
        failure, _ = play(game, WALK_FRAMES,
                          lambda now, spot=spot: now.distance(spot) <= NEAR or
                          tap_toward(game, now, spot))
        if failure:
            return "the hero does not reach %.0f %.0f: %s" % (spot + (failure,))
    return None


def travel(game, row):
    """Taps the exit's prompt until the level of row runs with the hero: the failure, or None."""
    left = level_row(game)
    if not game.tap_until(PROMPT_TAP, lambda: level_row(game) != left):
        return "a tap on the exit's prompt does not leave the level (%s)" % game.state()
    failure = level_runs(game, LOAD_FRAMES)
    if failure is None and level_row(game) != row:
        failure = "the exit leads to level row %d, not %d" % (level_row(game), row)
    return failure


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
            game.send("key %d" % POTION_KEY)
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


def status_text_reach(path):
    """How far right (a share of its width) the light text of the HUD's status line reaches in
    the picture at path; 0 when the line is not shown (its dark bar missing)."""
    width, height, rows = read_tga(path)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = STATUS_LINE
    columns = range(int(left * sx), int(right * sx))
    lines = [rows[y] for y in range(int(top * sy), int(bottom * sy))]
    dark = sum(1 for row in lines for x in columns if max(row[x]) < DARK)
    if dark * 2 < len(columns) * len(lines):
        return 0.0
    lit = [x for x in columns if any(min(row[x]) >= LIGHT for row in lines)]
    return (max(lit) - columns.start) / len(columns) if lit else 0.0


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


def trade(game, args, saves):
    """A sale and a purchase in the shop; its closing save fails and is told."""
    failure = use_character(game, MERCHANT, lambda: game.state().startswith(SHOP))
    expect(failure is None, "using the merchant opens his shop (%s)" % failure)
    before = hero(game)
    sold = lambda: len(hero(game).items) < len(before.items)  # noqa: E731
    expect(game.tap_until(SECOND_BAG_ITEM, sold) and hero(game).gold > before.gold and
           hero(game).weapon == before.weapon,
           "the bag's second item sells: gold %d -> %d, bag %s -> %s, in hand %s"
           % (before.gold, hero(game).gold, before.items, hero(game).items, hero(game).weapon))
    after_sale = hero(game)
    bought = lambda: len(hero(game).items) > len(after_sale.items)  # noqa: E731
    expect(game.tap_until(SECOND_WARE, bought) and hero(game).gold < after_sale.gold,
           "the second ware is bought: gold %d -> %d, bag %s"
           % (after_sale.gold, hero(game).gold, hero(game).items))
    traded = hero(game).gold
    game.step(10)
    wares = text_pixels(shot(game, args), WARES)
    expect(wares > 0, "the shop's wares are in the picture (%d bright pixels)" % wares)

    # The shop's closing save cannot write the slot.
    blocker = saves / (SLOT + ".tmp")
    blocker.mkdir()
    written = (saves / SLOT).stat().st_ino
    expect(game.tap_until(BACK_BUTTON, lambda: in_level(game)), "\"Back\" closes the shop")
    expect(game.wait(lambda: game.logged(NOT_SAVED)), "the failed save is told (%s)"
           % game.state())
    reach = status_told(game, args)
    expect(reach >= LONG_LINE, "the HUD's status line shows it (its text reaches %.2f of the "
           "line)" % reach)
    expect((saves / SLOT).stat().st_ino == written and slot_gold(saves) != traded,
           "the slot file is the one written before, with the older gold (%d, not %d)"
           % (slot_gold(saves), traded))
    blocker.rmdir()


def elder(game):
    """The elder's quest paid."""
    before = hero(game)
    failure = use_character(game, ELDER, lambda: hero(game).gold >= before.gold + QUEST_GOLD)
    expect(failure is None, "the elder's quest pays its gold: %d -> %d (%s)"
           % (before.gold, hero(game).gold, failure))


def crypt(game, saves, crypt_row):
    """The exit to the crypt, a skeleton killed, the checkpoint: the monster killed."""
    expect(walk(game, [CRYPT_EXIT]) is None, "the hero walks into the village's exit to the crypt")
    expect(travel(game, crypt_row) is None, "its prompt takes the hero to the crypt (%s)"
           % game.state())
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
        monster = crypt(game, saves, crypt_row)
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
