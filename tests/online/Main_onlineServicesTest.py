"""The whole program, headless, against the test web service on loopback: with --service-host
and --service-port it asks for the server configuration at start-up (the service's request log
shows it, the save folder gets the configuration's cache); without them it asks nothing, though
the service is listening.

  Main_onlineServicesTest.py --webservice WEBSERVICE_PY -- CRAGFALL ARGS...
"""

import argparse
import os
import pathlib
import signal
import subprocess
import sys
import tempfile

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
# The configuration request: function 1 with the game id of the bundle's "oconf.bar".
CONFIG_REQUEST = "f|1|i|4242|v|1.0.0|"


class WebService:
    """The test web service on a free loopback port, logging every request."""

    def __init__(self, script, folder):
        alphabet = folder / "alphabet"
        alphabet.write_text(ALPHABET)
        self.log = folder / "requests.log"
        self.process = subprocess.Popen(
            [sys.executable, script, "--port", "0", "--alphabet-file", str(alphabet),
             "--config", "game", "--request-log", str(self.log)],
            stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[1])

    def take_requests(self):
        """The requests logged since the last call."""
        if not self.log.exists():
            return []
        lines = self.log.read_text().splitlines()
        self.log.unlink()
        return lines

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        self.process.wait(timeout=10)


def run_game(command, saves, extra):
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    result = subprocess.run(command + ["--save-dir", str(saves)] + extra, capture_output=True,
                            text=True, env=env, timeout=600, check=False)
    lines = [line for line in result.stderr.splitlines() if line.strip()]
    if result.returncode != 0:
        # A failed run shows all it said: a sanitizer's report names its cause.
        print(result.stderr, file=sys.stderr)
    return result.returncode, (lines[-1] if lines else "")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--webservice", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        server = WebService(args.webservice, folder)
        try:
            service = ["--service-host", "127.0.0.1", "--service-port", str(server.port)]
            for name, extra, expected in (("with the service", service, [CONFIG_REQUEST]),
                                          ("without the service", [], [])):
                saves = folder / name.replace(" ", "_")
                code, summary = run_game(command, saves, extra)
                requests = server.take_requests()
                print("%s: exit %d, %s; requests %s" % (name, code, summary, requests))
                if code != 0:
                    failures.append("%s: the run failed" % name)
                if requests != expected:
                    failures.append("%s: requests %s, not %s" % (name, requests, expected))
                if (saves / "serverConfig.sav").exists() != bool(expected):
                    failures.append("%s: the configuration's cache is %s" %
                                    (name, "there" if expected == [] else "missing"))
        finally:
            server.stop()
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
