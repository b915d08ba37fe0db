"""Two headless games on the local network or over Bluetooth play, driven through the
multiplayer menus by taps.

Runs itself again inside a new user and network namespace (unshare), where it makes two network
namespaces joined by a virtual cable (eth1 10.77.0.1 and eth2 10.77.0.2, each the game's Wi-Fi
link). Each game taps the main menu's "Multiplayer" and "Local network"; the host creates a
room, the guest looks for rooms and taps the first one listed until it is in the lobby; the host
then taps "Start" until its level loads. Both games must reach the same level, loaded and
running, with the multiplayer session in its in-game state, both players in the session and no
screen of the menus (the lobby) left over the level; when the guest's game ends, the host, which
goes on, tells on its HUD that the guest has left. Pictures of the screens show what a player
reads: in the lobby both players (both called "Hero") have lines of their own, the host's marked
"(host)" and each device's own player's "(you)"; in the level each game shows the other player
under a green ally's bar over its head, and its enemy bar (as the state line tells) never shows
the other player; once the guest has left, the host, walked off the spawn point, shows its own
hero's figure alone. Before it leaves, the guest opens the party from the in-game menu's options:
it lists both players, all in the level. With --scenario kill the guest's game is killed instead of ending; with
--scenario leave the guest goes back to the main menu through the in-game menu. The host learns
of a leave from the guest's announcement (or the peer session's report of a Bluetooth peer
gone), never from the guest's silence timing out, unless a killed game on the local network
could announce nothing. With --scenario kick the host kicks the guest out of the lobby instead
of starting: the guest is back on the room list, whose row names the host's level rather than
its number and counts its one player ("1/4", never "0/4"), the host still in its lobby. With
--peer-hub the games tap "Bluetooth" instead of "Local network" and meet through a peer hub
(that program, run by the test) standing in for the radio; their namespaces then have no link,
so nothing else can bring them together. Each step waits for what the games show, never for
a frame count. Exit 77 when namespaces cannot be made on this machine. The lobby pictures also
show each player's line reading the same on both screens up to its marks.

  MultiplayerMenus_runTest.py --program CRAGFALL --data BUNDLE
                              [--scenario play|kill|leave|kick]
                              [--peer-hub PEER_HUB_SERVER]
"""

import argparse
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Core"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "online"))

from MainTest import IN_GAME_MENU, PAUSE_BUTTON, in_game_button, read_tga  # noqa: E402
from controlled_game import MAIN_MENU, ControlledGame  # noqa: E402
from own_network import SKIP, in_own_network  # noqa: E402
from multiplayer_menus import (  # noqa: E402
    CREATE_ROOM,
    FIND_ROOM,
    FIRST_ROOM,
    GAME_TYPE_SCREEN,
    LOBBY_SCREEN,
    MULTIPLAYER,
    ROOM_LIST_SCREEN,
    ROOM_MENU_SCREEN,
    START,
)
from menu_movie import box, on_face, scaled, tap_point  # noqa: E402

# Only a bound for a run gone wrong: the steps end the games long before.
MAX_FRAMES = 20000
# Tap points of the menus (the view's points, 480 x 320): the connections and the lobby's kick of
# its second player.
LOCAL_NETWORK = tap_point("cfmenus", GAME_TYPE_SCREEN, "btn_wireless")
BLUETOOTH = tap_point("cfmenus", GAME_TYPE_SCREEN, "btn_bluetooth")
KICK = tap_point("cfmenus", LOBBY_SCREEN, "btn_kick_1")
# The in-game menu's "Main menu", "Options" and "Resume", the options' "Party" and "Back" and the
# party's "Back".
PAUSE_MAIN_MENU = in_game_button("btn_mainmenu")
PAUSE_OPTIONS, PAUSE_RESUME = in_game_button("btn_options"), in_game_button("btn_resume")
OPTIONS_SCREEN, PARTY_SCREEN = "menu_options", "menu_MultiplayerLobbyMulti"
PARTY = tap_point("cfshared", OPTIONS_SCREEN, "btn_party")
OPTIONS_BACK = tap_point("cfshared", OPTIONS_SCREEN, "btn_back")
PARTY_BACK = tap_point("cfshared", PARTY_SCREEN, "btn_back")
# Seconds the party is given to list the players.
PARTY_SECONDS = 60.0
# The party of two knights named "Hero", each with its number and experience, all in the level.
PARTY_LINES = re.compile(r'party "Hero   Warrior   player \d   \d+ XP \| Hero   Warrior   '
                         r'player \d   \d+ XP", status "Everyone is in the level"')
