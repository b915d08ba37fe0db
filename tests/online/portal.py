#!/usr/bin/env python3
"""A stand-in for the social service's portal pages, for tests on loopback only.

Serves HTML pages under /tavlink/ that publish the portal's page variables as global script
variables. Every page starts with the same column of links, each a block LINK_HEIGHT_PX tall
from the top of the page, so a tap at y = LINK_HEIGHT_PX * i + LINK_HEIGHT_PX / 2 follows
link i (see LINKS). Pages:

  /tavlink/                   "Home": sButton "close-window", badges 3, 12 and 100
  /tavlink/messages/ (and friends/, games/)
                              "Inbox", "Friends", "Games"; iServed counts how often the page
                              was served; each asks for its header button (TAB_VARIABLES): a
                              new message, the interaction sheet of friend 17 "Ann Lee" (rated
                              and deleted as a friend), the recommendation of game 5
  /tavlink/page/N             "Page N"
  /tavlink/logout             "Logged out"
  /tavlink/social             "Social network": its links are SOCIAL_LINKS, the social-network
                              login, friends search and the status page
  /tavlink/status             "Status": strFacebookMessage STATUS, the status to post
  /tavlink/login-done         "Welcome": strUserName "ann", strPassword "pw", blnRememberMe 1
  /tavlink/script-login       navigates by script, on load, to /tavlink/login-done
  /tavlink/account/...        command paths: served as "Command" (the portal must not load them)
  /tavlink/friends/?select=yes
                              "Choose friends": its links are SELECT_LINKS, the friend
                              selections the message composer reads
  /tavlink/games/recommend-via-mail/id/N
                              "Recommend": the mail preview, sSubject "Try game N"
  /tavlink/messages/sent/...  "Sent"

POST requests (any path) are logged as "POST path body"; the friend search
(/tavlink/friends/search-friends) answers "Friend search" with iIdsNo and aNotFoundIds listing
every id[] posted, any other path "Posted". Bodies above MAX_POST_BYTES are refused.
  /scripts/leaderboards/common.php
                              "Leaderboard": publishes its query values as page variables
                              (lbUser, lbCountry, lbLanguage, lbQgi, lbDevice)
  /scripts/gamecenter_adduser.php
                              plain text: with the key MD5(--gamecenter-key + udid), the reply
                              GAMECENTER_REPLIES names for the player_id ("" for others);
                              "bad key" otherwise

With --request-log, the path and query of every request is appended to that file as one line.
Binds 127.0.0.1 only, on the port given (0: any free port), and prints "port N" once listening.
"""

import argparse
import hashlib
import html
import sys
import threading
import urllib.parse

from loopback_http import LoopbackHandler, serve_http

LINK_HEIGHT_PX = 40
LINKS = [
    "/tavlink/page/2",
    "/tavlink/page/3",
    "/tavlink/page/4?iDelete=2",
    "/tavlink/logout",
    "/tavlink/account/signal-upload",
    "/tavlink/login-done",
    "/tavlink/script-login",
    "/tavlink/account/signal-choose-photo",
    "/tavlink/social",
]
SOCIAL_LINKS = [
    "/tavlink/account/facebook-login",
    "/tavlink/friends/signal-facebook-search",
    "/tavlink/status",
]
STATUS = "Playing Cragfall"
SELECT_LINKS = [
    "/tavlink/signal-back?user_name=Ann%20Lee&user_id=17",
    "/tavlink/signal-back",
]
MAX_POST_BYTES = 64 * 1024
TAB_TITLES = {"messages": "Inbox", "friends": "Friends", "games": "Games"}
TAB_VARIABLES = {
    "messages": {"sButton": "send-message"},
    "friends": {"sButton": "interact-friend", "iUserId": "17", "sUserName": "Ann Lee",
                "bIsFriend": "1", "bShowEvaluate": "1"},
    "games": {"sButton": "recommend-game", "iGameId": "5", "sGameName": "Cragfall",
              "sMessage": "Come and play Cragfall"},
}
# The registration replies by Game Center player id: three words, two and four.
GAMECENTER_REPLIES = {
    "G:three": "gcann pw123 7",
    "G:two": "gcann pw123",
    "G:four": "gcann pw123 7 extra",
    # Hostile replies: a body far above any login, a zero byte, a word too long to store,
    # markup around the words.
    "G:huge": "gcann pw123 " + "7" * (4 * 1024 * 1024),
    "G:nul": "gcann\0x pw123 7",
    "G:long": "g" * 300 + " pw123 7",
    "G:markup": "<b>gcann</b> pw123 7",
}
LEADERBOARD_VARIABLES = {
    "lbUser": "username",
    "lbCountry": "country",
    "lbLanguage": "lg",
    "lbQgi": "QGI",
    "lbDevice": "d",
}


