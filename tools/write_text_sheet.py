#!/usr/bin/env python3
"""Writes the game's localised text sheets from readable JSON.

A text sheet file (read by the game as "text/" + the sheet's file name) is little-endian with
no header: a u16 count N, then N records of a u16 byte length L and L bytes of UTF-8 text
without terminator, in string index order.

The readable source is a JSON object {"sheets": {"<file name>": SHEET}}; each entry becomes one
file of that name (it may hold folders) under the output folder. A SHEET is either a list of
texts in index order (the symbol pack "symbols.json" is written so) or an object keyed by text
symbol, {"MENUS_QUIT": "Quit", ...}, as the language packs are: then the symbol pack (--symbols)
gives each symbol its index. The symbols of "<language>/<path>" are the list of the symbol
pack's sheet "symbols/<path>", and index i is the text of the i-th symbol. A sheet may hold
more texts than its symbols (texts no code or movie names by symbol): those are keyed "#<i>"
by their index, counting on from the last symbol without a gap. Every symbol of the sheet
needs its text; a key that is neither a symbol of the sheet nor such an index is refused.

  write_text_sheet.py SOURCE.json OUT_DIR [--symbols SYMBOLS.json]
"""

import argparse
import json
import pathlib
import struct
import sys

MAX_COUNT = 0xFFFF
MAX_LENGTH = 0xFFFF
SYMBOL_FOLDER = "symbols"
# The key prefix of a text the symbol pack does not name, followed by the text's index.
INDEX_KEY = "#"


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


def symbol_sheet_name(name):
    """The name of the symbol pack's sheet that gives the indices of sheet name's texts."""
    return "/".join((SYMBOL_FOLDER,) + pathlib.PurePosixPath(name).parts[1:])


def index_key(index):
    """The key of the text at index that has no symbol."""
    return "%s%d" % (INDEX_KEY, index)


def ordered_texts(entry, symbols):
    """The texts of one sheet entry in index order: the entry itself when it is a list, else its
    symbols' texts in the order of symbols (the sheet's symbol names, or None when the source
    came without a symbol pack) followed by its "#<index>" texts."""
    if isinstance(entry, list):
        return entry
    if not isinstance(entry, dict):
        raise ValueError("a sheet is a list of texts or an object of texts by symbol")
    if symbols is None:
        raise ValueError("a sheet keyed by symbol needs the symbol pack (--symbols)")
    missing = [symbol for symbol in symbols if symbol not in entry]
    if missing:
        raise ValueError("no text for the symbol %s" % missing[0])
    texts = [entry[symbol] for symbol in symbols]
    while index_key(len(texts)) in entry:
        texts.append(entry[index_key(len(texts))])
    known = set(symbols) | {index_key(index) for index in range(len(symbols), len(texts))}
    stray = [key for key in entry if key not in known]
    if stray:
        raise ValueError("%r is no symbol of the sheet and no unnamed text after its %d symbols"
                         % (stray[0][:40], len(symbols)))
    return texts


def read_symbol_pack(path):
    """{sheet name: [symbol names]} of the symbol pack at path; a ValueError naming the file
    and the sheet whose symbols are not a list of texts."""
    sheets = read_pack_texts(path)
    for name, names in sheets.items():
        bad = [index for index, symbol in enumerate(names) if not isinstance(symbol, str)]
        if bad:
            raise ValueError("%s: %s: symbol %d is not a name" % (path, name, bad[0]))
    return sheets


def pack_texts(source, symbol_pack=None):
    """{sheet name: [texts in index order]} of a parsed source, its keyed sheets ordered by the
    symbol pack ({sheet name: [names]} or None); a ValueError naming the sheet."""
    sheets = source.get("sheets") if isinstance(source, dict) else None
    if not isinstance(sheets, dict):
        raise ValueError('the source needs a "sheets" object')
    texts = {}
    for name, entry in sheets.items():
        symbols = None if symbol_pack is None else symbol_pack.get(symbol_sheet_name(name), [])
        try:
            texts[name] = ordered_texts(entry, symbols)
        except ValueError as error:
            raise ValueError("%s: %s" % (name, error)) from None
    return texts


def read_pack_texts(path, symbol_pack=None):
    """pack_texts of the readable pack at path; a ValueError naming the file."""
    try:
        with open(path, encoding="utf-8") as handle:
            source = json.load(handle)
    except (OSError, UnicodeDecodeError, ValueError) as error:
        raise ValueError("%s: cannot be read: %s" % (path, error)) from None
    try:
        return pack_texts(source, symbol_pack)
    except ValueError as error:
        raise ValueError("%s: %s" % (path, error)) from None


def write_sheets(source, out_dir, symbol_pack=None):
    """Writes every sheet of a parsed source under out_dir, its keyed sheets ordered by the
    symbol pack ({sheet name: [names]} or None); returns the paths written."""
    return write_named_files(pack_texts(source, symbol_pack), out_dir, encode_sheet)


def run_json_tool(argv, doc, tool, write, source_help, out_help, add_options=None):
    """The command line of a tool that turns one JSON source into files under a folder: parses
    argv (add_options(parser) adds the tool's own options), calls write(source, out_dir, args)
    and answers the exit status (1 on an error, reported on the error output with the tool's
    name and the source)."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("source", help=source_help)
    parser.add_argument("out_dir", help=out_help)
    if add_options is not None:
        add_options(parser)
    args = parser.parse_args(argv)
    try:
        with open(args.source, encoding="utf-8") as handle:
            source = json.load(handle)
        if add_options is None:
            write(source, args.out_dir)
        else:
            write(source, args.out_dir, args)
    except (OSError, ValueError) as error:
        print("%s: %s: %s" % (tool, args.source, error), file=sys.stderr)
        return 1
    return 0


def add_symbols_option(parser):
    parser.add_argument("--symbols", help="the symbol pack that orders sheets keyed by symbol")


def write_source(source, out_dir, args):
    symbol_pack = read_symbol_pack(args.symbols) if args.symbols else None
    return write_sheets(source, out_dir, symbol_pack)


def main(argv=None):
    return run_json_tool(argv, __doc__, "write_text_sheet", write_source,
                         "readable JSON with the sheets", "folder that receives the sheet files",
                         add_symbols_option)


if __name__ == "__main__":
    sys.exit(main())
