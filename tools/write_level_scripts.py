#!/usr/bin/env python3
"""Assembles readable level scripts into a compiled script set: "<base>_pyscripts.bin" and
"<base>_pyscriptnames.bin".

  write_level_scripts.py SCHEMA SOURCE OUTPUT_BASE

SCHEMA is the record schema (sources/Data/PyData/schema/records.json; its groups/*.json are
merged in), which gives every command's name, id and parameter layout. SOURCE is a readable
script file. OUTPUT_BASE is the path of the set without its endings: the tool writes
OUTPUT_BASE + "_pyscripts.bin" and OUTPUT_BASE + "_pyscriptnames.bin", creating folders as
needed; a trailing ".pyscript" is dropped first, so the value of a level configuration's
"scriptFile" can be given as it stands. "data/pydata/scripts" gives the global set. Nothing is
written when the source has an error; errors go to standard error as FILE:LINE: message and the
exit status is 1.

Readable scripts (UTF-8 text), one statement per line; '#' outside quotes starts a comment:

  script <Name>            starts the next script; its name goes to the names file
  <Command> <param> ...    appends one command to the current script

<Command> is the name of a command record of the schema, exactly as written there (ExecScript,
PlaySound, OpenDoor, NilCmd, ...). A parameter is Field=value, in any order, or a bare value,
which fills the next field in the record's field order (bare values come before named ones).
A field left out is 0, false, "" or empty. Values by field kind:

  integer   12  -2  0x1F                  bool    true  false  1  0
  float     1.5  -2  1e3                  string  Hero  "Door 1"  ""
  list      [1, 2, 3]  []                 record  (1.0, 2.0, 0.5): its fields in order

A string needs quotes when it is empty, holds spaces, '#', ',', brackets or quotes, or as a
bare value starts like Field=; inside quotes \\" and \\\\ stand for " and \\. Script names
follow the same rules and must differ (case is ignored, as the game's lookup ignores it).
Script numbers in ExecScript (Script, ScriptAlts) count from the first script of the level's
own set when IsGlobal is false, of the global set when it is true. Example:

  script Intro
    EnterCutSceneMode
    PlaySound FadeoutTime=500 Loop=true SoundID=12
    MoveActor Destination="Gate 1" Target=Hero Wait=true
    ExecScript Script=3 ScriptAlts=[4, 5] Wait=true
    ExitCutSceneMode

Formats written (little-endian, no header; a string is a u32 length and its bytes, no
terminator):
  _pyscripts.bin      u32 script count; per script: u32 command count, then each command in
                      its record's stream encoding: u32 command id (the base field ID), then
                      the record's own fields in schema order.
  _pyscriptnames.bin  u32 name count; per script, in order: its name as a string.
"""

import argparse
import pathlib
import re
import struct
import sys

import pydata_schema
import write_pydata

INTEGER_KINDS = ("int32", "uint32", "value32", "int16", "uint16", "value16", "int8", "uint8")
NAMED_PARAMETER = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)=")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
BARE_END = " \t,[]()\"#"
SCRIPT_FILE_SUFFIX = "_pyscripts.bin"
NAMES_FILE_SUFFIX = "_pyscriptnames.bin"


class ScriptError(Exception):
    pass


# ---- Reading one line ----

