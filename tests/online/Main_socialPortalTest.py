"""The game opens the social portal from its menu native and gives the screen back: with the
portal test server and Chromium, the portal makes the social state, records the achievements
unlocked so far (by their service indexes) in its trophy file (a damaged one, one header bit
flipped, is set aside under one log line naming it and its earned trophies are kept), and its
home page is fetched, the
game's own update waits while the portal is open and the music comes back over 1000 ms once
Escape closes it; the portal's screen is drawn over the game's window (a screenshot of the window
shows the page in its chrome, centred, with the game at its sides) and a tap on the window follows
the page's link under it; the friends tab's interaction button opens the sheet at the bottom of
the screen, and the games tab's recommendation sheet opens the mail composer on its preview;
with a browser that does not exist, one log line says so and the portal closes at once. Asked
for on its leaderboard view, the portal fetches the leaderboard page instead of its home page.
The options' "Portal", tapped from the main menu, opens the portal on its home page too. A
game stopped and continued with the portal open reloads the portal's home page. Closing the portal
ends its browser: no process the browser started is left in the game's session. The page's photo
command opens the avatar chooser on the --pictures-dir folder's pictures, and a tap on the second
one makes it the avatar.

  Main_socialPortalTest.py --portal-server portal.py --xvfb-run XVFB_RUN -- PROGRAM [ARGUMENT ...]
"""

import os
import pathlib
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from game_runs import (browser_ends_with_close, expect, parse_run, read_text, run_game,
                       test_server, wait_for)

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sources" / "Core"))

from MainTest import FIXED_STEP, read_tga  # noqa: E402
from menu_movie import tap_point  # noqa: E402

# After the start-up has made the achievements (and read their file).
OPEN_FRAME = 400
TAP_FRAME = 430
CLOSE_FRAME = 460
# Frames between taps that wait for a page of the test server.
STEP_FRAMES = 30
# The window is 960 x 640 pixels at 2 pixels a point; the portal's screen of 320 x 480 points
# (its chrome around its 320 x 374 page from y 44) fits its height: 426 x 640 pixels from x 267.
WINDOW_PX = (960, 640)
SCREEN_LEFT_PX, SCREEN_WIDTH_PX = 267, 426
SCREEN_PT = (320, 480)
PAGE_TOP_PT = 44