# The line the host's HUD shows once the guest's game has ended.
DEPARTURE = "Online status: Hero has left."
# The line of a connection closed because its member fell silent.
SILENCE_TIMED_OUT = "was silent for longer than"
# The guest's line when the host kicks it out of the lobby.
KICKED = "Online status: kicked out of the room"
SUMMARY = re.compile(r"GSLevel, step 38, level row (\d+)(?:, covered by (\w+))?, "
                     r"multiplayer state (\d+), (\d+) network players")
# Pixel boxes (x0, x1, y0, y1) of the 960 x 640 pictures: the lobby's member lines and the
# room list's first row's label (read from data/menus/cfmenus.json), with their texts' colours;
# the HUD parts that are red by themselves (the hero's own bars, its potion button and the
# minimap, with a margin); and the colours of an enemy's and of an ally's health bar.
PICTURE_W, PICTURE_H = 960, 640
LOBBY_LINES = [scaled(box("cfmenus", LOBBY_SCREEN, "player_%d" % n), PICTURE_W, PICTURE_H)
               for n in range(2)]
LOBBY_INK = (235, 235, 240)
# The pixels of a player's line that may differ between two screens showing the same text.
EDGE_PIXELS_UNLIKE = 40
ROOM_ROW = scaled(on_face("cfmenus", ROOM_LIST_SCREEN, "btn_room_0", "text"), PICTURE_W,
                  PICTURE_H)
ROOM_FACE = (214, 190, 140)
OWN_HUD = [(0, 280, 0, 100), (30, 130, 100, 215), (720, 940, 0, 230)]
ENEMY_RED = (217, 38, 38)
# The state line's word when the enemy bar shows a player.
ENEMY_BAR_ON_PLAYER = "enemy bar on a player"
ALLY_GREEN = (51, 191, 76)
COLOUR_TOLERANCE = 30
# A mark after a lobby line is wider than this; a full ally bar is 160 x 20 pixels, of which at
# least this many show; the room row's centred label is wider than this when it names the level
# ("Hero  Cragfall outskirts  1/4", about 440 pixels; "Hero  level 41  1/4" is about 280).
MARK_PIXELS = 30
ALLY_BAR_PIXELS = 600
ROOM_ROW_WIDTH = 360
# The room row's label puts two spaces, wider than this, before its player count.
COUNT_GAP = 12
# Text on a face differs from it by more than this, the three channels together.
INK_DISTANCE = 90
# The heroes' figures are grey, lit from a little to quite bright, with at most this much tint;
# the HUD's boxes that hold such greys (the stick's pad) hold no figure.
FIGURE_TINT = 30
FIGURE_LIGHT = (110, 235)
FIGURELESS = OWN_HUD + [(40, 220, 400, 580)]
# With one hero of two left the figures show at most this share of their pixels.
ALONE_SHARE = 0.75
# A point (of the view) on the floor below the host's hero and how far (in world units) the
# hero must have walked toward it to be off the spawn point it came in on.
OFF_THE_SPAWN = (240, 250)
WALK_OFF = 80.0
HERO_AT = re.compile(r"hero at (-?\d+) (-?\d+)")
# How often a screen is looked at before what it waits for counts as missing.
LOOKS = 40


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        print("%s -> %d: %s" % (" ".join(command), result.returncode, result.stderr.strip()),
              file=sys.stderr)
    return result.returncode == 0


def make_network(linked):
    """Two namespaces held by sleeping processes, linked eth1 <-> eth2 when linked, else each
    with its loopback only; the holders or None."""
    holders = [subprocess.Popen(["unshare", "-n", "sleep", "600"]) for _ in range(2)]
    ok = run(["ip", "link", "set", "lo", "up"]) and (not linked or run(
        ["ip", "link", "add", "eth1", "type", "veth", "peer", "name", "eth2"]))
    for n, holder in enumerate(holders, start=1):
        link = "eth%d" % n
        setup = "ip link set lo up"
        if linked:
            ok = ok and run(["ip", "link", "set", link, "netns", str(holder.pid)])
            setup += " && ip addr add 10.77.0.%d/24 dev %s && ip link set %s up && " \
                "ip route add default dev %s" % (n, link, link, link)
        ok = ok and run(["nsenter", "-t", str(holder.pid), "-n", "sh", "-c", setup])
    if not ok:
        for holder in holders:
            holder.kill()
        return None
    return holders


