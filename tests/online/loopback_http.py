"""What the HTTP test servers share: a quiet request handler that can log each request to a
file and reply with a whole body, and serving on loopback with the chosen port printed."""

import http.server
import threading


class LoopbackHandler(http.server.BaseHTTPRequestHandler):
    """Set request_log on the subclass to get one line a request (record) in that file."""

    request_log = None
    log_lock = threading.Lock()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def record(self, line):
        if self.request_log:
            with LoopbackHandler.log_lock, open(self.request_log, "a",
                                                encoding="utf-8") as log:
                log.write(line + "\n")

    def read_body(self, max_bytes):
        """The request's body as text; None, with 413 sent, when its length is missing or above
        max_bytes."""
        length = self.headers.get("Content-Length", "")
        if not length.isdigit() or int(length) > max_bytes:
            self.send_error(413)
            return None
        return self.rfile.read(int(length)).decode("utf-8", "replace")

    def reply(self, status, data, content_type="text/html; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)


def serve(server):
    """Prints "port N" once the server listens, then serves until interrupted; returns 0."""
    print(f"port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


def serve_http(handler, port):
    """Serves the handler class on 127.0.0.1 (port 0: any free port) with a thread a request."""
    return serve(http.server.ThreadingHTTPServer(("127.0.0.1", port), handler))