class Line:
    """A cursor over one source line; values come out as (form, content) pairs: ("bare", text),
    ("quoted", text), ("list", [values]) or ("record", [values])."""

    def __init__(self, text, where):
        self.text = text
        self.pos = 0
        self.where = where

    def fail(self, message):
        raise ScriptError("%s: %s" % (self.where, message))

    def skip_blanks(self):
        while self.pos < len(self.text) and self.text[self.pos] in " \t\r":
            self.pos += 1

    def at_end(self):
        self.skip_blanks()
        return self.pos >= len(self.text) or self.text[self.pos] == "#"

    def word(self):
        self.skip_blanks()
        match = IDENTIFIER.match(self.text, self.pos)
        if match is None:
            self.fail("expected a command name or 'script'")
        self.pos = match.end()
        self.expect_separator(match.group(0))
        return match.group(0)

    def expect_separator(self, after):
        """Fails unless the line goes on with a blank, a comment or its end."""
        if self.pos < len(self.text) and self.text[self.pos] not in " \t\r#":
            self.fail("bad character %r after %s" % (self.text[self.pos], after))

    def parameter_name(self):
        """The field name of a Field=value parameter, or None for a bare value."""
        self.skip_blanks()
        match = NAMED_PARAMETER.match(self.text, self.pos)
        if match is None:
            return None
        self.pos = match.end()
        return match.group(1)

    def value(self):
        self.skip_blanks()
        if self.pos >= len(self.text):
            self.fail("a value is missing")
        first = self.text[self.pos]
        if first == '"':
            return ("quoted", self.quoted())
        if first in "[(":
            return ("list" if first == "[" else "record", self.group(first))
        start = self.pos
        while self.pos < len(self.text) and self.text[self.pos] not in BARE_END:
            self.pos += 1
        if self.pos == start:
            self.fail("a value is missing before %r" % first)
        return ("bare", self.text[start:self.pos])

    def quoted(self):
        self.pos += 1
        out = []
        while self.pos < len(self.text):
            char = self.text[self.pos]
            self.pos += 1
            if char == '"':
                return "".join(out)
            if char == "\\":
                if self.pos >= len(self.text) or self.text[self.pos] not in '"\\':
                    self.fail('only \\" and \\\\ may follow a backslash')
                char = self.text[self.pos]
                self.pos += 1
            out.append(char)
        self.fail("a quoted string is not closed")

    def group(self, opening):
        closing = "]" if opening == "[" else ")"
        self.pos += 1
        items = []
        while True:
            self.skip_blanks()
            if self.pos < len(self.text) and self.text[self.pos] == closing:
                self.pos += 1
                return items
            if items:
                if self.pos >= len(self.text) or self.text[self.pos] != ",":
                    self.fail("expected ',' or %r" % closing)
                self.pos += 1
            items.append(self.value())


# ---- Turning values into record fields ----

class Assembler:
    """Commands by name from the schema, and the encoder of their records."""

    def __init__(self, schema):
        self.writer = write_pydata.Writer(schema)
        self.commands = {}
        ids = {}
        for name, entry in self.writer.types.items():
            if "command" not in entry:
                continue
            command_id = entry["command"]
            if command_id in ids:
                raise ScriptError("commands %s and %s share the id %d"
                                  % (ids[command_id], name, command_id))
            ids[command_id] = name
            self.commands[name] = entry

    def convert(self, kind, value, where, field):
        """A plain field's value: a string, bool, float or integer."""
        form, content = value
        if kind == "string":
            if form not in ("bare", "quoted"):
                raise ScriptError("%s: %s takes a string" % (where, field))
            return content
        if form != "bare":
            raise ScriptError("%s: %s takes a plain value" % (where, field))
        if kind == "bool":
            lowered = content.lower()
            if lowered in ("true", "1"):
                return True
            if lowered in ("false", "0"):
                return False
            raise ScriptError("%s: %s takes true or false, not %s" % (where, field, content))
        try:
            if kind == "float":
                return float(content)
            if kind in INTEGER_KINDS:
                return int(content, 0)
        except ValueError:
            raise ScriptError("%s: %s takes a number, not %s" % (where, field, content))
        raise ScriptError("%s: %s has the unknown kind %s" % (where, field, kind))

    def field_value(self, field_def, value, where):
        name, kind = field_def["name"], field_def["kind"]
        if kind == "embedded":
            return self.record_values(field_def["type"], value, where, name)
        if kind == "array":
            if value[0] != "list":
                raise ScriptError("%s: %s takes a list such as [1, 2]" % (where, name))
            of = field_def["of"]
            if of in self.writer.types:
                return [self.record_values(of, item, where, name) for item in value[1]]
            return [self.convert(of, item, where, name) for item in value[1]]
        return self.convert(kind, value, where, name)

    def record_values(self, type_name, value, where, field):
        """The field values of a record given as (value, ...) in its field order."""
        form, content = value
        fields = self.writer.fields(type_name)
        if form != "record" or len(content) != len(fields):
            raise ScriptError("%s: %s takes %d values in parentheses: (%s)"
                              % (where, field, len(fields), ", ".join(f["name"] for f in fields)))
        return {field_def["name"]: self.field_value(field_def, item, where)
                for field_def, item in zip(fields, content)}

    def command(self, name, line):
        """The stream encoding of command name with the parameters of the rest of line."""
        entry = self.commands.get(name)
        if entry is None:
            line.fail("unknown command %s" % name)
        fields = list(entry["fields"])
        by_name = {field_def["name"]: field_def for field_def in fields}
        values = {}
        position = 0
        while not line.at_end():
            field = line.parameter_name()
            if field is None:
                if len(values) > position:
                    line.fail("a bare value after a named one")
                if position >= len(fields):
                    line.fail("%s takes %d parameters" % (name, len(fields)))
                field = fields[position]["name"]
                position += 1
            elif field not in by_name:
                line.fail("%s has no parameter %s (it has: %s)" % (
                    name, field, ", ".join(by_name) or "none"))
            if field in values:
                line.fail("%s given twice" % field)
            values[field] = self.field_value(by_name[field], line.value(), line.where)
            line.expect_separator(field)
        values["ID"] = entry["command"]
        try:
            return self.writer.record(name, values, "%s: %s" % (line.where, name))
        except (write_pydata.DataError, OverflowError) as error:
            raise ScriptError("%s: %s: %s" % (line.where, name, error)
                              if isinstance(error, OverflowError) else str(error))


