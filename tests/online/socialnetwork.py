#!/usr/bin/env python3
"""A stand-in for the social network's REST service, for tests on loopback only.

Every request is a form POST carrying api_key, format, call_id, (after the login) session_key and
sig, the MD5 of the other fields but the transport's version "v" sorted by name, each as
"name=value" with nothing between them, followed by the application secret given with
--api-secret. A request with another key or a wrong signature is answered with error 104.
Paths:

  /auth/login          the login dialog, approved at once for the user UID "Ann Lee":
                       {"session_key": ..., "uid": UID}
  /auth/permission     the permission dialog for ext_perm: granted, {"result": 1}
  /auth/logout         the session key is forgotten: true
  /restserver.php      the REST methods by "method":
    facebook.fql.query                "select uid,name from user where uid == UID": the user
    facebook.friends.get              FRIENDS' uids, as [{"uid": ...}, ...]
    facebook.users.getinfo            for the comma-separated "uids", [{"name", "pic_square"}]
                                      in their order
    facebook.users.hasAppPermission   "1" once ext_perm was granted, else "0"
    facebook.users.setStatus          true with the session of a login; the status is logged
  Anything else: error 3 (unknown method).

With --request-log, each request is appended as one line "PATH method FIELDS", the fields
sorted, without sig and session_key. Binds 127.0.0.1 only, on the port given (0: any free port),
and prints "port N" once listening.
"""

import argparse
import hashlib
import json
import secrets
import sys
import threading
import urllib.parse

from loopback_http import LoopbackHandler, serve_http

UID = "1001"
USER_NAME = "Ann Lee"
FRIENDS = {"17": "Bo Kim", "23": "Cy Diaz", "31": "Di Park"}
MAX_POST_BYTES = 64 * 1024
HIDDEN_FIELDS = ("sig", "session_key", "v")
UNSIGNED_FIELDS = ("sig", "v")


class SocialNetworkHandler(LoopbackHandler):
    api_key = ""
    api_secret = ""
    sessions = set()
    granted = set()
    lock = threading.Lock()

    def answer(self, value):
        self.reply(200, json.dumps(value).encode("utf-8"), "application/json")

    def error(self, code, message):
        self.answer({"error_code": code, "error_msg": message})

    def do_POST(self):  # noqa: N802 - the base class's name
        body = self.read_body(MAX_POST_BYTES)
        if body is None:
            return
        fields = dict(urllib.parse.parse_qsl(body, keep_blank_values=True))
        path = urllib.parse.urlsplit(self.path).path
        shown = " ".join(f"{name}={value}" for name, value in sorted(fields.items())
                         if name not in HIDDEN_FIELDS)
        self.record(f"{path} {shown}")
        signed = "".join(f"{name}={value}" for name, value in sorted(fields.items())
                         if name not in UNSIGNED_FIELDS)
        expected = hashlib.md5((signed + self.api_secret).encode("utf-8")).hexdigest()
        if fields.get("api_key") != self.api_key or fields.get("sig") != expected:
            self.error(104, "Incorrect signature")
            return
        session = fields.get("session_key", "")
        with SocialNetworkHandler.lock:
            logged_in = session in SocialNetworkHandler.sessions
        if path == "/auth/login":
            key = secrets.token_hex(16)
            with SocialNetworkHandler.lock:
                SocialNetworkHandler.sessions.add(key)
            self.answer({"session_key": key, "uid": int(UID)})
        elif not logged_in:
            self.error(102, "Session key invalid or no longer valid")
        elif path == "/auth/permission":
            with SocialNetworkHandler.lock:
                SocialNetworkHandler.granted.add(fields.get("ext_perm", ""))
            self.answer({"result": 1})
        elif path == "/auth/logout":
            with SocialNetworkHandler.lock:
                SocialNetworkHandler.sessions.discard(session)
            self.answer(True)
        elif path == "/restserver.php":
            self.method(fields)
        else:
            self.send_error(404)

    def method(self, fields):
        method = fields.get("method", "")
        if method == "facebook.fql.query":
            if fields.get("query") == f"select uid,name from user where uid == {UID}":
                self.answer([{"uid": UID, "name": USER_NAME}])
            else:
                self.answer([])
        elif method == "facebook.friends.get":
            self.answer([{"uid": uid} for uid in FRIENDS])
        elif method == "facebook.users.getinfo":
            uids = [uid for uid in fields.get("uids", "").split(",") if uid]
            self.answer([{"name": FRIENDS.get(uid, ""), "pic_square": ""} for uid in uids])
        elif method == "facebook.users.hasAppPermission":
            with SocialNetworkHandler.lock:
                granted = fields.get("ext_perm", "") in SocialNetworkHandler.granted
            self.answer("1" if granted else "0")
        elif method == "facebook.users.setStatus":
            self.answer(True)
        else:
            self.error(3, "Unknown method")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--request-log")
    parser.add_argument("--api-key", required=True)
    parser.add_argument("--api-secret", required=True)
    args = parser.parse_args()
    SocialNetworkHandler.request_log = args.request_log
    SocialNetworkHandler.api_key = args.api_key
    SocialNetworkHandler.api_secret = args.api_secret
    return serve_http(SocialNetworkHandler, args.port)


if __name__ == "__main__":
    sys.exit(main())
