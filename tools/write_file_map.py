#!/usr/bin/env python3
"""Writes the engine's scrambled file-name map and scrambles the files it maps.

The file-name map is a text of lines "stored name:logical name\\n" closed by a six-character check
text, the whole scrambled byte by byte with a running key (see scramble_map). Files reached
through the map carry their first four bytes scrambled with fixed per-position offsets. The
constants live in file_map_scrambler.json beside this tool, shared with the engine.

  write_file_map.py map OUT.dat --entry stored.bin:data/logical.txt [--entry ...] [--key N]
  write_file_map.py map OUT.dat --list pairs.txt
  write_file_map.py scramble IN OUT

--constants FILE reads the constants from another file (before the command). A constants file
whose fields are missing or of another type is refused with one line naming it and the field.
"""

import argparse
import json
import pathlib
import sys

from json_fields import field, whole

CONSTANTS_PATH = pathlib.Path(__file__).resolve().with_name("file_map_scrambler.json")


def load_constants(path=CONSTANTS_PATH):
    """The scrambling constants shared with the engine; a ValueError naming the file and the
    field for one that is missing, of another type or out of range."""
    where = pathlib.Path(path).name
    try:
        with open(path, encoding="utf-8") as handle:
            constants = json.load(handle)
    except ValueError as error:
        raise ValueError("%s: not readable JSON: %s" % (where, error)) from None
    for key, count in (("first_byte_offsets", 4), ("history_start", 3)):
        values = field(constants, key, list, None, where)
        if len(values) != count or any(isinstance(v, bool) or not isinstance(v, int)
                                       or not 0 <= v <= 255 for v in values):
            raise ValueError("%s: %s needs %d bytes from 0 to 255" % (where, key, count))
    for key in ("mean_factor", "term_factor", "game_key_byte"):
        whole(constants, key, None, where, 0, 255)
    check_text = field(constants, "check_text", str, None, where)
    if len(check_text) != 6 or not check_text.isascii():
        raise ValueError("%s: check_text needs 6 ASCII characters" % where)
    return constants


def _next_key(constants, key, history, plain, index):
    history[0], history[1], history[2] = history[1], history[2], plain
    mean = sum(history) // 3
    modulus = key if key != 0 else 256
    return (mean * constants["mean_factor"] + (plain % modulus) * constants["term_factor"]
            + index % 3) & 0xFF


def scramble_map(plain, key, constants):
    """Scrambles the plain map bytes with the key byte."""
    history = list(constants["history_start"])
    running = key
    out = bytearray()
    for index, byte in enumerate(plain):
        out.append((byte + running) & 0xFF)
        running = _next_key(constants, key, history, byte, index)
    return bytes(out)


def unscramble_map(data, key, constants):
    """Inverse of scramble_map."""
    history = list(constants["history_start"])
    running = key
    out = bytearray()
    for index, byte in enumerate(data):
        plain = (byte - running) & 0xFF
        out.append(plain)
        running = _next_key(constants, key, history, plain, index)
    return bytes(out)


def build_map_text(entries, constants):
    """The plain map for (stored, logical) pairs; ValueError for names the map cannot hold."""
    text = bytearray()
    for stored, logical in entries:
        if not stored or not logical:
            raise ValueError("empty name in entry %r:%r" % (stored, logical))
        if ":" in stored or "\n" in stored or "\n" in logical:
            raise ValueError("name holds ':' or a line break: %r:%r" % (stored, logical))
        text += ("%s:%s\n" % (stored, logical)).encode("utf-8")
    text += constants["check_text"].encode("ascii")
    return bytes(text)


def scramble_first_bytes(data, constants):
    """A mapped file's stored form: its first four bytes offset (files under 4 bytes unchanged)."""
    if len(data) < 4:
        return bytes(data)
    head = bytes((b + off) & 0xFF for b, off in zip(data[:4], constants["first_byte_offsets"]))
    return head + bytes(data[4:])


def _parse_pair(text):
    stored, sep, logical = text.partition(":")
    if not sep:
        raise ValueError("entry %r lacks ':'" % text)
    return stored, logical


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--constants", default=CONSTANTS_PATH, help="the scrambler constants")
    commands = parser.add_subparsers(dest="command", required=True)
    map_command = commands.add_parser("map", help="write a scrambled file-name map")
    map_command.add_argument("output")
    map_command.add_argument("--entry", action="append", default=[], help="stored:logical")
    map_command.add_argument("--list", help="file of stored:logical lines")
    map_command.add_argument("--key", type=int, default=None, help="key byte (0-255)")
    scramble_command = commands.add_parser("scramble", help="scramble a mapped file's first bytes")
    scramble_command.add_argument("input")
    scramble_command.add_argument("output")
    args = parser.parse_args(argv)

    try:
        constants = load_constants(args.constants)
        if args.command == "scramble":
            data = pathlib.Path(args.input).read_bytes()
            pathlib.Path(args.output).write_bytes(scramble_first_bytes(data, constants))
            return 0
        key = constants["game_key_byte"] if args.key is None else args.key
        if not 0 <= key <= 255:
            raise ValueError("key byte out of range: %d" % key)
        pairs = [_parse_pair(entry) for entry in args.entry]
        if args.list:
            lines = pathlib.Path(args.list).read_text(encoding="utf-8").splitlines()
            pairs += [_parse_pair(line) for line in lines if line.strip()]
        if not pairs:
            raise ValueError("no entries given")
        plain = build_map_text(pairs, constants)
        pathlib.Path(args.output).write_bytes(scramble_map(plain, key, constants))
    except (OSError, ValueError, KeyError) as error:
        print("write_file_map: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