# ---- Whole sources ----

def assemble(assembler, text, source_name):
    """(script file bytes, names file bytes) of a readable source."""
    scripts = []
    seen_names = {}
    for number, raw in enumerate(text.splitlines(), start=1):
        line = Line(raw, "%s:%d" % (source_name, number))
        if line.at_end():
            continue
        word = line.word()
        if word == "script":
            if line.at_end():
                line.fail("a script needs a name")
            form, name = line.value()
            if form not in ("bare", "quoted") or not name:
                line.fail("a script needs a name")
            line.expect_separator(name)
            if not line.at_end():
                line.fail("nothing may follow a script's name")
            if name.lower() in seen_names:
                line.fail("script %s is already defined on line %d"
                          % (name, seen_names[name.lower()]))
            seen_names[name.lower()] = number
            scripts.append((name, []))
            continue
        if not scripts:
            line.fail("a command before the first 'script' line")
        scripts[-1][1].append(assembler.command(word, line))
    script_file = bytearray(struct.pack("<I", len(scripts)))
    names_file = bytearray(struct.pack("<I", len(scripts)))
    for name, commands in scripts:
        script_file += struct.pack("<I", len(commands))
        for command in commands:
            script_file += command
        names_file += write_pydata.encode_string(name)
    return bytes(script_file), bytes(names_file)


def output_paths(output_base):
    base = str(output_base)
    if base.endswith(".pyscript"):
        base = base[:-len(".pyscript")]
    return pathlib.Path(base + SCRIPT_FILE_SUFFIX), pathlib.Path(base + NAMES_FILE_SUFFIX)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0] + " " + __doc__.splitlines()[1],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("schema", help="the record schema, records.json")
    parser.add_argument("source", help="the readable script file")
    parser.add_argument("output_base", help="path of the set without _pyscripts.bin")
    args = parser.parse_args(argv)
    try:
        assembler = Assembler(pydata_schema.read_schema(args.schema))
        source = pathlib.Path(args.source)
        script_bytes, name_bytes = assemble(assembler, source.read_text(encoding="utf-8"),
                                            str(source))
        script_path, names_path = output_paths(args.output_base)
        script_path.parent.mkdir(parents=True, exist_ok=True)
        script_path.write_bytes(script_bytes)
        names_path.write_bytes(name_bytes)
    except (OSError, ValueError, KeyError, TypeError, ScriptError,
            pydata_schema.SchemaFileError) as error:
        print("write_level_scripts: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
