"""The social portal's social-network views work against the social network's test service: a
player who taps the portal's login logs in (the portal records the user and opens its login page
for him), the friends search reads his friends and posts their ids to the portal, and a status
page posts its status; the application secret is never sent, logged or written to the save
folder. Without a social-network host the login says the network is unavailable.

  Main_socialNetworkTest.py --portal-server portal.py --social-network socialnetwork.py
      --xvfb-run XVFB_RUN -- PROGRAM [ARGUMENT ...]
"""

import argparse
import os
import pathlib
import sys
import tempfile

from game_runs import expect, game_command, read_text, run_game, test_server

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sources" / "Core"))

from MainTest import FIXED_STEP  # noqa: E402

API_KEY = "0123456789abcdef0123456789abcdef"
API_SECRET = "fedcba9876543210fedcba9876543210"
OPEN_FRAME = 40
# Frames between taps: a page of the test server and the social-network requests it starts.
STEP_FRAMES = 45
# The portal's page of the 960 x 640 window: 426 x 640 pixels from x 267, its top 44 points
# under the screen's top; the test server's links are 40 page points tall.
SCREEN_LEFT_PX, SCREEN_WIDTH_PX, WINDOW_HEIGHT_PX = 267, 426, 640
PAGE_TOP_PT = 44


def link_pt(index):
    """The window point (for --taps) of the test server's link index."""
    x_px = SCREEN_LEFT_PX + 10 * SCREEN_WIDTH_PX // 320
    y_px = (PAGE_TOP_PT + 40 * index + 20) * WINDOW_HEIGHT_PX // 480
    return x_px // 2, y_px // 2


# The home page's link to the social page and the social page's login, friends search and
# status links.
SOCIAL_PAGE, LOGIN, FRIENDS, STATUS_PAGE = link_pt(8), link_pt(0), link_pt(1), link_pt(2)
TAPS = [SOCIAL_PAGE, LOGIN, SOCIAL_PAGE, FRIENDS, SOCIAL_PAGE, STATUS_PAGE]
STATUS = "Playing Cragfall"


def taps_option(taps):
    first = OPEN_FRAME + 30
    return ",".join(f"{first + STEP_FRAMES * i}:{x}:{y}" for i, (x, y) in enumerate(taps))


def files_text(folder):
    """Every file under folder as text, one after the other."""
    text = ""
    for root, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(root, name), "rb") as file:
                text += file.read().decode("latin-1")
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--portal-server", required=True)
    parser.add_argument("--social-network", required=True)
    parser.add_argument("--xvfb-run", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = game_command(args.command)

    with tempfile.TemporaryDirectory() as folder:
        portal_log = os.path.join(folder, "portal.log")
        social_log = os.path.join(folder, "social.log")
        saves = os.path.join(folder, "saves")
        os.makedirs(saves)
        with open(os.path.join(saves, "social_network.cfg"), "w", encoding="utf-8") as config:
            config.write(f"api_key={API_KEY}\napi_secret={API_SECRET}\n")
        with test_server(args.portal_server, "--request-log", portal_log) as portal_port, \
                test_server(args.social_network, "--request-log", social_log, "--api-key",
                            API_KEY, "--api-secret", API_SECRET) as social_port:
            portal = ["--portal-host", f"http://127.0.0.1:{portal_port}", "--open-portal",
                      str(OPEN_FRAME), "--save-dir", saves] + FIXED_STEP
            end = OPEN_FRAME + 30 + STEP_FRAMES * len(TAPS) + 20
            output, status = run_game(args.xvfb_run, command, portal + [
                "--social-network-host", f"http://127.0.0.1:{social_port}", "--frames",
                str(end), "--taps", taps_option(TAPS)])
            expect(status == 0, f"the game failed with status {status}", output)
            social = read_text(social_log)
            requests = read_text(portal_log)
            steps = [
                ("/auth/login ", "the login dialog"),
                ("method=facebook.fql.query", "the login query"),
                ("method=facebook.friends.get", "the friends' ids"),
                ("method=facebook.users.getinfo uids=17,23,31,", "the friends' names"),
                ("method=facebook.users.hasAppPermission", "the status permission"),
                ("/auth/permission ", "the permission dialog"),
                (f"method=facebook.users.setStatus status={STATUS} ", "the status"),
            ]
            at = 0
            for line, name in steps:
                found = social.find(line, at)
                expect(found >= 0, f"no request for {name} in order", social + output)
                at = found
            expect("/tavlink/account/facebook-login/id/1001/name/Ann_Lee" in requests,
                   "the portal's login page was not opened for the user", requests)
            expect("POST /tavlink/friends/search-friends &id[]=17&id[]=23&id[]=31" in requests,
                   "the friends' ids were not posted to the portal", requests)
            everything = output + social + requests + files_text(saves).replace(
                f"api_secret={API_SECRET}", "")
            expect(API_SECRET not in everything, "the secret left the configuration", output)

            output, status = run_game(args.xvfb_run, command, portal + [
                "--frames", str(OPEN_FRAME + 30 + 2 * STEP_FRAMES), "--taps",
                taps_option(TAPS[:2])])
            expect(status == 0, f"the game failed with status {status}", output)
            expect("social network: not available on this platform" in output,
                   "the login without a host did not say the network is unavailable", output)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
