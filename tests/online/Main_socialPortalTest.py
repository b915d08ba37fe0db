"""The game opens the social portal from its menu native and gives the screen back: with the
portal test server and Chromium, the portal makes the social state, records the achievements
unlocked so far (by their service indexes) in its trophy file, and its home page is fetched, the
game's own update waits while the portal is open and the music comes back over 1000 ms once
Escape closes it; the page is drawn over the game's window (a screenshot of the window shows it,
centred, with the game at its sides) and a tap on the window follows the page's link under it;
with a browser that does not exist, one log line says so and the portal closes at once.

  Main_socialPortalTest.py --portal-server portal.py --xvfb-run XVFB_RUN -- PROGRAM [ARGUMENT ...]
"""

import argparse
import os
import pathlib
import sys
import tempfile

from game_runs import expect, game_command, run_game, test_server

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sources" / "Core"))

from MainTest import read_tga  # noqa: E402

# After the start-up has made the achievements (and read their file).
OPEN_FRAME = 400
TAP_FRAME = 430
CLOSE_FRAME = 460
# The window is 960 x 640 pixels at 2 pixels a point; the portal's 320 x 374 page fits its
# height: 547 x 640 pixels from x = 206.
WINDOW_PX = (960, 640)
PAGE_LEFT_PX, PAGE_WIDTH_PX = 206, 547
PAGE_SCALE = 640 / 374
# The first link of the test server's pages, 40 page pixels tall from the top.
FIRST_LINK_PT = (int((PAGE_LEFT_PX + 10 * PAGE_SCALE) / 2), int(20 * PAGE_SCALE / 2))
ESCAPE_KEY = 27
OPENED = "social portal: open, the game waits"
CLOSED = "social portal: closed after 0 game updates; the music comes back over 1000 ms"
MADE_STATE = "social portal: making the social state"
# Trophy rows 0 and 2 unlocked (the achievements file's bit set); their service indexes are
# 0 and 2, at these offsets of the portal's trophy file ("_Trophy_Header_", the account).
UNLOCKED_ROWS = bytes([0b101]) + bytes(15)
TROPHY_OFFSET = 15 + 4
TROPHY_NUMBERS = {0: 1, 1: 0, 2: 1}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--portal-server", required=True)
    parser.add_argument("--xvfb-run", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = game_command(args.command)

    with tempfile.TemporaryDirectory() as folder:
        request_log = os.path.join(folder, "requests.log")
        with test_server(args.portal_server, "--request-log", request_log) as port:
            saves = os.path.join(folder, "saves")
            os.makedirs(saves)
            with open(os.path.join(saves, "achievements.savegame"), "wb") as achievements:
                achievements.write(UNLOCKED_ROWS)
            portal = ["--portal-host", f"http://127.0.0.1:{port}", "--open-portal",
                      str(OPEN_FRAME), "--save-dir", saves]

            output, status = run_game(args.xvfb_run, command, portal + [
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
            with open(request_log, encoding="utf-8") as log:
                requests = log.read()
            expect("/tavlink/?from=TEST&ver=1.0.0&lg=" in requests,
                   "the portal's home page was not fetched", requests)
            expect("/tavlink/page/2" in requests, "the tap did not follow the page's link",
                   requests)

            shot = os.path.join(folder, "portal.tga")
            output, status = run_game(args.xvfb_run, command, portal + [
                "--frames", str(TAP_FRAME), "--screenshot", shot])
            expect(status == 0, f"the game failed with status {status}", output)
            width, height, rows = read_tga(shot)
            expect((width, height) == WINDOW_PX, f"a window picture of {width}x{height}", output)
            middle = rows[height - 20][PAGE_LEFT_PX + PAGE_WIDTH_PX // 2]
            side = rows[height - 20][PAGE_LEFT_PX - 4]
            expect(min(middle) >= 240, f"the page's white is not in the middle: {middle}", output)
            expect(min(side) < 240, f"the page reaches beyond its place: {side}", output)

            output, status = run_game(args.xvfb_run, command, portal + [
                "--frames", str(OPEN_FRAME + 5), "--portal-browser",
                os.path.join(folder, "no-chromium")])
            expect(status == 0, f"the game failed with status {status}", output)
            browser_lines = [line for line in output.splitlines() if "no-chromium" in line]
            expect(len(browser_lines) == 1, "not one log line about the missing browser",
                   output)
            expect(OPENED not in output and CLOSED in output,
                   "the portal did not close at once", output)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
