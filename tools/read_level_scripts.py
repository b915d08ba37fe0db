#!/usr/bin/env python3
"""Reads a compiled level-script set ("<base>_pyscripts.bin" and "<base>_pyscriptnames.bin") back
into the readable script form that write_level_scripts.py assembles.

  read_level_scripts.py SCHEMA BASE [--summary] [--output FILE]

SCHEMA is the record schema (sources/Data/PyData/schema/records.json), which gives each
command's id and field layout. BASE is the path of the set without its endings (a trailing
".pyscript" is dropped). The readable form goes to standard output; with --summary one line per
script instead: its index, its name and its command ids ("3 Intro: 1 24 8 26 8 25 2"). With
--output the text is written to FILE (nothing is written on an error).

Formats read (little-endian, no header; a string is a u32 length and its bytes):
  _pyscripts.bin      u32 script count; per script: u32 command count, then each command: u32
                      command id (the record's base field ID), then the record's own fields in
                      schema order.
  _pyscriptnames.bin  u32 name count, equal to the script count; then each name as a string.

Every count and length is checked against the bytes left; a command id without a command record
(80 or more), a cut record or bytes after the last script are errors. An error goes to standard
error as FILE: message naming the field, and the exit status is 1.
"""

import argparse
import pathlib
import struct
import sys

import pydata_schema
import write_pydata

SCRIPT_FILE_SUFFIX = "_pyscripts.bin"
NAMES_FILE_SUFFIX = "_pyscriptnames.bin"
PLAIN = ("bool",) + tuple(write_pydata.SCALARS)


class ReadError(Exception):
    pass


class Cursor:
    """Reads one file's bytes; every read is checked against the bytes left."""

    def __init__(self, data, path):
        self.data = data
        self.path = path
        self.pos = 0

    def fail(self, message):
        raise ReadError("%s: %s" % (self.path, message))

    def take(self, size, what):
        if size > len(self.data) - self.pos:
            self.fail("%s at byte %d needs %d bytes, %d are left"
                      % (what, self.pos, size, len(self.data) - self.pos))
        chunk = self.data[self.pos:self.pos + size]
        self.pos += size
        return chunk

    def unpack(self, fmt, what):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt), what))[0]

    def count(self, what, least_bytes):
        """A u32 count whose items take at least least_bytes each."""
        at = self.pos
        value = self.unpack("<I", what)
        if value * least_bytes > len(self.data) - self.pos:
            self.fail("%s %d at byte %d passes the end of the data" % (what, value, at))
        return value

    def string(self, what):
        length = self.count(what + " length", 1)
        raw = self.take(length, what)
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError:
            self.fail("%s at byte %d is not UTF-8" % (what, self.pos - length))


class Reader:
    """Decodes command records by the schema."""

    def __init__(self, schema):
        self.layout = write_pydata.Writer(schema)
        self.by_id = {}
        for name, entry in self.layout.types.items():
            if "command" in entry:
                self.by_id[entry["command"]] = name

    def plain(self, kind, cursor, what):
        if kind == "bool":
            value = cursor.unpack("<B", what)
            if value > 1:
                cursor.fail("%s is %d, not a bool" % (what, value))
            return bool(value)
        if kind == "string":
            return cursor.string(what)
        return cursor.unpack(write_pydata.SCALARS[kind], what)

    def least_bytes(self, kind):
        if kind in ("bool", "int8", "uint8"):
            return 1
        if kind in write_pydata.SCALARS:
            return struct.calcsize(write_pydata.SCALARS[kind])
        if kind == "string":
            return 4
        return max(1, sum(self.least_bytes(f["kind"] if f["kind"] != "embedded" else f["type"])
                          if f["kind"] != "array" else 4 for f in self.layout.fields(kind)))

    def fields(self, type_name, cursor, what):
        """The (name, value) pairs of a record's fields after its base field."""
        values = []
        for field in self.layout.fields(type_name):
            name, kind = field["name"], field["kind"]
            here = "%s.%s" % (what, name)
            if kind == "embedded":
                values.append((name, ("record", self.fields(field["type"], cursor, here))))
            elif kind == "array":
                of = field["of"]
                count = cursor.count(here + " count", self.least_bytes(of))
                if of in PLAIN:
                    items = [self.plain(of, cursor, here) for _ in range(count)]
                else:
                    items = [("record", self.fields(of, cursor, here)) for _ in range(count)]
                values.append((name, ("list", items)))
            else:
                values.append((name, self.plain(kind, cursor, here)))
        return values

    def command(self, cursor, what):
        at = cursor.pos
        command_id = cursor.unpack("<I", what + " command id")
        name = self.by_id.get(command_id)
        if name is None:
            cursor.fail("%s: unknown command id %d at byte %d" % (what, command_id, at))
        cursor.pos = at
        values = self.fields(name, cursor, "%s %s" % (what, name))
        return name, [(field, value) for field, value in values if field != "ID"]


