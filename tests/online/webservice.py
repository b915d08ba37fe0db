#!/usr/bin/env python3
"""A stand-in for the online service's web endpoint, for tests on loopback only.

Reads HTTP requests whose query carries "b=" (the request text in the client's 6-bit encoding,
decoded with the alphabet file given on the command line) and answers by the request's path:

  /ope/ServerConfig.php   the server configuration (request 1); --config picks the variant:
                          ok, notype, e101, dup, long, silence, game (whose service
                          address is /ws/game, for the game's own sign-in), social and
                          nochatroom (the social library's keys, all or without ChatRoomDomain),
                          and the hostile nostatus (no status token), badstatus (ok's body
                          under the status line "HTTP/1.1 abc"), offmachine (a service
                          address on 10.1.2.3) and socialoffmachine (social's keys with an
                          OrbnetDWURL on 10.1.2.3)
  /ws/echo                success with the request (GET query or POST form) as the server saw
                          it: "f|ID|r|s|VERSION|HEADER NAMES|TARGET FORM|" and the decoded text
  /ws/game                the game's requests by function id: login (15; password "secret",
                          its reply sends u, t, un, n, gct in that order), keep-alive (16),
                          logout (17), lobby address (107), score (110; none ever to the
                          user "mute"), ranking list (111,
                          "o|n|" for the unranked form), ranking around the user (112), add
                          friend (59), friend list (61; "c|-1|" for an empty one, "c|0|" for the whole list), online
                          message (77, answered with the request as the server read it)
  /ws/user                user information by function id: best score (69), user state (64)
                          and the advertisement and promotion feeds (88, 204)
  /ws/social              the social library's requests by function id: the trophy list (86,
                          SOCIAL_TROPHIES), an award (85), a photo (71; error 500 for the user
                          "u-refused"), and one store entry per
                          user and key (66 sets "d", 65 gets it: "n|USER|DATA|" with "un",
                          "DATA|" without, error 64 when there is none)
  /ws/feed                the feed document tests/lib/Orbnet/data/feed_two_channels.xml
  /ws/raw/TEXT            the percent-decoded TEXT as the reply body
  /ws/big/N               a success reply body of N bytes
  /fault/NAME             a misbehaving reply: split, upper, chunked, early, close, silence,
                          late/SECONDS
  /hostile/NAME           a hostile reply: huge-length, endless-chunk-size, overlong-line,
                          nul-header, bad-chunk-hex, oversize-header, huge-chunk, endless-body,
                          and the bodies of HOSTILE_BODIES for the components' lists

With --request-log, the text of every request is appended to that file as one line.
Binds 127.0.0.1 only, on the port given (0: any free port), and prints "port N" once listening.
Replies that do not close the connection keep it open until the client closes it.
"""

import argparse
import pathlib
import socketserver
import sys
import threading
import time
import urllib.parse

from loopback_http import serve

MAX_REQUEST_BYTES = 64 * 1024
MAX_BODY_BYTES = 4 * 1024 * 1024
HOLD_SECONDS = 60
STREAM_LIMIT_BYTES = 8 * 1024 * 1024


def decode_blob(text, alphabet):
    """Inverse of the client's encoder: 6-bit groups, most significant bit first."""
    if len(text) % 4 == 1:
        text = text[:-1]  # the filler after a multiple of 3 bytes
    bits = 0
    count = 0
    out = bytearray()
    for char in text:
        index = alphabet.find(char)
        if index < 0:
            raise ValueError("character outside the alphabet: %r" % char)
        bits = (bits << 6) | index
        count += 6
        if count >= 8:
            count -= 8
            out.append((bits >> count) & 0xFF)
            bits &= (1 << count) - 1
    return bytes(out)


def with_length(body, name="Content-Length"):
    return b"HTTP/1.1 200 OK\r\n%s: %d\r\n\r\n%s" % (name.encode(), len(body), body)