def window_px(x_pt, y_pt):
    """The window pixel of point (x_pt, y_pt) of the portal's screen."""
    return (SCREEN_LEFT_PX + x_pt * SCREEN_WIDTH_PX // SCREEN_PT[0],
            y_pt * WINDOW_PX[1] // SCREEN_PT[1])


def window_pt(x_pt, y_pt):
    """The window point (for --taps) of point (x_pt, y_pt) of the portal's screen."""
    x_px, y_px = window_px(x_pt, y_pt)
    return (x_px // 2, y_px // 2)


# The first link of the test server's pages, 40 page pixels tall from the top.
FIRST_LINK_PT = window_pt(10, PAGE_TOP_PT + 20)
# The chrome's header and footer, the friends and games tabs and the header's right button; the
# first button of a recommendation sheet (four buttons under a one-line title).
HEADER_COLOUR, FOOTER_COLOUR, PANEL_COLOUR, BAR_COLOUR = (
    (38, 62, 84), (28, 44, 60), (236, 238, 242), (108, 132, 160))
FRIENDS_TAB_PT, GAMES_TAB_PT = window_pt(198, 449), window_pt(274, 449)
HEADER_RIGHT_PT = window_pt(289, 21)
SHEET_FIRST_BUTTON_PT = window_pt(160, 284)
ESCAPE_KEY = 27
# The test server's photo command, its eighth link; the avatar chooser's second row (rows of 44
# points under its 50-point title bar).
PHOTO_LINK_PT = window_pt(10, PAGE_TOP_PT + 7 * 40 + 20)
SECOND_PICTURE_PT = window_pt(160, 50 + 44 + 22)
PICTURES = {"a-red.png": (220, 30, 30), "b-blue.png": (30, 30, 220)}
# The main menu's "Options" and the options' "Portal" (window points), tapped as a player does.
OPTIONS_PT = tap_point("cfmenus", "menu_MainMenu", "btn_options")
PORTAL_BUTTON_PT = tap_point("cfshared", "menu_options", "btn_portal")
OPENED = "social portal: open, the game waits"
CLOSED = "social portal: closed after 0 game updates; the music comes back over 1000 ms"
MADE_STATE = "social portal: making the social state"
# Trophy rows 0 and 2 unlocked (the achievements file's bit set); their service indexes are
# 0 and 2, at these offsets of the portal's trophy file ("_Trophy_Header_", the account).
UNLOCKED_ROWS = bytes([0b101]) + bytes(15)
TROPHY_OFFSET = 15 + 4
TROPHY_NUMBERS = {0: 1, 1: 0, 2: 1}
# A trophy file whose header has one bit flipped, with service index 7 earned on this device.
DAMAGED_TROPHIES = (b"_Tr" + bytes([ord("o") ^ 0x04]) + b"phy_Header_" + b"\xff" * 4 + bytes(7) +
                    b"\x01" + bytes(1024 - 27))
TROPHY_REFUSED = "trophy.sav refused: its header is damaged; kept as "
HOME_PAGE = "/tavlink/?from=TEST&ver=1.0.0&lg="


def close_to(pixel, colour, tolerance=8):
    """Whether pixel is colour give or take tolerance in each channel (the window scales)."""
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def write_png(path, width, height, colour):
    """A plain opaque RGB picture of one colour."""
    row = b"\0" + bytes(colour) * width

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as picture:
        picture.write(b"\x89PNG\r\n\x1a\n" +
                      chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def tap_list(*taps):
    """The --taps value of (frame, (x, y)) pairs."""
    return ",".join(f"{frame}:{x}:{y}" for frame, (x, y) in taps)


def stopped_and_continued(command, portal, folder, request_log):
    """Runs the game headless with the portal open, stops and continues it; the game's output
    and whether the portal's home page was fetched again after the continue."""
    output_path = os.path.join(folder, "continued.txt")

    def homes():
        return read_text(request_log).count(HOME_PAGE)

    earlier = homes()
    with open(output_path, "wb") as output:
        game = subprocess.Popen(command + portal + ["--headless"], stdout=output,
                                stderr=subprocess.STDOUT)
    try:
        opened = wait_for(lambda: homes() > earlier, 120)
        time.sleep(1.0)
        before = homes()
        game.send_signal(signal.SIGSTOP)
        time.sleep(0.5)
        game.send_signal(signal.SIGCONT)
        reloaded = opened and wait_for(lambda: homes() > before, 30)
        game.send_signal(signal.SIGTERM)
        game.wait(timeout=120)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    return read_text(output_path), reloaded


def main():
    server, xvfb_run, command = parse_run(__doc__.splitlines()[0], "--portal-server")

    with tempfile.TemporaryDirectory() as folder:
        request_log = os.path.join(folder, "requests.log")
        with test_server(server, "--request-log", request_log) as port:
            saves = os.path.join(folder, "saves")
            os.makedirs(saves)
            with open(os.path.join(saves, "achievements.savegame"), "wb") as achievements:
                achievements.write(UNLOCKED_ROWS)
            with open(os.path.join(saves, "trophy.sav"), "wb") as trophies:
                trophies.write(DAMAGED_TROPHIES)
            # Fixed-step frames: the start-up goes at the machine's pace, the frames with the
            # portal open at the wall's, which the page loads by.
            portal = ["--portal-host", f"http://127.0.0.1:{port}", "--open-portal",
                      str(OPEN_FRAME), "--save-dir", saves] + FIXED_STEP

            output, status = run_game(xvfb_run, command, portal + [
                "--frames", str(CLOSE_FRAME + 20), "--keys", f"{CLOSE_FRAME}:{ESCAPE_KEY}",
                "--taps", f"{TAP_FRAME}:{FIRST_LINK_PT[0]}:{FIRST_LINK_PT[1]}"])
            expect(status == 0, f"the game failed with status {status}", output)
            opened = output.find(OPENED)
            closed = output.find(CLOSED)
            expect(opened >= 0 and closed > opened, "the portal did not open, then close",
                   output)
            made = output.find(MADE_STATE)
            expect(0 <= made < opened and output.count(MADE_STATE) == 1,
                   "the portal did not make the social state once as it opened", output)
            with open(os.path.join(saves, "trophy.sav"), "rb") as trophies:
                recorded = trophies.read()
            expect(all(recorded[TROPHY_OFFSET + number] == earned
                       for number, earned in TROPHY_NUMBERS.items()),
                   "the unlocked achievements were not recorded for the portal", output)
            expect(recorded[TROPHY_OFFSET + 7] == 1 and recorded[:15] == b"_Trophy_Header_",
                   "the damaged trophy file's earned trophy was not kept", output)
            with open(os.path.join(saves, "trophy.sav.damaged"), "rb") as kept:
                expect(kept.read() == DAMAGED_TROPHIES, "the damaged trophy file was not kept",
                       output)
            expect(output.count(TROPHY_REFUSED) == 1 and
                   os.path.join(saves, "trophy.sav") in output,
                   "not one line naming the damaged trophy file", output)
            with open(request_log, encoding="utf-8") as log:
                requests = log.read()
            expect(HOME_PAGE in requests,
                   "the portal's home page was not fetched", requests)
            expect("/tavlink/page/2" in requests, "the tap did not follow the page's link",
                   requests)

            # The options' "Portal", reached from the main menu, opens it the same way.
            homes = requests.count(HOME_PAGE)
            output, status = run_game(xvfb_run, command, [
                "--portal-host", f"http://127.0.0.1:{port}", "--save-dir", saves] + FIXED_STEP + [
                "--frames", str(CLOSE_FRAME + 20), "--keys", f"{CLOSE_FRAME}:{ESCAPE_KEY}",
                "--taps", tap_list((OPEN_FRAME, OPTIONS_PT),
                                   (OPEN_FRAME + STEP_FRAMES, PORTAL_BUTTON_PT))])
            expect(status == 0, f"the game failed with status {status}", output)
            opened = output.find(OPENED)
            expect(0 <= opened < output.find(CLOSED),
                   "the options' \"Portal\" did not open the portal, then close it", output)
            expect(read_text(request_log).count(HOME_PAGE) > homes,
                   "the options' \"Portal\" did not fetch the portal's home page",
                   read_text(request_log))

            shot = os.path.join(folder, "portal.tga")
            output, status = run_game(xvfb_run, command, portal + [
                "--frames", str(TAP_FRAME), "--screenshot", shot])
            expect(status == 0, f"the game failed with status {status}", output)
            width, height, rows = read_tga(shot)
            expect((width, height) == WINDOW_PX, f"a window picture of {width}x{height}", output)
            page_x, page_y = window_px(160, 300)
            middle = rows[page_y][page_x]
            side = rows[page_y][SCREEN_LEFT_PX - 4]
            expect(min(middle) >= 240, f"the page's white is not in the middle: {middle}", output)
            expect(min(side) < 240, f"the page reaches beyond its place: {side}", output)
            for point, colour, name in (((30, 40), HEADER_COLOUR, "header"),
                                        ((160, 440), FOOTER_COLOUR, "footer")):
                x, y = window_px(*point)
                expect(close_to(rows[y][x], colour),
                       f"the portal's {name} is not drawn: {rows[y][x]}", output)

            # The friends tab's page asks for the interaction button, which opens the sheet over
            # the veiled portal; the games tab's recommendation sheet opens the mail composer
            # on its preview page.
            shot = os.path.join(folder, "sheet.tga")
            output, status = run_game(xvfb_run, command, portal + [
                "--frames", str(TAP_FRAME + 2 * STEP_FRAMES), "--screenshot", shot, "--taps",
                tap_list((TAP_FRAME, FRIENDS_TAB_PT), (TAP_FRAME + STEP_FRAMES, HEADER_RIGHT_PT))])
            expect(status == 0, f"the game failed with status {status}", output)
            _, _, rows = read_tga(shot)
            x, y = window_px(5, 470)
            expect(close_to(rows[y][x], PANEL_COLOUR), f"no sheet at the bottom: {rows[y][x]}",
                   output)
            shot = os.path.join(folder, "mail.tga")
            output, status = run_game(xvfb_run, command, portal + [
                "--frames", str(TAP_FRAME + 4 * STEP_FRAMES), "--screenshot", shot, "--taps",
                tap_list((TAP_FRAME, GAMES_TAB_PT), (TAP_FRAME + STEP_FRAMES, HEADER_RIGHT_PT),
                         (TAP_FRAME + 2 * STEP_FRAMES, SHEET_FIRST_BUTTON_PT))])
            expect(status == 0, f"the game failed with status {status}", output)
            _, _, rows = read_tga(shot)
            x, y = window_px(3, 3)
            expect(close_to(rows[y][x], BAR_COLOUR), f"no mail composer: {rows[y][x]}", output)
            expect("/tavlink/games/recommend-via-mail/id/5" in read_text(request_log),
                   "the mail composer's preview was not fetched", read_text(request_log))

            # Without a browser no page is waited for.
            output, status = run_game(xvfb_run, command, portal + [
                "--frames", str(OPEN_FRAME + 5), "--portal-browser",
                os.path.join(folder, "no-chromium")])
            expect(status == 0, f"the game failed with status {status}", output)
            browser_lines = [line for line in output.splitlines() if "no-chromium" in line]
            expect(len(browser_lines) == 1, "not one log line about the missing browser",
                   output)
            expect(OPENED not in output and CLOSED in output,
                   "the portal did not close at once", output)

            # Asked for on its leaderboard view: the service's leaderboard page, not the home
            # page, while the game waits; Escape (the view's back button) gives the screen back.
            homes = read_text(request_log).count(HOME_PAGE)
            output, status = run_game(xvfb_run, command, portal + [
                "--portal-leaderboard", "--frames", str(CLOSE_FRAME + 20), "--keys",
                f"{CLOSE_FRAME}:{ESCAPE_KEY}"])
            expect(status == 0, f"the game failed with status {status}", output)
            opened = output.find(OPENED)
            expect(0 <= opened < output.find(CLOSED), "the leaderboard did not open, then close",
                   output)
            requests = read_text(request_log)
            expect("/scripts/leaderboards/common.php?" in requests,
                   "the leaderboard page was not fetched", requests)
            expect(requests.count(HOME_PAGE) == homes, "the leaderboard run opened the home page",
                   requests)

            # The photo command opens the chooser on the picture folder; its second row is
            # chosen as the avatar.
            pictures = os.path.join(folder, "pictures")
            os.makedirs(pictures)
            for name, colour in PICTURES.items():
                write_png(os.path.join(pictures, name), 96, 72, colour)
            shot = os.path.join(folder, "chooser.tga")
            chooser = portal + ["--pictures-dir", pictures]
            output, status = run_game(xvfb_run, command, chooser + [
                "--frames", str(TAP_FRAME + STEP_FRAMES), "--screenshot", shot, "--taps",
                tap_list((TAP_FRAME, PHOTO_LINK_PT))])
            expect(status == 0, f"the game failed with status {status}", output)
            _, _, rows = read_tga(shot)
            for point, colour, name in (((160, 10), BAR_COLOUR, "title bar"),
                                        ((300, 300), (255, 255, 255), "list")):
                x, y = window_px(*point)
                expect(close_to(rows[y][x], colour),
                       f"the chooser's {name} is not drawn: {rows[y][x]}", output)
            x_px, y_px = window_px(10, 50 + 44)
            second_row = [rows[y][x] for y in range(y_px, y_px + 58) for x in range(x_px, x_px + 120)]
            expect(any(max(pixel) < 128 for pixel in second_row),
                   "no picture's name on the chooser's second row", output)
            output, status = run_game(xvfb_run, command, chooser + [
                "--frames", str(TAP_FRAME + 2 * STEP_FRAMES), "--taps",
                tap_list((TAP_FRAME, PHOTO_LINK_PT), (TAP_FRAME + STEP_FRAMES, SECOND_PICTURE_PT))])
            expect(status == 0, f"the game failed with status {status}", output)
            expect("avatar: b-blue.png chosen, 64 x 64" in output, "the second picture was not "
                   "made the avatar", output)
            expect("a-red.png chosen" not in output, "the first picture was chosen", output)

            browser_ends_with_close(command + [
                "--portal-host", f"http://127.0.0.1:{port}", "--open-portal", "40", "--save-dir",
                os.path.join(folder, "browser-end-saves")] + FIXED_STEP, folder, "portal",
                OPENED, CLOSED, f"key {ESCAPE_KEY}")

            # Stopped and continued like a game sent to the background and back: the open
            # portal reloads its home page.
            output, reloaded = stopped_and_continued(
                command, ["--portal-host", f"http://127.0.0.1:{port}", "--open-portal", "40",
                          "--save-dir", os.path.join(folder, "continued-saves")] + FIXED_STEP,
                folder, request_log)
            expect(reloaded, "the continued game's portal did not reload its home page", output)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