def start_hub(args):
    """The peer hub's process and the path of its socket, or (None, None) without a hub."""
    if not args.peer_hub:
        return None, None
    hub = subprocess.Popen([args.peer_hub], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           text=True)
    return hub, hub.stdout.readline().strip()


def start_game(args, work, holder, name, link, hub_path):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    command = ["nsenter", "-t", str(holder.pid), "-n", args.program, "--headless",
               "--frames", str(MAX_FRAMES), "--data", args.data, "--save-dir",
               os.path.join(folder, "saves"), "--wifi-interface", link,
               "--screenshot", os.path.join(folder, "screen.tga")]
    if hub_path:
        command += ["--peer-hub", hub_path]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return ControlledGame(command, env=env, log_path=os.path.join(folder, "stderr.txt"))


def near(pixel, colour):
    return all(abs(a - b) <= COLOUR_TOLERANCE for a, b in zip(pixel, colour))


def picture(game, name):
    """(width, height, rows) of the screen the game shows next, kept beside its run as name;
    None when the game ends first."""
    path = os.path.join(os.path.dirname(game.screenshot), name + ".tga")
    return read_tga(path) if game.shot(path) else None


def ink_columns(shown, box, is_ink):
    """The columns of box holding a pixel that is_ink accepts."""
    rows = shown[2]
    x0, x1, y0, y1 = box
    return [x for x in range(x0, x1) if any(is_ink(rows[y][x]) for y in range(y0, y1))]


def line_end(shown, box, colour):
    """The last column of box holding a pixel of colour; -1 when none does."""
    return max(ink_columns(shown, box, lambda pixel: near(pixel, colour)), default=-1)


def count(shown, colour, skipped):
    """The pixels of colour outside the skipped boxes."""
    width, height, rows = shown
    return sum(1 for y in range(height) for x in range(width) if near(rows[y][x], colour) and
               not any(x0 <= x < x1 and y0 <= y < y1 for x0, x1, y0, y1 in skipped))


def both_listed(game):
    return re.search(r"showing %s, .*, 2 network players" % LOBBY_SCREEN, game.state())


def lobby_lines_failures(host, guest, listed=both_listed):
    """Once both lobbies list both players (listed(game) holds for each): the host's line says
    so on both screens and each device's own line says it is its own, and each player's line
    reads the same on both screens up to its marks (name, level and class alike)."""
    if not (host.wait(lambda: listed(host)) and guest.wait(lambda: listed(guest))):
        return ["the lobbies do not list both players (%s; %s)" % (host.state(), guest.state())]
    shown = {"host": picture(host, "lobby"), "guest": picture(guest, "lobby")}
    if None in shown.values():
        return ["no picture of the lobbies"]
    ends = {name: [line_end(lines, box, LOBBY_INK) for box in LOBBY_LINES]
            for name, lines in shown.items()}
    print("lobby lines end at %s" % ends)
    # The host's line for the guest is the one without a mark.
    plain = ends["host"][1]
    failures = []
    if ends["host"][0] < plain + 2 * MARK_PIXELS:
        failures.append("the host's lobby does not mark its own line as the host's and its own")
    if min(ends["guest"]) < plain + MARK_PIXELS:
        failures.append("the guest's lobby does not mark the host's line and its own")
    x0, x1, first, second = LOBBY_LINES[0][:2] + (LOBBY_LINES[0][2], LOBBY_LINES[1][2])
    height = LOBBY_LINES[0][3] - first
    rows = shown["guest"][2]
    if all(rows[first + y][x0:x1] == rows[second + y][x0:x1] for y in range(height)):
        failures.append("the guest's two lobby lines look the same")
    # The host's line is marked least on the guest's screen, the guest's on the host's. A glyph
    # the two devices' caches hold at another place may blend a column of its edge differently;
    # a different text differs in hundreds of pixels.
    for line, (player, end) in enumerate((("host", ends["guest"][0]), ("guest", plain))):
        x0, _, y0, y1 = LOBBY_LINES[line]
        unlike = sum(1 for y in range(y0, y1) for x in range(x0, end + 1)
                     if not near(shown["host"][2][y][x], shown["guest"][2][y][x]))
        if unlike > EDGE_PIXELS_UNLIKE:
            failures.append("the %s's lobby line reads differently on the two screens (%d "
                            "pixels)" % (player, unlike))
    return failures