FEED_FILE = pathlib.Path(__file__).resolve().parents[1] / "lib/Orbnet/data/feed_two_channels.xml"
FLOOD = 60000
# Lists whose counts lie or whose size is near the reply limit.
HOSTILE_BODIES = {
    "friend-count": b"f|61|r|s|0|2147483647|0|1^a|",
    "friend-flood": b"f|61|r|s|0|%d|0|" % FLOOD + b"1^a^^1,2,3^0^1|" * FLOOD,
    "header-count": b"f|75|r|s|0|99999|0|1^2^a|",
    "ranking-flood": b"f|111|r|s|n|" + b"|" * 900000,
    "product-flood": b"f|95|r|s|" + b"|" * 900000,
    "login-no-user": b"f|15|r|s|t|5|un|1|",
    "live-feed-count": b"f|111|r|s|2147483647|a^b|",
    "user-info-overlong": b"f|81|r|s|k|" + b"x" * 300 + b"|",
    "feed-deep": b"f|88|r|s|<rss>" + b"<a>" * 100000,
    "social-field-1023": b"f|86|r|s|1^" + b"x" * 1021 + b"|",
    "social-field-1024": b"f|86|r|s|1^" + b"x" * 1022 + b"|",
    "social-long-item": b"f|86|r|s|1^" + b"a" * 127 + b"^" + b"b" * 127 + b"|",
    "social-long-token": b"f|86|r|s|1^" + b"x" * 128 + b"|",
    "social-flood": b"f|86|r|s|" + b"1|" * 1006,
    "social-empty-items": b"f|86|r|s|" + b"|" * 900000 + b"1^a^b^10^c|",
    "social-bad-ids": b"f|86|r|s|-1^a^b^5^c|1005^a^b^5^c|99999999999^a^b^5^c|x^a|",
    "social-store-not-base64": b"f|65|r|s|A*B=|",
    "social-store-padding": b"f|65|r|s|QQ==QQ==|",
    "social-store-long-number": b"f|65|r|s|n|1234567890123456|AQID|",
    "social-store-empty": b"f|65|r|s|",
}
# The user whose photo uploads the social service refuses.
REFUSED_PHOTO_USER = "u-refused"
# The social trophy list: id^name^description^value^icon, not in id order.
SOCIAL_TROPHIES = ("3^Slayer^Slay^30^i3|0^First^Begin^5^i0|4^Hoard^Gold^40^i4|"
                   "1^Walker^Walk^10^i1|2^Sage^Read^20^i2|")
FRIENDS = ("1001^ann^hi^1.5,2,3^4^1^x^7^en^a^b|"
           "1002^bob^yo^0.5,1,1^0^0^y^0^fr^c^d|")


def game_reply(text, lobby):
    """The reply to one of the game's requests: "f|ID|i|QGI|" and then key/value pairs."""
    fields = text.split("|")
    function_id = fields[1] if len(fields) > 1 else "0"
    pairs = dict(zip(fields[4::2], fields[5::2]))
    head = "f|%s|r|s|" % function_id
    if function_id == "15":
        password = pairs.get("p", "")
        if password.startswith("refuse-"):
            return "f|15|r|e|%s|" % password[len("refuse-"):]
        if password != "secret":
            return "f|15|r|e|3|"
        last_t = int(pairs.get("t", "0"))
        name = pairs.get("u", "")
        user_id = "77" if name == "bob" else name
        return head + "u|%s|t|%d|un|1001|n|%s|gct|gc1|" % (user_id, last_t + 1, name)
    replies = {
        "16": head + "ok|9|",
        "17": head + "bye|",
        "107": head + lobby + "|",
        "110": head + "ok|%s|%s|4|" % (pairs.get("u", ""), pairs.get("s", "")),
        "111": head + ("n|" if pairs.get("o") == "n" else "y|5|me|700|3|") +
               "1|ann|900|2|2|bob|800|1|",
        "112": head + "4|me|700|3|5|zed|650|1|",
        "59": head + "added|",
        "61": head + ("0|0|" if pairs.get("c") == "-1" else "0|2|0|" + FRIENDS),
        "77": head + text,
    }
    return replies.get(function_id, "f|%s|r|e|404|" % function_id)


def user_reply(function_id):
    """The reply to a user-information request."""
    head = b"f|%s|r|s|" % function_id.encode("latin-1")
    replies = {
        "64": head + b"t|3|x|online|a|2|",
        "69": head + b"n|42|1500|",
        "88": head + FEED_FILE.read_bytes(),
        "204": head + FEED_FILE.read_bytes(),
    }
    return replies.get(function_id, b"f|%s|r|e|404|" % function_id.encode("latin-1"))


