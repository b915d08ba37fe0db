#!/usr/bin/env python3
"""Answers ICMP echo requests on loopback in place of the kernel, for the ping tests.

Reads echo requests on a raw ICMP socket (the kernel's own answers must be switched off with
net.ipv4.icmp_echo_ignore_all inside the test's network namespace). For each request it first
sends an echo reply with another identifier (a stranger's answer), prints "foreign", waits until
the file given by --go exists, removes it, sends the true reply and prints "answered".
"""

import argparse
import os
import socket
import struct
import sys
import time

ECHO_REQUEST = 8
ECHO_REPLY = 0
POLL_SECONDS = 0.005
WAIT_SECONDS = 30


def checksum(data):
    """The Internet checksum (RFC 1071)."""
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def reply(identifier, rest):
    """An echo reply with the identifier and the request's sequence number and data."""
    head = struct.pack("!BBHH", ECHO_REPLY, 0, 0, identifier)
    body = head + rest
    return body[:2] + struct.pack("!H", checksum(body)) + body[4:]


def wait_for(path):
    deadline = time.monotonic() + WAIT_SECONDS
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            return False
        time.sleep(POLL_SECONDS)
    os.remove(path)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--go", required=True, help="file whose creation releases a true reply")
    args = parser.parse_args()
    raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP)
    print("ready", flush=True)
    while True:
        packet, sender = raw.recvfrom(1024)
        header = (packet[0] & 0x0F) * 4
        message = packet[header:]
        if len(message) < 8 or message[0] != ECHO_REQUEST:
            continue
        identifier = struct.unpack("!H", message[4:6])[0]
        raw.sendto(reply(identifier ^ 0x5A5A, message[6:]), sender)
        print("foreign", flush=True)
        if not wait_for(args.go):
            return 1
        raw.sendto(reply(identifier, message[6:]), sender)
        print("answered", flush=True)


if __name__ == "__main__":
    sys.exit(main())