def allies_failures(host, guest, play_both=None):
    """In the level each game shows the other player under an ally's green bar (looked at again
    until the other player has come in), and its enemy bar never shows the other player (the
    outskirts' goblin may come at them: a monster in the enemy bar is right). play_both(), when
    given, plays both games a few frames before each look (games that play only when stepped)."""
    failures = []
    for name, game in (("host", host), ("guest", guest)):
        for _ in range(LOOKS):
            if play_both and not play_both():
                return ["the games ended before the %s's level was looked at" % name]
            shown = picture(game, "level")
            if shown is None:
                return ["no picture of the %s's level" % name]
            red, green = count(shown, ENEMY_RED, OWN_HUD), count(shown, ALLY_GREEN, OWN_HUD)
            if green >= ALLY_BAR_PIXELS:
                break
        print("%s's level: %d pixels of an enemy's bar, %d of an ally's" % (name, red, green))
        if game.logged(ENEMY_BAR_ON_PLAYER):
            failures.append("the %s's enemy bar shows the other player" % name)
        if green < ALLY_BAR_PIXELS:
            failures.append("the %s shows no ally's bar over the other player" % name)
    return failures


def room_row_failure(guest):
    """The room list's row names the room's level: the failure, or None. The list is looked at
    again until the row shows."""
    for _ in range(LOOKS):
        shown = picture(guest, "rooms")
        if shown is None:
            return "no picture of the room list"
        x0, x1, y0, y1 = ROOM_ROW
        faces = sum(1 for y in range(y0, y1) for x in range(x0, x1)
                    if near(shown[2][y][x], ROOM_FACE))
        # Until the search lists the room its row is hidden and the box shows the background.
        if 2 * faces < (x1 - x0) * (y1 - y0):
            continue
        columns = ink_columns(shown, ROOM_ROW, is_room_ink)
        if columns:
            width = columns[-1] - columns[0]
            print("the room row's label is %d pixels wide" % width)
            if width < ROOM_ROW_WIDTH:
                return "the room list's row does not name the level (%d pixels wide)" % width
            return None if count_is_one(shown, columns) else \
                "the room list's row does not count its one player"
    return "the room list shows no room"


def is_room_ink(pixel):
    return sum(abs(a - b) for a, b in zip(pixel, ROOM_FACE)) > INK_DISTANCE