def social_reply(server, text):
    """The reply to one of the social library's requests."""
    fields = text.split("|")
    function_id = fields[1] if len(fields) > 1 else "0"
    pairs = dict(zip(fields[4::2], fields[5::2]))
    head = "f|%s|r|s|" % function_id
    if function_id == "86":
        return head + SOCIAL_TROPHIES
    if function_id == "71" and pairs.get("u") == REFUSED_PHOTO_USER:
        return "f|71|r|e|500|"
    if function_id in ("85", "71"):
        return head
    if function_id == "66":
        with server.store_lock:
            server.store[(pairs.get("u", ""), pairs.get("k", ""))] = pairs.get("d", "")
        return head
    if function_id == "65":
        owner = pairs.get("un", pairs.get("u", ""))
        with server.store_lock:
            data = server.store.get((owner, pairs.get("k", "")))
        if data is None:
            return "f|65|r|e|64|"
        return head + ("n|%s|%s|" % (owner, data) if "un" in pairs else data + "|")
    return "f|%s|r|e|404|" % function_id


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            request = self.read_request()
            if request is not None:
                self.answer(*request)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            piece = self.request.recv(4096)
            if not piece or len(data) > MAX_REQUEST_BYTES:
                return None
            data += piece
        head, body = data.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        method, target, _ = lines[0].split(" ", 2)
        fields = dict(line.split(":", 1) for line in lines[1:] if ":" in line)
        names = [line.split(":", 1)[0] for line in lines[1:]]
        length = int(next((value for name, value in fields.items()
                           if name.lower() == "content-length"), "0"))
        if length > MAX_BODY_BYTES:
            return None
        while len(body) < length:
            piece = self.request.recv(65536)
            if not piece:
                return None
            body += piece
        return method, target, names, body

    def hold(self):
        """Keeps the connection open until the client closes it."""
        self.request.settimeout(HOLD_SECONDS)
        try:
            while self.request.recv(4096):
                pass
        except OSError:
            pass

    def send_and_hold(self, reply):
        self.request.sendall(reply)
        self.hold()

    def answer(self, method, target, names, body):
        parts = urllib.parse.urlsplit(target)
        # A form post carries the query in its body; an upload keeps it in the target.
        form = parts.query or (body.decode("latin-1") if method == "POST" else "")
        query = urllib.parse.parse_qs(form)
        text = b""
        if "b" in query:
            text = decode_blob(query["b"][0], self.server.alphabet)
        fields = text.decode("latin-1").split("|")
        function_id = fields[1] if len(fields) > 1 else "0"
        if text and self.server.request_log:
            with self.server.store_lock, open(self.server.request_log, "ab") as log:
                log.write(text + b"\n")
        target_form = "absolute" if target.startswith("http://") else "origin"
        path = parts.path
        if path.endswith("/ope/ServerConfig.php"):
            self.configuration(text)
        elif path == "/ws/echo":
            version = query.get("v", [""])[0]
            reply = "f|%s|r|s|%s|%s|%s|" % (function_id, version, ",".join(names), target_form)
            self.send_and_hold(with_length(reply.encode("latin-1") + text))
        elif path == "/ws/game":
            if text.startswith(b"f|110|") and b"|u|mute|" in text:
                self.hold()  # the user "mute" never hears back about a score
                return
            self.send_and_hold(with_length(game_reply(text.decode("latin-1"), self.server.lobby).encode("latin-1")))
        elif path == "/ws/social":
            reply = social_reply(self.server, text.decode("latin-1"))
            self.send_and_hold(with_length(reply.encode("latin-1")))
        elif path == "/ws/user":
            self.send_and_hold(with_length(user_reply(function_id)))
        elif path == "/ws/feed":
            self.send_and_hold(with_length(FEED_FILE.read_bytes()))
        elif path.startswith("/ws/big/"):
            size = min(int(path[len("/ws/big/"):]), MAX_BODY_BYTES)
            self.send_and_hold(with_length(b"f|1|r|s|" + b"x" * max(size - 8, 0)))
        elif path.startswith("/ws/raw/"):
            self.send_and_hold(with_length(urllib.parse.unquote_to_bytes(path[len("/ws/raw/"):])))
        elif path.startswith("/fault/"):
            self.fault(path[len("/fault/"):])
        elif path.startswith("/hostile/"):
            self.hostile(path[len("/hostile/"):])
        else:
            self.send_and_hold(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")

    def configuration(self, text):
        here = "http://127.0.0.1:%d" % self.server.server_address[1]
        variant = self.server.config_variant
        url = "OrbnetURL|%s/ws/%s|" % (here, "game" if variant == "game" else "echo")
        chat = "ChatServer|127.0.0.1:5222|ChatDomain|chat.test|"
        if not text.startswith(b"f|1|i|") or variant == "silence":
            self.hold()
            return
        bodies = {
            "ok": "f|1|r|s|" + url + "type|1|OBPHPVerNo|7|configured|1|",
            "game": "f|1|r|s|" + url + "type|1|OBPHPVerNo|7|configured|1|",
            "notype": "f|1|r|s|" + url + "OBPHPVerNo|7|",
            "e101": "f|1|r|e|101|" + url + "configured|1|",
            "dup": "f|1|r|s|" + url + "OrbnetURL|%s/ws/other|type|1|OBPHPVerNo|7|" % here,
            "long": "f|1|r|s|" + url + "type|1|motd|" + "m" * 300 + "|OBPHPVerNo|7|",
            "social": "f|1|r|s|" + url + "type|1|OBPHPVerNo|7|" + chat + "ChatRoomDomain|rooms|",
            "nochatroom": "f|1|r|s|" + url + "type|1|OBPHPVerNo|7|" + chat,
            "nostatus": "f|1|r|",
            "badstatus": "f|1|r|s|" + url + "type|1|OBPHPVerNo|7|configured|1|",
            "offmachine": "f|1|r|s|OrbnetURL|http://10.1.2.3/ws/echo|type|1|OBPHPVerNo|7|",
            "socialoffmachine": "f|1|r|s|" + url + "OrbnetDWURL|http://10.1.2.3/dw|type|1|"
                                "OBPHPVerNo|7|" + chat + "ChatRoomDomain|rooms|",
        }
        reply = with_length(bodies[variant].encode())
        if variant == "badstatus":
            reply = reply.replace(b"HTTP/1.1 200 OK", b"HTTP/1.1 abc", 1)
        self.send_and_hold(reply)

    def fault(self, name):
        body = b"f|15|r|s|ab|"
        if name == "split":
            self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n" + body[:5])
            time.sleep(0.3)
            self.send_and_hold(body[5:])
        elif name == "upper":
            self.send_and_hold(with_length(body, "CONTENT-LENGTH"))
        elif name == "chunked":
            self.send_and_hold(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               b"5;name=value\r\nf|15|\r\n6 ; x=\"y\"\r\nr|s|ab\r\n0\r\n\r\n")
        elif name == "early":
            self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n" + body[:5])
        elif name == "close":
            self.request.sendall(b"HTTP/1.1 200 OK\r\n\r\n" + body)
        elif name == "silence":
            self.hold()
        elif name.startswith("late/"):
            time.sleep(float(name[len("late/"):]))
            self.send_and_hold(with_length(body))

    def stream(self, head, piece):
        """Sends head, then piece over and over until the client stops reading."""
        self.request.sendall(head)
        sent = 0
        while sent < STREAM_LIMIT_BYTES:
            self.request.sendall(piece)
            sent += len(piece)

    def hostile(self, name):
        ok = b"HTTP/1.1 200 OK\r\n"
        chunked = ok + b"Transfer-Encoding: chunked\r\n\r\n"
        if name == "huge-length":
            self.send_and_hold(ok + b"Content-Length: 99999999999999999999999\r\n\r\nf|1|")
        elif name == "endless-chunk-size":
            self.stream(chunked, b"f" * 4096)
        elif name == "overlong-line":
            self.stream(ok + b"X-Long: ", b"a" * 4096)
        elif name == "nul-header":
            self.send_and_hold(ok + b"Content-Length: 4\r\nX-\x00: 1\r\n\r\nf|1|")
        elif name == "bad-chunk-hex":
            self.send_and_hold(chunked + b"zz\r\nf|1|\r\n0\r\n\r\n")
        elif name == "oversize-header":
            self.stream(ok, b"X-Field: " + b"v" * 100 + b"\r\n")
        elif name == "huge-chunk":
            self.send_and_hold(chunked + b"7fffffffffffffff\r\nf|1|")
        elif name == "endless-body":
            self.stream(ok + b"\r\n", b"f|1|" * 1024)
        elif name in HOSTILE_BODIES:
            self.send_and_hold(with_length(HOSTILE_BODIES[name]))


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, required=True, help="TCP port, 0 for any free one")
    parser.add_argument("--alphabet-file", required=True,
                        help="file holding the encoder's 64-character alphabet")
    parser.add_argument("--config", default="ok",
                        choices=["ok", "notype", "e101", "dup", "long", "silence", "game",
                                 "social", "nochatroom", "nostatus", "badstatus", "offmachine",
                                 "socialoffmachine"],
                        help="the server-configuration reply")
    parser.add_argument("--lobby", default="127.0.0.1:7777",
                        help="the socket lobby's host:port that request 107 answers")
    parser.add_argument("--request-log", default="",
                        help="file that gets each request's text as one line")
    args = parser.parse_args()
    with open(args.alphabet_file, encoding="ascii") as handle:
        alphabet = handle.read().strip()
    if len(alphabet) != 64 or len(set(alphabet)) != 64:
        print("webservice: the alphabet must hold 64 distinct characters", file=sys.stderr)
        return 2
    server = Server(("127.0.0.1", args.port), Handler)
    server.alphabet = alphabet
    server.config_variant = args.config
    server.lobby = args.lobby
    server.request_log = args.request_log
    server.store = {}
    server.store_lock = threading.Lock()
    return serve(server)


if __name__ == "__main__":
    sys.exit(main())
