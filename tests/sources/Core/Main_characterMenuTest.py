"""The whole program in the sample village (headless, or in a window under --xvfb-run), driven
through --control as a player does it: the rogue, its bow in hand and its dagger in its starting
bag, taps the HUD's character-menu button; the character menu opens on its bag sheet over the
paused village; the finger drags the bag's first item (the bow in hand) onto the hero along a
line that crosses the second (the dagger, drawn over the first), and the bow stays in hand (had
the drag slipped to the dagger, the dagger would be wielded); then it drags the second item
onto the hero; the back button closes the menu, and the state line back in the village shows
the dagger in the main hand. Then the HUD's pause button opens the in-game menu: its "Quests"
and "Map" open the character menu on those sheets, its "Character" on the bag sheet, its "Save"
writes the hero's save, and its "Resume" goes back to the village. The run plays in fixed steps.

  Main_characterMenuTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN]
                            [--screenshot SHOT.tga] [--log FILE] [--quit-in-menu]
"""

import os
import re
import sys
import tempfile

from controlled_game import ControlledGame
from MainTest import CHARACTER_MENU_BUTTON, BAG_SHEET, FIXED_STEP, HERO_BOX, IN_GAME_MENU, \
    PAUSE_BUTTON, in_game_button, in_level, main_hand, run_arguments, sheet_tab, \
    wield_second_bag_item
from menu_movie import tap_point

LEVEL = "data/scene/hub_village.mlx"
HERO_CLASS = "RoguePlayerBase"
IN_HAND = "Bow_Short"
IN_BAG = "Dagger_Bone"
# The bag's first item (window point): dragged from there onto the hero, the finger slides
# across the second item, drawn over the first. Frames such a drag and its drop take at most
# (a finger slides 8 points a frame).
FIRST_BAG_ITEM = tap_point("cfcharmenu", BAG_SHEET, "btn_dragable_item0")
DRAG_FRAMES = 60
# A screenshot needs a frame count; the driver quits long before it.
MOST_FRAMES = 100000
# Window points of the 480 x 320 view, where the movies put them: the in-game menu's "Resume",
# its buttons that open the character menu on a sheet, its "Save", and the character menu's
# "Close" tab.
RESUME_BUTTON = in_game_button("btn_resume")
SHEET_BUTTONS = [(in_game_button("btn_quests"), "menu_QuestsSheet"),
                 (in_game_button("btn_map"), "menu_MapSheet"),
                 (in_game_button("btn_character"), BAG_SHEET)]
SAVE_BUTTON = in_game_button("btn_save")
CLOSE_TAB = sheet_tab("btn_tab_close")
SAVE_FRAMES = 30

HERO = re.compile(r"items ([\w ]+), main hand (\w+),")


class Hero:
    """What the last state line says of the hero's bag and main hand; known is False before
    the level runs."""

    def __init__(self, state):
        found = HERO.search(state)
        self.known = found is not None
        self.items = found.group(1).split() if found else []
        self.weapon = found.group(2) if found else ""

    def __str__(self):
        return "items %s, main hand %s" % (" ".join(self.items), self.weapon)


def equip_from_the_bag(game, quit_in_menu):
    """Opens the character menu from the HUD, drags the bag's first item across the second onto
    the hero, then the second onto the hero, and closes the menu: the failure, or None."""
    start = Hero(game.state())
    if start.weapon != IN_HAND or IN_BAG not in start.items:
        return "the rogue does not start with %s in hand and %s in the bag: %s" % (
            IN_HAND, IN_BAG, start)
    if not game.tap_until(CHARACTER_MENU_BUTTON, lambda: game.showing(BAG_SHEET)):
        return "the HUD's button does not open the bag sheet (%s)" % game.state()
    game.send("drag %d %d %d %d" % (FIRST_BAG_ITEM + HERO_BOX))
    if not game.step(DRAG_FRAMES) or main_hand(game.state()) != IN_HAND:
        return "the first item dragged across the second is not the one wielded (%s)" % (
            game.state())
    return wield_second_bag_item(game, IN_BAG, quit_in_menu)


def saved_files(save_dir):
    """{name: (size, modification time)} of the files of the save folder."""
    return {entry.name: (entry.stat().st_size, entry.stat().st_mtime_ns)
            for entry in os.scandir(save_dir) if entry.is_file()}


def pause_and_resume(game, save_dir):
    """Opens the in-game menu from the HUD, its sheets of the character menu, saves and
    resumes the game: the failure, or None."""
    for button, sheet in SHEET_BUTTONS:
        if not game.tap_until(PAUSE_BUTTON, lambda: game.showing(IN_GAME_MENU)):
            return "the HUD's pause button does not open the in-game menu (%s)" % game.state()
        if not game.tap_until(button, lambda sheet=sheet: game.showing(sheet)):
            return "the in-game menu's button at %s does not open %s (%s)" % (
                button, sheet, game.state())
        if not game.tap_until(CLOSE_TAB, lambda: in_level(game)):
            return "the character menu opened from the in-game menu does not close (%s)" % (
                game.state())
    if not game.tap_until(PAUSE_BUTTON, lambda: game.showing(IN_GAME_MENU)):
        return "the HUD's pause button does not open the in-game menu (%s)" % game.state()
    before = saved_files(save_dir)
    if not game.send("tap %d %d" % SAVE_BUTTON) or not game.step(SAVE_FRAMES):
        return "the game ended in the in-game menu"
    written = sorted(name for name, seen in saved_files(save_dir).items()
                     if before.get(name) != seen)
    if not written:
        return "the in-game menu's \"Save\" writes nothing into the save folder"
    print("\"Save\" wrote %s" % " ".join(written))
    if not game.tap_until(RESUME_BUTTON, lambda: in_level(game)):
        return "the in-game menu does not resume the game (%s)" % game.state()
    return None


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--log", help="where the game's whole output is written as it comes")
    parser.add_argument("--quit-in-menu", action="store_true",
                        help="quit with the sheet open once the item is wielded (for a picture)")
    args = parser.parse_args(argv)
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    with tempfile.TemporaryDirectory() as save_dir:
        command = [args.xvfb_run, "-a", "-s", "-screen 0 1280x800x24"] if args.xvfb_run else []
        command += [args.program, "--data", args.data, "--save-dir", save_dir, "--level", LEVEL,
                    "--class", HERO_CLASS, "--frames", str(MOST_FRAMES)] + FIXED_STEP
        if not args.xvfb_run:
            command.append("--headless")
        if args.screenshot:
            command += ["--screenshot", os.path.abspath(args.screenshot)]
        game = ControlledGame(command, env=env, log_path=args.log)
        try:
            failure = None
            if not game.wait(lambda: in_level(game)):
                failure = "the village did not run (%s)" % game.state()
            start = Hero(game.state())
            failure = failure or equip_from_the_bag(game, args.quit_in_menu)
            if not args.quit_in_menu:
                failure = failure or pause_and_resume(game, save_dir)
            code, output = game.finish()
        finally:
            game.close()
    summary = output.splitlines()[-1] if output else ""
    end = Hero(summary)
    if failure is None and (code != 0 or not end.known):
        failure = "the game failed (%d): %s" % (code, summary)
    if failure is None and (end.weapon != IN_BAG or sorted(end.items) != sorted(start.items)):
        failure = "the run ends without the dagger in hand, or with another bag: %s" % summary
    if failure:
        print(failure, file=sys.stderr)
        print(output[-4000:] if output else "", file=sys.stderr)
        return 1
    print("at the start: %s" % start)
    print("at the end: %s" % end)
    return 0


if __name__ == "__main__":
    sys.exit(main())