def read_set(reader, base):
    """[(name, [(command, [(field, value)])])] of a compiled set."""
    script_path, names_path = (pathlib.Path(str(base) + s)
                               for s in (SCRIPT_FILE_SUFFIX, NAMES_FILE_SUFFIX))
    try:
        scripts = Cursor(script_path.read_bytes(), script_path)
        names = Cursor(names_path.read_bytes(), names_path)
    except OSError as error:
        raise ReadError("%s: %s" % (error.filename, error.strerror))
    commands = []
    for script in range(scripts.count("script count", 4)):
        what = "script %d" % script
        commands.append([reader.command(scripts, "%s command %d" % (what, command))
                         for command in range(scripts.count(what + " command count", 4))])
    if scripts.pos != len(scripts.data):
        scripts.fail("%d bytes after the last script" % (len(scripts.data) - scripts.pos))
    name_count = names.count("name count", 4)
    if name_count != len(commands):
        names.fail("%d names for %d scripts" % (name_count, len(commands)))
    listed = [names.string("name %d" % index) for index in range(name_count)]
    if names.pos != len(names.data):
        names.fail("%d bytes after the last name" % (len(names.data) - names.pos))
    return list(zip(listed, commands))


def readable_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return '"%s"' % value.replace("\\", "\\\\").replace('"', '\\"')
    form, items = value
    if form == "list":
        return "[%s]" % ", ".join(readable_value(item) for item in items)
    return "(%s)" % ", ".join(readable_value(item) for _, item in items)


def readable(script_set):
    lines = []
    for name, commands in script_set:
        lines.append("script %s" % readable_value(name))
        for command, fields in commands:
            lines.append("  " + " ".join([command] + ["%s=%s" % (field, readable_value(value))
                                                      for field, value in fields]))
    return "\n".join(lines) + "\n"


def summary(reader, script_set):
    ids = {name: command_id for command_id, name in reader.by_id.items()}
    return "".join("%d %s: %s\n" % (index, name, " ".join(str(ids[c]) for c, _ in commands))
                   for index, (name, commands) in enumerate(script_set))


def main(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0] + " " + __doc__.splitlines()[1],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("schema", help="the record schema, records.json")
    parser.add_argument("base", help="path of the set without _pyscripts.bin")
    parser.add_argument("--summary", action="store_true",
                        help="one line per script: index, name and command ids")
    parser.add_argument("--output", help="the file to write instead of standard output")
    args = parser.parse_args(argv)
    base = args.base[:-len(".pyscript")] if args.base.endswith(".pyscript") else args.base
    try:
        reader = Reader(pydata_schema.read_schema(args.schema))
        script_set = read_set(reader, base)
    except (ReadError, pydata_schema.SchemaFileError) as error:
        print(error, file=sys.stderr)
        return 1
    result = summary(reader, script_set) if args.summary else readable(script_set)
    if args.output is None:
        sys.stdout.write(result)
        return 0
    try:
        pathlib.Path(args.output).write_text(result, encoding="utf-8")
    except OSError as error:
        print("%s: %s" % (args.output, error.strerror), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
