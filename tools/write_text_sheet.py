#!/usr/bin/env python3
"""Writes the game's localised text sheets from readable JSON.

A text sheet file (read by the game as "text/" + the sheet's file name) is little-endian with
no header: a u16 count N, then N records of a u16 byte length L and L bytes of UTF-8 text
without terminator, in string index order.

The readable source is a JSON object {"sheets": {"<file name>": ["text 0", "text 1", ...]}};
each entry becomes one file of that name (it may hold folders) under the output folder.

  write_text_sheet.py SOURCE.json OUT_DIR
"""

import argparse
import json
import pathlib
import struct
import sys

MAX_COUNT = 0xFFFF
MAX_LENGTH = 0xFFFF


def encode_sheet(strings):
    """The bytes of one sheet holding the strings in order."""
    if len(strings) > MAX_COUNT:
        raise ValueError("a sheet holds at most %d strings, not %d" % (MAX_COUNT, len(strings)))
    parts = [struct.pack("<H", len(strings))]
    for index, text in enumerate(strings):
        if not isinstance(text, str):
            raise ValueError("string %d is not a text" % index)
        data = text.encode("utf-8")
        if len(data) > MAX_LENGTH:
            raise ValueError("string %d is %d bytes long, above %d" % (index, len(data), MAX_LENGTH))
        parts.append(struct.pack("<H", len(data)))
        parts.append(data)
    return b"".join(parts)


def decode_sheet(data):
    """The strings of a sheet's bytes; bytes after the last string are ignored."""
    if len(data) < 2:
        raise ValueError("a sheet starts with a two-byte count")
    (count,) = struct.unpack_from("<H", data, 0)
    offset = 2
    strings = []
    for index in range(count):
        if offset + 2 > len(data):
            raise ValueError("string %d has no length" % index)
        (length,) = struct.unpack_from("<H", data, offset)
        offset += 2
        if offset + length > len(data):
            raise ValueError("string %d comes short" % index)
        strings.append(data[offset:offset + length].decode("utf-8"))
        offset += length
    return strings


def checked_output_path(out_dir, name):
    """The path of a file under out_dir; names may not leave the folder."""
    relative = pathlib.PurePosixPath(name)
    if not name or relative.is_absolute() or ".." in relative.parts:
        raise ValueError("bad file name %r" % name)
    return pathlib.Path(out_dir).joinpath(*relative.parts)


def write_named_files(entries, out_dir, encode):
    """Writes encode(value) as the file of each name of the entries dict under out_dir; returns
    the paths written. Errors name the file."""
    written = []
    for name, value in entries.items():
        path = checked_output_path(out_dir, name)
        try:
            data = encode(value)
        except ValueError as error:
            raise ValueError("%s: %s" % (name, error)) from None
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        written.append(path)
    return written


def encode_sheet_entry(strings):
    """The bytes of one sheet entry of a source, which must be a list of texts."""
    if not isinstance(strings, list):
        raise ValueError("a sheet is a list of texts")
    return encode_sheet(strings)


def write_sheets(source, out_dir):
    """Writes every sheet of a parsed source under out_dir; returns the paths written."""
    sheets = source.get("sheets") if isinstance(source, dict) else None
    if not isinstance(sheets, dict):
        raise ValueError('the source needs a "sheets" object')
    return write_named_files(sheets, out_dir, encode_sheet_entry)


def run_json_tool(argv, doc, tool, write, source_help, out_help):
    """The command line of a tool that turns one JSON source into files under a folder: parses
    argv, calls write(source, out_dir) and answers the exit status (1 on an error, reported
    on the error output with the tool's name and the source)."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("source", help=source_help)
    parser.add_argument("out_dir", help=out_help)
    args = parser.parse_args(argv)
    try:
        with open(args.source, encoding="utf-8") as handle:
            source = json.load(handle)
        write(source, args.out_dir)
    except (OSError, ValueError) as error:
        print("%s: %s: %s" % (tool, args.source, error), file=sys.stderr)
        return 1
    return 0


def main(argv=None):
    return run_json_tool(argv, __doc__, "write_text_sheet", write_sheets,
                         "readable JSON with the sheets", "folder that receives the sheet files")


if __name__ == "__main__":
    sys.exit(main())