class PortalHandler(LoopbackHandler):
    served = {}
    lock = threading.Lock()
    gamecenter_key = ""

    def page(self, title, variables, script="", links=None):
        links = "".join(
            f'<a href="{html.escape(link)}" style="display:block;height:{LINK_HEIGHT_PX}px;'
            f'margin:0;padding:0">{html.escape(link)}</a>'
            for link in (LINKS if links is None else links)
        )
        declarations = "".join(f"var {name} = {value!r};" for name, value in variables.items())
        return (
            "<!DOCTYPE html><html><head><meta charset='utf-8'>"
            f"<title>{html.escape(title)}</title>"
            f"<script>{declarations}</script></head>"
            f"<body style='margin:0;background:#fff'>{links}<script>{script}</script>"
            "</body></html>"
        )

    def do_GET(self):  # noqa: N802 - the base class's name
        parsed = urllib.parse.urlsplit(self.path)
        path = parsed.path
        self.record(self.path)
        with PortalHandler.lock:
            PortalHandler.served[path] = PortalHandler.served.get(path, 0) + 1
            served = PortalHandler.served[path]
        parts = [part for part in path.split("/") if part]
        query = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True))
        if path == "/scripts/gamecenter_adduser.php":
            self.reply(200, self.gamecenter_reply(query).encode("utf-8"),
                       "text/plain; charset=utf-8")
            return
        if path == "/scripts/leaderboards/common.php":
            variables = {name: query.get(key, "") for name, key in LEADERBOARD_VARIABLES.items()}
            body = self.page("Leaderboard", variables)
        elif path == "/tavlink/" or path == "/tavlink":
            body = self.page(
                "Home",
                {
                    "sButton": "close-window",
                    "iInboxMessages": "3",
                    "iFriendsMessages": "12",
                    "iGamesMessages": "100",
                },
            )
        elif path == "/tavlink/friends/" and query.get("select") == "yes":
            body = self.page("Choose friends", {}, links=SELECT_LINKS)
        elif len(parts) == 5 and parts[1:4] == ["games", "recommend-via-mail", "id"]:
            body = self.page("Recommend", {"sSubject": "Try game " + parts[4]})
        elif len(parts) >= 3 and parts[1:3] == ["messages", "sent"]:
            body = self.page("Sent", {})
        elif len(parts) == 2 and parts[1] in TAB_TITLES:
            body = self.page(TAB_TITLES[parts[1]],
                             dict(TAB_VARIABLES[parts[1]], iServed=str(served)))
        elif len(parts) == 3 and parts[1] == "page":
            body = self.page("Page " + parts[2], {})
        elif path == "/tavlink/logout":
            body = self.page("Logged out", {})
        elif path == "/tavlink/social":
            body = self.page("Social network", {}, links=SOCIAL_LINKS)
        elif path == "/tavlink/status":
            body = self.page("Status", {"strFacebookMessage": STATUS})
        elif path == "/tavlink/login-done":
            body = self.page(
                "Welcome", {"strUserName": "ann", "strPassword": "pw", "blnRememberMe": "1"}
            )
        elif path == "/tavlink/script-login":
            body = self.page("Redirect", {}, "location.href = '/tavlink/login-done';")
        elif len(parts) == 3 and parts[1] == "big" and parts[2].isdigit():
            # A page of about that many bytes: its text padded by a comment.
            body = self.page("Big", {}) + "<!--" + "x" * int(parts[2]) + "-->"
        elif len(parts) >= 2 and parts[1] == "account":
            body = self.page("Command", {})
        else:
            self.send_error(404)
            return
        self.reply(200, body.encode("utf-8"))

    def do_POST(self):  # noqa: N802 - the base class's name
        body = self.read_body(MAX_POST_BYTES)
        if body is None:
            return
        path = urllib.parse.urlsplit(self.path).path
        self.record(f"POST {path} {body}")
        if path == "/tavlink/friends/search-friends":
            fields = urllib.parse.parse_qsl(body, keep_blank_values=True)
            ids = [value for name, value in fields if name == "id[]"]
            page = self.page("Friend search", {"iIdsNo": str(len(ids)), "aNotFoundIds": ids})
        else:
            page = self.page("Posted", {})
        self.reply(200, page.encode("utf-8"))

    def gamecenter_reply(self, query):
        key = hashlib.md5((PortalHandler.gamecenter_key + query.get("udid", "")).encode("utf-8"))
        if query.get("key") != key.hexdigest():
            return "bad key"
        return GAMECENTER_REPLIES.get(query.get("player_id", ""), "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--request-log")
    parser.add_argument("--gamecenter-key", default="")
    args = parser.parse_args()
    PortalHandler.request_log = args.request_log
    PortalHandler.gamecenter_key = args.gamecenter_key
    return serve_http(PortalHandler, args.port)


if __name__ == "__main__":
    sys.exit(main())
