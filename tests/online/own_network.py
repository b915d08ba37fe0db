"""A whole-program run in a network of its own: every port its games and servers bind, the
well-known ones included, is free whatever else runs on the machine, and nothing of theirs
reaches another run."""

import contextlib
import os
import re
import shutil
import socket
import subprocess
import sys

# Exit status of a run that cannot make its namespace on this machine.
SKIP = 77
# Set in the run started again inside its namespace.
INSIDE = "CRAGFALL_RUN_IN_OWN_NETWORK"
# The namespace's loopback, where the run's servers listen.
LOOPBACK = ("ip link set lo up",)
# With a device's Wi-Fi link besides (one end of a virtual cable whose other end stays in the
# namespace too), without which the game finds no network to play online on.
WIFI = LOOPBACK + ("ip link add eth0 type veth peer name eth1",
                   "ip addr add 10.78.0.1/24 dev eth0",
                   "ip link set eth0 up", "ip link set eth1 up")


@contextlib.contextmanager
def holding(ports):
    """Holds the UDP ports on this network until the block ends, as other runs' programs
    would, sharing each with the sockets that allow it; a port held already another way stays
    as it is."""
    with contextlib.ExitStack() as stack:
        for port in ports:
            held = stack.enter_context(socket.socket(socket.AF_INET, socket.SOCK_DGRAM))
            held.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            with contextlib.suppress(OSError):
                held.bind(("0.0.0.0", port))
        yield


def udp_port_holders(port):
    """The names of the processes holding the UDP port on this network."""
    listed = subprocess.run(["ss", "-Hulnp", "sport = :%d" % port], capture_output=True,
                            text=True, check=False).stdout
    return re.findall(r'\("([^"]+)",pid=', listed)


def in_own_network(body, links=LOOPBACK, held=()):
    """Runs this script again inside a new user and network namespace (unshare), there makes
    the links (ip commands) and returns body()'s exit status; the held UDP ports are held on
    this network meanwhile. SKIP when namespaces cannot be made here."""
    if os.environ.get(INSIDE) == "1":
        for command in links:
            if subprocess.run(command.split(), check=False).returncode != 0:
                print("the run's network cannot be made: " + command, file=sys.stderr)
                return 1
        return body()
    if shutil.which("unshare") is None or subprocess.run(
            ["unshare", "-rn", "true"], capture_output=True, check=False).returncode != 0:
        print("network namespaces cannot be made here", file=sys.stderr)
        return SKIP
    env = dict(os.environ, **{INSIDE: "1"})
    with holding(held):
        return subprocess.run(["unshare", "-rn", sys.executable, *sys.argv], env=env,
                              check=False).returncode
