"""The game opens the cross-promotion page from its request and gives the screen back: with the
promotion test server and Chromium, the page is built from the bundle's catalogue, drawn over the
game's window and updated from the server; the game's own update waits while it is open, and a
tap on its "Back to the game" link closes it and brings the music back over 1000 ms; the options'
"More games", tapped from the main menu, opens it as the request does. The install
report goes out once a launch only when enabled, with the first launch's date on every later one;
with a browser that does not exist, one log line says so and the page closes at once. The link
request opens the address the service returns with xdg-open (a fake one first on PATH records
it), and shows the connection-failure alert in the language the game speaks when the service
fails, in a first session on a Japanese desktop too.
Closing the page ends its browser: no process the browser started is left in the game's session.

  Main_promotionPageTest.py --promotion-server promotion.py --xvfb-run XVFB_RUN -- PROGRAM [ARG ...]
"""

import os
import pathlib
import re
import sys
import tempfile

from game_runs import browser_ends_with_close, expect, parse_run, read_text as read, run_game
from game_runs import test_server

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sources" / "Core"))

from MainTest import FIXED_STEP  # noqa: E402
from menu_movie import tap_point  # noqa: E402

OPEN_FRAME = 40
TAP_FRAME = 110
# The window is 960 x 640 pixels at 2 pixels a point; the 320 x 480 page fits its height from
# x = 267. "Back to the game" is the page's first block: its middle, in window points.
BACK_LINK_PT = (240, 30)
# On a fixed step, once the main menu shows: its "Options" and the options' "More games"
# (window points) tapped as a player does, and the page's back link once it has loaded.
OPTIONS_FRAME, MORE_GAMES_FRAME, MENU_BACK_FRAME = 400, 430, 500
OPTIONS_PT = tap_point("cfmenus", "menu_MainMenu", "btn_options")
MORE_GAMES_PT = tap_point("cfshared", "menu_options", "btn_promotion")
OPENED = "cross-promotion: open, the game waits"
CLOSED = "cross-promotion: closed after 0 game updates; the music comes back over 1000 ms"
REPORT = re.compile(r"GET \S*/redir/iphoneloading\.php\?game=TRU2&country=\w+&lg=EN&ver=1\.5\.0&"
                    r"d=\S+&f=\S+&udid=[0-9a-f]{32}&date_r=(\S+)&g_ver=\S+&dt=0")


def main():
    server, xvfb_run, command = parse_run(__doc__.splitlines()[0], "--promotion-server")

    with tempfile.TemporaryDirectory() as folder:
        site = os.path.join(folder, "site")
        os.makedirs(site)
        with open(os.path.join(site, "update.txt"), "w", encoding="utf-8") as update:
            update.write(";;games.htm;;\n##\n??\n<SEPARATOR>updated" + "." * 90 + "<SEPARATOR>")
        log = os.path.join(folder, "requests.log")
        saves = os.path.join(folder, "saves")
        with test_server(server, "--site", site, "--request-log", log) as port:
            host = ["--promotion-host", f"http://127.0.0.1:{port}", "--save-dir", saves]

            output, status = run_game(xvfb_run, command, host + [
                "--install-report", "--open-promotion", str(OPEN_FRAME), "--frames",
                str(TAP_FRAME + 20), "--taps", f"{TAP_FRAME}:{BACK_LINK_PT[0]}:{BACK_LINK_PT[1]}"])
            expect(status == 0, f"the game failed with status {status}", output)
            opened = output.find(OPENED)
            closed = output.find(CLOSED)
            expect(opened >= 0 and closed > opened, "the page did not open, then close", output)
            requests = read(log)
            reports = REPORT.findall(requests)
            expect(len(reports) == 1, "not one install report in the launch", requests)
            expect("POST " in requests and "BODY bundle=" in requests,
                   "the catalogue was not updated", requests)
            expect(read(os.path.join(saves, "html", "core", "games.htm")).startswith("updated"),
                   "the update's page was not written", requests)

            browser_ends_with_close(
                command + host + ["--fixed-step", "33", "--open-promotion", "10"], folder, "page",
                OPENED, CLOSED, f"tap {BACK_LINK_PT[0]} {BACK_LINK_PT[1]}")
            output, status = run_game(xvfb_run, command, host + FIXED_STEP + [
                "--frames", str(MENU_BACK_FRAME + 20), "--taps",
                ",".join(f"{frame}:{x}:{y}" for frame, (x, y) in (
                    (OPTIONS_FRAME, OPTIONS_PT), (MORE_GAMES_FRAME, MORE_GAMES_PT),
                    (MENU_BACK_FRAME, BACK_LINK_PT)))])
            expect(status == 0, f"the game failed with status {status}", output)
            opened = output.find(OPENED)
            expect(0 <= opened < output.find(CLOSED),
                   "the options' \"More games\" did not open the page, then close it", output)

            os.remove(log)
            output, status = run_game(xvfb_run, command, host + ["--frames", "30"])
            expect(status == 0, f"the game failed with status {status}", output)
            expect("iphoneloading" not in read(log), "a report went out while off", read(log))

            output, status = run_game(xvfb_run, command, host + [
                "--install-report", "--frames", "30"])
            expect(REPORT.findall(read(log)) == reports,
                   "the later launch's report has another install date", read(log))

            output, status = run_game(xvfb_run, command, host + [
                "--open-promotion", "10", "--frames", "20", "--portal-browser",
                os.path.join(folder, "no-chromium")])
            expect(status == 0, f"the game failed with status {status}", output)
            browser_lines = [line for line in output.splitlines() if "no-chromium" in line]
            expect(len(browser_lines) == 1, "not one log line about the missing browser", output)
            expect(OPENED not in output and CLOSED in output, "the page did not close at once",
                   output)

            bin_folder = os.path.join(folder, "bin")
            opened = os.path.join(folder, "opened.txt")
            os.makedirs(bin_folder)
            opener = os.path.join(bin_folder, "xdg-open")
            with open(opener, "w", encoding="utf-8") as script:
                script.write(f'#!/bin/sh\necho "$1" >> {opened}\n')
            os.chmod(opener, 0o755)
            link = f"http://127.0.0.1:{port}/store/twitter"
            with open(os.path.join(site, "link.txt"), "w", encoding="utf-8") as reply:
                reply.write(link + "\n")
            output, status = run_game(xvfb_run, command, host + [
                "--request-link", "10", "--frames", "60"], bin_folder)
            expect(status == 0, f"the game failed with status {status}", output)
            expect(read(opened) == link + "\n", "the returned address was not opened", output)
            expect("/redir/?from=TRU2&op=IPHO&pp=1&t=twitter&game=TRU2&" in read(log),
                   "the link request's address", read(log))
            os.remove(os.path.join(site, "link.txt"))
            output, status = run_game(xvfb_run, command, host + [
                "--request-link", "10", "--frames", "60"], bin_folder)
            expect("link request: connection failed: Cannot connect to server. No network "
                   "found. Please try again later." in output, "no failure alert", output)
            expect(read(opened) == link + "\n", "a failed request opened something", output)
            # The first session on a Japanese desktop speaks Japanese before any language is
            # saved: the alert too.
            output, status = run_game(xvfb_run, command, host[:2] + [
                "--save-dir", os.path.join(folder, "first_saves"), "--request-link", "10",
                "--frames", "60"], bin_folder, locale="ja_JP.UTF-8")
            expect("link request: connection failed: \u30b5\u30fc\u30d0\u30fc\u306b\u63a5"
                   "\u7d9a\u3067\u304d\u307e\u305b\u3093" in output,
                   "the first session's failure alert is not in the desktop's Japanese", output)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
