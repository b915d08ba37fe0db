#!/usr/bin/env python3
"""A stand-in for the cross-promotion service, for tests on loopback only.

Everything it answers comes from the folder given with --site (tests change it between steps):

  POST /redir/iphone150.php?...   the catalogue update: replies with site/update.txt (UTF-8) and
                                  the status in site/update_status (default 200); 404 without
                                  update.txt
  GET  /redir/znphtml_res/NAME    site/design/NAME
  GET  /ZNPPackages/RES/PATH      site/packages/PATH (a doubled slash counts as one); with
                                  site/slow_packages present, its length is announced and its
                                  bytes trickle, one a second, until the client goes
  GET  /redir/iphoneloading.php?QUERY
                                  the install report: 200 "ok" when the query holds every key
                                  of the report (game, country, lg, ver, d, f, udid, date_r,
                                  g_ver, dt), else 400
  GET  /redir/?QUERY              the link request: replies with site/link.txt, status 200
                                  (404 without the file)
  GET  /store/..., /apps/...      a store page ("Store")
  GET  /connectivity              a page ("Connected") for the connectivity test

Paths with ".." are refused. With --request-log, "METHOD PATH?QUERY" of every request, and
"BODY text" after a POST, are appended to that file, one request a line. Binds 127.0.0.1 only,
on the port given (0: any free port), and prints "port N" once listening.
"""

import argparse
import os
import sys
import time
import urllib.parse

from loopback_http import LoopbackHandler, serve_http

REPORT_KEYS = ["game", "country", "lg", "ver", "d", "f", "udid", "date_r", "g_ver", "dt"]


class PromotionHandler(LoopbackHandler):
    site = "."

    def site_file(self, *parts):
        """The bytes of a file under the site folder, or None."""
        path = os.path.join(PromotionHandler.site, *parts)
        if ".." in path.split(os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as file:
            return file.read()

    def trickle(self, data):
        """Announces data whole and sends it a byte a second until the client goes."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            for byte in data:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(1)
        except OSError:
            pass

    def do_POST(self):  # noqa: N802 - the base class's name
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        self.record("POST " + self.path)
        self.record("BODY " + body)
        path = urllib.parse.urlsplit(self.path).path
        update = self.site_file("update.txt")
        if path != "/redir/iphone150.php" or update is None:
            self.reply(404, b"")
            return
        status = self.site_file("update_status")
        self.reply(int(status.decode().strip()) if status else 200, update,
                   "text/plain; charset=utf-8")

    def do_GET(self):  # noqa: N802 - the base class's name
        self.record("GET " + self.path)
        parsed = urllib.parse.urlsplit(self.path)
        path = parsed.path
        if ".." in path:
            self.reply(404, b"")
            return
        data = None
        if path.startswith("/redir/znphtml_res/"):
            data = self.site_file("design", path[len("/redir/znphtml_res/"):])
        elif path.startswith("/ZNPPackages/RES/"):
            parts = [part for part in path[len("/ZNPPackages/RES/"):].split("/") if part]
            data = self.site_file("packages", *parts)
            if data is not None and self.site_file("slow_packages") is not None:
                self.trickle(data)
                return
        elif path == "/redir/iphoneloading.php":
            query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
            complete = all(key in query for key in REPORT_KEYS)
            self.reply(200 if complete else 400, b"ok" if complete else b"missing keys")
            return
        elif path == "/redir/":
            data = self.site_file("link.txt")
        elif path.startswith("/store/") or path.startswith("/apps/"):
            data = b"<!DOCTYPE html><title>Store</title><body>store</body>"
        elif path == "/connectivity":
            data = b"<!DOCTYPE html><title>Connected</title><body>ok</body>"
        if data is None:
            self.reply(404, b"")
            return
        self.reply(200, data, "application/octet-stream" if path.endswith(".jpg")
                   else "text/html; charset=utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--site", required=True)
    parser.add_argument("--request-log")
    args = parser.parse_args()
    PromotionHandler.site = args.site
    PromotionHandler.request_log = args.request_log
    return serve_http(PromotionHandler, args.port)


if __name__ == "__main__":
    sys.exit(main())
