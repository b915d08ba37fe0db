#!/usr/bin/env python3
"""Writes a pack archive (.pak) of uncompressed members.

Layout, little-endian: a 12-byte header (4-byte tag, directory offset, directory length), the
members' data, then the directory: one 64-byte entry per member with a 56-byte name (zero-ended
unless it fills all 56 bytes), the data offset and the data size.

  write_pak.py OUT.pak [--base DIR] [--tag PACK] FILE|NAME=FILE ...
"""

import argparse
import pathlib
import struct
import sys

NAME_SIZE = 56
ENTRY_SIZE = 64
HEADER_SIZE = 12
MAX_OFFSET = 0xFFFFFFFF


def build_pak(members, tag=b"PACK"):
    """The archive bytes for (name, data) pairs; ValueError for what the format cannot hold."""
    if len(tag) != 4:
        raise ValueError("tag must be 4 bytes")
    body = bytearray()
    directory = bytearray()
    for name, data in members:
        encoded = name.encode("utf-8")
        if not encoded or len(encoded) > NAME_SIZE or b"\0" in encoded:
            raise ValueError("member name does not fit 56 bytes: %r" % name)
        offset = HEADER_SIZE + len(body)
        body += data
        directory += encoded.ljust(NAME_SIZE, b"\0") + struct.pack("<II", offset, len(data))
    directory_offset = HEADER_SIZE + len(body)
    if directory_offset + len(directory) > MAX_OFFSET:
        raise ValueError("archive would pass 4 GiB")
    header = tag + struct.pack("<II", directory_offset, len(directory))
    return bytes(header + body + directory)


def _member(argument, base):
    name, sep, path = argument.partition("=")
    if not sep:
        path = argument
        source = pathlib.Path(path)
        name = source.relative_to(base).as_posix() if base else source.as_posix()
    return name, pathlib.Path(path).read_bytes()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("members", nargs="+", help="FILE or NAME=FILE")
    parser.add_argument("--base", help="member names are file paths relative to this folder")
    parser.add_argument("--tag", default="PACK", help="four-character tag")
    args = parser.parse_args(argv)
    try:
        base = pathlib.Path(args.base) if args.base else None
        members = [_member(argument, base) for argument in args.members]
        data = build_pak(members, args.tag.encode("ascii"))
        pathlib.Path(args.output).write_bytes(data)
    except (OSError, ValueError) as error:
        print("write_pak: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