def count_is_one(shown, columns):
    """The room row's player count ("1/4", after the label's last wide gap) begins with a one:
    its first glyph is one stroke down its middle rows, where a nought shows two."""
    gaps = [n for n in range(1, len(columns)) if columns[n] - columns[n - 1] > COUNT_GAP]
    if not gaps:
        return False
    start = columns[gaps[-1]]
    end = start
    while end + 1 in columns:
        end += 1
    _, _, y0, y1 = ROOM_ROW
    rows = [y for y in range(y0, y1) if any(is_room_ink(shown[2][y][x])
                                            for x in range(start, end + 1))]
    if not rows:
        return False
    middle = rows[len(rows) // 3:2 * len(rows) // 3]
    strokes = [sum(1 for x in range(start, end + 1) if is_room_ink(shown[2][y][x]) and
                   not is_room_ink(shown[2][y][x - 1])) for y in middle]
    return bool(strokes) and all(count == 1 for count in strokes)


def lobby_failure(host, guest, connection):
    """The host creates a room and the guest joins its lobby over the connection button: the
    failure, or None."""
    to_rooms = [(None, MAIN_MENU), (MULTIPLAYER, GAME_TYPE_SCREEN),
                (connection, ROOM_MENU_SCREEN)]
    return host.steps_failure("host", to_rooms + [(CREATE_ROOM, LOBBY_SCREEN)]) or \
        guest.steps_failure("guest", to_rooms + [(FIND_ROOM, ROOM_LIST_SCREEN),
                                                 (FIRST_ROOM, LOBBY_SCREEN)])


def in_game(game):
    """The game's level summary when it runs a loaded level with both players in its session
    in the in-game state, else None."""
    match = SUMMARY.search(game.state())
    return match if match and match.group(3) == "300" and match.group(4) == "2" else None


def level_failures(host, guest, wait_both=None):
    """Once the host started: both games in game in the same running level with both players in
    the session and no screen of the menus over it. The failures seen. wait_both(condition),
    when given, plays both games until condition() holds (games that play only when stepped)."""
    for name, game in (("host", host), ("guest", guest)):
        playing = lambda game=game: in_game(game)  # noqa: E731
        if not (wait_both(playing) if wait_both else game.wait(playing)):
            return ["the %s is not in game in a running level with both players (%s)"
                    % (name, game.state())]
    failures = ["the %s's level is covered by %s" % (name, in_game(game).group(2))
                for name, game in (("host", host), ("guest", guest)) if in_game(game).group(2)]
    if in_game(host).group(1) != in_game(guest).group(1):
        failures.append("the host runs level row %s, the guest %s" %
                        (in_game(host).group(1), in_game(guest).group(1)))
    return failures


def leave(guest, how):
    """The guest leaves the level how: "quit" ends its game, "kill" kills it, "pause" goes back
    to the main menu through the in-game menu, its game going on. The failures."""
    if how == "kill":
        guest.process.kill()
        guest.process.wait()
        return []
    if how == "pause":
        failure = guest.steps_failure("guest", [(PAUSE_BUTTON, IN_GAME_MENU),
                                                (PAUSE_MAIN_MENU, MAIN_MENU)])
        return [failure] if failure else []
    return exit_failures(guest, "guest")


def party_failures(game):
    """The party, opened from the in-game menu's options, lists both players, all in the level;
    its "Back", the options' and the in-game menu's "Resume" lead back to the level. The
    failures."""
    failure = game.steps_failure("party", [(PAUSE_BUTTON, IN_GAME_MENU),
                                           (PAUSE_OPTIONS, OPTIONS_SCREEN), (PARTY, PARTY_SCREEN)])
    if failure:
        return [failure]
    # The party rebuilds its lines each frame, so they show as soon as it does.
    if not game.wait(lambda: PARTY_LINES.search(game.state()), PARTY_SECONDS):
        return ["the party does not list both players in the level (%s)" % game.state()]
    failure = game.steps_failure("party", [(PARTY_BACK, OPTIONS_SCREEN),
                                           (OPTIONS_BACK, IN_GAME_MENU)])
    if failure or not game.tap_until(PAUSE_RESUME, lambda: in_game(game) is not None and
                                     not in_game(game).group(2)):
        return [failure or "the in-game menu does not resume the level (%s)" % game.state()]
    return []


def playing_failures(host, guest, connection, how="quit"):
    """Both games in the same running level with both players in the session; the guest leaves
    first (see leave) and the host tells on its HUD that the guest left, and no longer shows the
    guest's hero."""
    failure = lobby_failure(host, guest, connection)
    if failure:
        return [failure]
    failures = lobby_lines_failures(host, guest)
    if not host.tap_until(START, lambda: host.state().startswith("GSLevel")):
        return failures + ["the host's lobby does not start (%s)" % host.state()]
    failures += level_failures(host, guest)
    if not (in_game(host) and in_game(guest)):
        return failures
    failures += allies_failures(host, guest)
    if how == "quit":
        failures += party_failures(guest)
    shown = picture(host, "before_leaving")
    together = figure_pixels(shown) if shown else 0
    failures += leave(guest, how)
    if not host.wait(lambda: host.logged(DEPARTURE)):
        failures.append("the host's HUD did not tell that the guest left")
    # Only a killed game on the local network cannot say that it goes: the peer session
    # reports a Bluetooth peer gone however it went.
    elif (how != "kill" or connection == BLUETOOTH) and host.logged(SILENCE_TIMED_OUT):
        failures.append("the host learnt that the guest left only from its silence")
    if how == "pause":
        failures += exit_failures(guest, "guest")
    return failures + ghost_failures(host, together) + exit_failures(host, "host")


def figure_pixels(shown):
    """The pixels of the heroes' grey figures, outside the HUD."""
    width, height, rows = shown
    return sum(1 for y in range(height) for x in range(width)
               if is_figure(rows[y][x]) and
               not any(x0 <= x < x1 and y0 <= y < y1 for x0, x1, y0, y1 in FIGURELESS))


def is_figure(pixel):
    return max(pixel) - min(pixel) <= FIGURE_TINT and FIGURE_LIGHT[0] <= pixel[0] <= FIGURE_LIGHT[1]


def hero_at(game):
    """(x, y) of the game's own hero as its state line tells, or None."""
    found = HERO_AT.search(game.state())
    return (float(found.group(1)), float(found.group(2))) if found else None


def ghost_failures(host, together):
    """The guest has left: the host walks off the spawn point, where the guest's hero would be
    left standing, and then shows only its own hero's figure, about half of the figures' pixels
    it showed with both heroes in (together). The failures seen."""
    start = hero_at(host)
    if start is None or not host.tap_until(
            OFF_THE_SPAWN, lambda: hero_at(host) and math.dist(hero_at(host), start) >= WALK_OFF):
        return ["the host's hero did not walk off the spawn point (%s)" % host.state()]
    alone = None
    for _ in range(LOOKS):
        shown = picture(host, "after_leaving")
        if shown is None:
            return ["no picture of the host's level after the guest left"]
        alone = figure_pixels(shown)
        if alone <= together * ALONE_SHARE:
            break
    print("the host shows %d pixels of figures with both heroes in, %d after the guest left"
          % (together, alone))
    if alone > together * ALONE_SHARE:
        return ["the host still shows the guest's hero after it left (%d pixels of figures, "
                "%d with both in)" % (alone, together)]
    return []


def kicking_failures(host, guest, connection):
    """The guest joined the lobby, was kicked and is back on the room list; the host stays in
    its lobby."""
    failure = lobby_failure(host, guest, connection)
    if failure:
        return [failure]
    if not host.tap_until(KICK, lambda: guest.logged(KICKED)):
        return ["the guest was not kicked out of the lobby (%s)" % guest.state()]
    failures = []
    if not guest.wait(lambda: guest.showing(ROOM_LIST_SCREEN)):
        failures.append("the guest is not back on the room list (%s)" % guest.state())
    else:
        failures += [found for found in (room_row_failure(guest),) if found]
    if not host.showing(LOBBY_SCREEN):
        failures.append("the host left its lobby (%s)" % host.state())
    return failures + exit_failures(guest, "guest") + exit_failures(host, "host")


def exit_failures(game, name):
    """Ends the game: a failure when it does not end well."""
    code, output = game.finish()
    print("%s: %s" % (name, "\n  ".join(output.splitlines()[-4:])))
    return [] if code == 0 else ["the %s's game failed (exit %d)" % (name, code)]


SCENARIOS = {"play": playing_failures, "kick": kicking_failures,
             "kill": lambda host, guest, connection: playing_failures(host, guest, connection,
                                                                      "kill"),
             "leave": lambda host, guest, connection: playing_failures(host, guest, connection,
                                                                       "pause")}


def session_failures(args):
    """Runs the two games once on a fresh network: the failures seen, or None without one."""
    # Bluetooth play needs no network between the games: they have none, so only the peer hub
    # can bring them together.
    holders = make_network(linked=not args.peer_hub)
    if holders is None:
        return None
    work = tempfile.mkdtemp(prefix="multiplayer_menus_")
    games = []
    hub, hub_path = start_hub(args)
    try:
        games = [start_game(args, work, holders[0], "host", "eth1", hub_path),
                 start_game(args, work, holders[1], "guest", "eth2", hub_path)]
        return SCENARIOS[args.scenario](*games, BLUETOOTH if hub else LOCAL_NETWORK)
    finally:
        for game in games:
            game.close()
        if hub:
            hub.stdin.close()
            hub.wait()
        for holder in holders:
            holder.kill()
            holder.wait()
        shutil.rmtree(work, ignore_errors=True)


def run_games(args):
    failures = session_failures(args)
    if failures is None:
        print("the test network cannot be made", file=sys.stderr)
        return SKIP
    for failure in failures:
        print("FAIL: %s" % failure, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the game binary")
    parser.add_argument("--data", required=True, help="the data bundle")
    parser.add_argument("--scenario", choices=sorted(SCENARIOS), default="play")
    parser.add_argument("--peer-hub", help="the peer hub's server: the games play over Bluetooth")
    args = parser.parse_args()
    if args.peer_hub:
        args.peer_hub = os.path.abspath(args.peer_hub)
    args.program = os.path.abspath(args.program)
    args.data = os.path.abspath(args.data)
    return in_own_network(lambda: run_games(args))


if __name__ == "__main__":
    sys.exit(main())
