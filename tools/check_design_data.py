#!/usr/bin/env python3
"""Checks that the references of a built design-data bundle resolve.

Reads the bundle as the game reads it: the table and names files "pydata/<data>_pyarray.bin"
and "pydata/<data>_pyarraynames.bin" of every data name of the record schema, its constants
files "pydata/<name>_pycst.bin", the text sheets "text/<file>" that the table StrID_Languages
names, the level-script sets "data/pydata/<set>_pyscripts.bin" with their names files, and
the Lua scripts "data/scripts/<folder>/<name>.luac". Every record is decoded by the schema
(records.json and its groups/*.json); the reference declarations (a JSON file, described in
its own "comment") then say which fields name rows of other tables, text ids, property ids,
scripts, constants or scene files (which must be in the bundle), and which rows the game's code
addresses directly. A text that is referenced must be present and real in every pack: not
empty, and not a stand-in named after its sheet and index (such as "Menus 234" for string 234
of "menus.txt").

Each broken reference is reported on its own line on standard error, naming the data file,
table, row, field and value; the exit status is 1 when anything is broken, 0 otherwise.

  check_design_data.py SCHEMA REFERENCES BUNDLE_DIR
"""

import argparse
import json
import pathlib
import re
import struct
import sys

import pydata_schema
import write_text_sheet

SCALARS = {
    "int32": "<i", "uint32": "<I", "float": "<f", "value32": "<i", "int16": "<h",
    "uint16": "<H", "value16": "<h", "int8": "<b", "uint8": "<B", "bool": "<B",
}
LANGUAGE_PACKS = 9
SHEETS_PER_PACK = 37
PROPERTY_COUNT = 224
MAX_TROPHIES = 128
MAX_TROPHY_NAME = 43
BUILT_IN_AI_SCRIPTS = ("__monster__", "__player__", "__faery__", "__npc__")
SCENE_PATH = re.compile(r"data/[^\\]+\.bdae")
SOUND_LABEL = re.compile(r'<sound [^>]*label="([^"]*)"')
# The script folders whose files the game loads after the folder's shared file.
FOLDERS_WITH_COMMONS = ("ai", "skills")
COMMONS = "_commons"
SEPARATOR_SHEET = 20
SEPARATOR_INDICES = (78, 79, 80)


class DataError(Exception):
    pass


# ---- Decoding records ----

class Decoder:
    """Decodes records from their stream encoding, by the schema; base fields come first and
    are kept together with the record's own fields."""

    def __init__(self, schema):
        self.types = {entry["name"]: entry for types in schema["groups"].values()
                      for entry in types}
        self.commands = {entry["command"]: entry["name"] for entry in self.types.values()
                         if "command" in entry}

    def fields(self, type_name):
        """(declaring type, field) pairs in stream order."""
        entry = self.types[type_name]
        base = entry.get("base")
        own = [(type_name, field) for field in entry.get("fields", [])]
        return (self.fields(base) if base else []) + own

    def scalar(self, kind, data, pos):
        size = struct.calcsize(SCALARS[kind])
        if pos + size > len(data):
            raise DataError("the data ends inside a %s" % kind)
        return struct.unpack_from(SCALARS[kind], data, pos)[0], pos + size

    def record(self, type_name, data, pos):
        values = {}
        for _, field in self.fields(type_name):
            kind = field["kind"]
            if kind == "string":
                length, pos = self.scalar("uint32", data, pos)
                if pos + length > len(data):
                    raise DataError("a string of %d bytes runs past the data" % length)
                values[field["name"]] = data[pos:pos + length].decode("utf-8", "replace")
                pos += length
            elif kind == "array":
                count, pos = self.scalar("uint32", data, pos)
                if count > len(data) - pos:
                    raise DataError("an array of %d entries runs past the data" % count)
                items = []
                for _ in range(count):
                    if field["of"] in SCALARS:
                        item, pos = self.scalar(field["of"], data, pos)
                    else:
                        item, pos = self.record(field["of"], data, pos)
                    items.append(item)
                values[field["name"]] = items
            elif kind == "embedded":
                values[field["name"]], pos = self.record(field["type"], data, pos)
            else:
                values[field["name"]], pos = self.scalar(kind, data, pos)
        return values, pos


def read_string(data, pos):
    if pos + 4 > len(data):
        raise DataError("the data ends inside a length")
    (length,) = struct.unpack_from("<I", data, pos)
    pos += 4
    if pos + length > len(data):
        raise DataError("a text of %d bytes runs past the data" % length)
    return data[pos:pos + length].decode("utf-8", "replace"), pos + length


def read_count(data, pos):
    if pos + 4 > len(data):
        raise DataError("the data ends inside a count")
    return struct.unpack_from("<I", data, pos)[0], pos + 4


def read_names(data, pos):
    count, pos = read_count(data, pos)
    names = []
    for _ in range(count):
        name, pos = read_string(data, pos)
        names.append(name)
    return names, pos


# ---- The bundle ----

# ---- The reference declarations ----

# The JSON type of each field of the declarations, by the list holding the object: "[text]" is
# a list of texts, "[index]" of whole numbers of 0 or more, "{[index]}" an object of such lists,
# "count" a [field, least, most or null] bound.
REFERENCE_FIELDS = {
    "declarations": {"comment": "[]", "links": "[]", "skip": "[]", "rows": "[]",
                     "texts": "[]", "constantGroups": "[text]", "soundPack": "{}"},
    "links": {"fields": "[text]", "table": "text", "text": "bool", "when": "{[index]}",
              "property": "bool", "required": "bool", "script": "text", "rowName": "text",
              "constantValue": "text", "scene": "bool"},
    "skip": {"table": "text", "index": "index", "why": "text"},
    "rows": {"table": "text", "index": "index", "name": "text", "names": "[text]",
             "preceding": "index", "following": "index", "count": "count"},
    "texts": {"sheet": "index", "indices": "[index]"},
    "soundPack": {"table": "text", "file": "text"},
}


# The fields each object of the declarations must have.
REQUIRED_REFERENCE_FIELDS = {"links": ("fields",), "skip": ("table", "index"),
                             "rows": ("table",), "texts": ("sheet", "indices"),
                             "soundPack": ("table", "file")}


def is_index(value):
    return isinstance(value, int) and not isinstance(value, bool) and value >= 0


def has_type(value, kind):
    """Whether value is of the JSON type kind names in REFERENCE_FIELDS."""
    return {"[]": lambda: isinstance(value, list), "{}": lambda: isinstance(value, dict),
            "text": lambda: isinstance(value, str), "bool": lambda: isinstance(value, bool),
            "index": lambda: is_index(value),
            "[text]": lambda: isinstance(value, list) and all(isinstance(v, str) for v in value),
            "[index]": lambda: isinstance(value, list) and all(is_index(v) for v in value),
            "{[index]}": lambda: isinstance(value, dict) and all(
                isinstance(v, list) and all(is_index(i) for i in v) for v in value.values()),
            "count": lambda: isinstance(value, list) and len(value) == 3 and isinstance(
                value[0], str) and is_index(value[1]) and (value[2] is None or is_index(value[2])),
            }[kind]()


def check_fields(owner, kind, where):
    """Raises DataError naming the first field of owner, an object of kind, of another type."""
    if not isinstance(owner, dict):
        raise DataError("%s is not an object" % where)
    for key in REQUIRED_REFERENCE_FIELDS.get(kind, ()):
        if key not in owner:
            raise DataError("%s: %s missing" % (where, key))
    for key, expected in REFERENCE_FIELDS[kind].items():
        if key in owner and not has_type(owner[key], expected):
            raise DataError("%s: %s %.40r is not of the type %s" % (where, key, owner[key],
                                                                   expected))


def check_references(references):
    """Raises DataError naming the first field of the declarations whose JSON type is not the
    one the checks read."""
    check_fields(references, "declarations", "the declarations")
    for kind in ("links", "skip", "rows", "texts"):
        for index, item in enumerate(references.get(kind, [])):
            check_fields(item, kind, "%s %d" % (kind, index))
    if "soundPack" in references:
        check_fields(references["soundPack"], "soundPack", "soundPack")


class Bundle:
    """Everything of a built bundle that references point at, and the problems found."""

    def __init__(self, schema, references, root):
        self.schema = schema
        self.references = references
        self.root = pathlib.Path(root)
        self.decoder = Decoder(schema)
        self.problems = []
        self.tables = {}       # table -> (data name, record type, rows, names)
        self.constants = {}    # group -> {name: value}
        self.sheets = []       # pack -> [sheet strings or None]
        self.sheet_words = {}  # pack -> [the word of each sheet's stand-in texts]
        self.level_scripts = set()
        self.script_sets = {}  # set name -> [(script name, [(type, values)])]

    def report(self, message):
        self.problems.append(message)

    def read_file(self, relative):
        path = self.root / relative
        try:
            return path.read_bytes()
        except OSError:
            self.report("%s: missing" % relative)
            return None

    def load_tables(self):
        for entry in self.schema["files"]:
            data_name = entry["data"]
            rows_file = "pydata/%s_pyarray.bin" % data_name
            names_file = "pydata/%s_pyarraynames.bin" % data_name
            # The game starts without the files of an optional data name; its tables stay empty.
            if entry.get("optional") and not any(
                    (self.root / name).exists() for name in (rows_file, names_file)):
                continue
            rows_data, names_data = self.read_file(rows_file), self.read_file(names_file)
            if rows_data is None or names_data is None:
                continue
            rows_pos = names_pos = 0
            for table, record_type, _ in entry["tables"]:
                try:
                    count, rows_pos = read_count(rows_data, rows_pos)
                    rows = []
                    for _ in range(count):
                        values, rows_pos = self.decoder.record(record_type, rows_data, rows_pos)
                        rows.append(values)
                    names, names_pos = read_names(names_data, names_pos)
                except (DataError, KeyError) as error:
                    self.report("%s: table %s: %s" % (data_name, table, error))
                    break
                if len(names) != len(rows):
                    self.report("%s: table %s has %d rows but %d row names"
                                % (data_name, table, len(rows), len(names)))
                self.tables[table] = (data_name, record_type, rows, names)
            else:
                if rows_pos != len(rows_data):
                    self.report("%s: %d bytes follow the last table" % (rows_file, len(rows_data) - rows_pos))
                if names_pos != len(names_data):
                    self.report("%s: %d bytes follow the last table" % (names_file, len(names_data) - names_pos))
        for table, (data_name, _, _, names) in self.tables.items():
            seen = set()
            for index, name in enumerate(names):
                if name in seen:
                    self.report("%s: %s row %d: the row name %r is taken by an earlier row"
                                % (data_name, table, index, name))
                seen.add(name)

    def load_constants(self):
        for name in self.schema["constants"]:
            relative = "pydata/%s_pycst.bin" % name
            data = self.read_file(relative)
            if data is None:
                continue
            try:
                groups, pos = read_count(data, 0)
                for _ in range(groups):
                    group, pos = read_string(data, pos)
                    count, pos = read_count(data, pos)
                    for _ in range(count):
                        constant, pos = read_string(data, pos)
                        if pos + 4 > len(data):
                            raise DataError("the data ends inside a value")
                        (value,) = struct.unpack_from("<i", data, pos)
                        pos += 4
                        if len(group.encode()) > 255 or len(constant.encode()) > 255:
                            raise DataError("the name %s.%s is longer than 255 bytes" % (group, constant))
                        self.constants.setdefault(group, {})[constant] = value
            except DataError as error:
                self.report("%s: %s" % (relative, error))
        for group in self.references.get("constantGroups", []):
            if group not in self.constants:
                self.report("constants: no group %s" % group)

    def load_text(self):
        packs = self.tables.get("StrID_Languages")
        if packs is None:
            return
        rows = packs[2]
        if len(rows) < LANGUAGE_PACKS:
            self.report("common_text: StrID_Languages holds %d packs, not %d" % (len(rows), LANGUAGE_PACKS))
        for pack, row in enumerate(rows):
            sheets = []
            if len(row["list"]) < SHEETS_PER_PACK:
                self.report("common_text: StrID_Languages row %d holds %d sheets, not %d"
                            % (pack, len(row["list"]), SHEETS_PER_PACK))
            for sheet in row["list"]:
                relative = "text/" + sheet["filename"]
                self.sheet_words.setdefault(pack, []).append(
                    pathlib.PurePosixPath(sheet["filename"]).stem.capitalize())
                data = self.read_file(relative)
                strings = None
                if data is not None:
                    try:
                        strings = write_text_sheet.decode_sheet(data)
                    except ValueError as error:
                        self.report("%s: %s" % (relative, error))
                sheets.append(strings)
            self.sheets.append(sheets)
        for pack, sheets in enumerate(self.sheets[:LANGUAGE_PACKS - 1]):
            if len(sheets) <= SEPARATOR_SHEET or sheets[SEPARATOR_SHEET] is None:
                continue
            strings = sheets[SEPARATOR_SHEET]
            if len(strings) <= max(SEPARATOR_INDICES):
                self.report("text pack %d: sheet %d has no number separators (strings 78 to 80)"
                            % (pack, SEPARATOR_SHEET))
            elif not strings[80].isdigit():
                self.report("text pack %d: sheet %d string 80, the grouping threshold, is %r, "
                            "not a number" % (pack, SEPARATOR_SHEET, strings[80]))

    def load_level_scripts(self):
        folder = self.root / "data" / "pydata"
        for names_path in sorted(folder.glob("*_pyscriptnames.bin")):
            set_name = names_path.name[:-len("_pyscriptnames.bin")]
            relative = "data/pydata/%s_pyscripts.bin" % set_name
            data = self.read_file(relative)
            if data is None:
                continue
            try:
                names, _ = read_names(names_path.read_bytes(), 0)
                count, pos = read_count(data, 0)
                scripts = []
                for _ in range(count):
                    commands, pos = read_count(data, pos)
                    decoded = []
                    for _ in range(commands):
                        if pos + 4 > len(data):
                            raise DataError("the data ends inside a command")
                        (command,) = struct.unpack_from("<I", data, pos)
                        type_name = self.decoder.commands.get(command)
                        if type_name is None:
                            raise DataError("unknown command id %d" % command)
                        values, pos = self.decoder.record(type_name, data, pos)
                        decoded.append((type_name, values))
                    scripts.append(decoded)
            except (OSError, DataError) as error:
                self.report("%s: %s" % (relative, error))
                continue
            if len(names) != len(scripts):
                self.report("%s: %d scripts but %d names" % (relative, len(scripts), len(names)))
            self.script_sets[set_name] = list(zip(names, scripts))
            self.level_scripts.update(name.lower() for name in names)
        if "scripts" not in self.script_sets:
            self.report("data/pydata/scripts_pyscripts.bin: missing (the global level scripts)")

    # ---- References ----

    def links_by_field(self):
        links = {}
        for link in self.references.get("links", []):
            for field in link["fields"]:
                links.setdefault(tuple(field.split(".", 1)), []).append(link)
        return links

    def check_value(self, link, value, record, where):
        """One problem text for a value that the link does not accept, else None."""
        if "table" in link:
            table = self.tables.get(link["table"])
            if table is None:
                return "refers to table %s, which did not load" % link["table"]
            size = len(table[2])
            if value == -1 and not link.get("required"):
                return None
            if not 0 <= value < size:
                return "%d is not a row of %s (%d rows)" % (value, link["table"], size)
        elif link.get("text"):
            if value < 0:
                return None
            return self.check_text(value)
        elif link.get("property"):
            if not 0 <= value < PROPERTY_COUNT:
                return "%d is not a character property id" % value
        elif "script" in link:
            return self.check_script(link["script"], value)
        elif "rowName" in link:
            table = self.tables.get(link["rowName"])
            if table is None or value.lower() not in (name.lower() for name in table[3]):
                return "%r is not a row name of %s" % (value, link["rowName"])
        elif "constantValue" in link:
            group = self.constants.get(link["constantValue"], {})
            if value not in group.values():
                return "%d is not a value of the constants group %s" % (value, link["constantValue"])
        elif link.get("scene"):
            if not SCENE_PATH.fullmatch(value):
                return "%r is not a scene file path (data/....bdae)" % value
            # The game lower-cases the names it opens, and so does the bundle.
            if not (self.root / value.lower()).is_file():
                return "%r is not in the bundle" % value
        return None

    def check_text(self, text_id):
        sheet, index = text_id >> 16, text_id & 0xFFFF
        for pack, sheets in enumerate(self.sheets):
            strings = sheets[sheet] if sheet < len(sheets) else None
            if strings is None:
                return "text %d (sheet %d, string %d): pack %d has no such sheet" % (text_id, sheet, index, pack)
            if index >= len(strings):
                return ("text %d (sheet %d, string %d): pack %d's sheet holds %d strings"
                        % (text_id, sheet, index, pack, len(strings)))
            if not strings[index]:
                return "text %d (sheet %d, string %d) is empty in pack %d" % (text_id, sheet, index, pack)
            if strings[index] == "%s %d" % (self.sheet_words[pack][sheet], index):
                return ("text %d (sheet %d, string %d) is the stand-in %r in pack %d"
                        % (text_id, sheet, index, strings[index], pack))
        return None

    def check_script(self, folder, name):
        if not name:
            return None
        if folder == "level":
            if "." not in name:
                return None
            script = name.split(".", 1)[1]
            if script.lower() not in self.level_scripts:
                return "%r names no level script" % name
            return None
        if folder == "ai" and name.startswith("__"):
            if name not in BUILT_IN_AI_SCRIPTS:
                return "%r is no built-in AI script (%s)" % (name, ", ".join(BUILT_IN_AI_SCRIPTS))
            return None
        for needed in ((COMMONS, name) if folder in FOLDERS_WITH_COMMONS else (name,)):
            relative = "data/scripts/%s/%s.luac" % (folder, needed)
            if not (self.root / relative).is_file():
                return "%r needs the Lua file %s" % (name, relative)
        return None

    def walk(self, type_name, record, where, links):
        for declaring, field in self.decoder.fields(type_name):
            name = field["name"]
            value = record[name]
            here = "%s.%s" % (where, name)
            if field["kind"] == "array" and field["of"] not in SCALARS:
                for index, item in enumerate(value):
                    self.walk(field["of"], item, "%s[%d]" % (here, index), links)
                continue
            if field["kind"] == "embedded":
                self.walk(field["type"], value, here, links)
                continue
            for link in links.get((declaring, name), []):
                when = link.get("when", {})
                if any(record.get(other) not in allowed for other, allowed in when.items()):
                    continue
                values = value if field["kind"] == "array" else [value]
                for index, item in enumerate(values):
                    problem = self.check_value(link, item, record, here)
                    if problem:
                        at = "%s[%d]" % (here, index) if field["kind"] == "array" else here
                        self.report("%s: %s" % (at, problem))

    def check_references(self):
        links = self.links_by_field()
        skipped = {(skip["table"], skip["index"]) for skip in self.references.get("skip", [])}
        for table, (data_name, record_type, rows, names) in self.tables.items():
            for index, row in enumerate(rows):
                if (table, index) in skipped:
                    continue
                name = names[index] if index < len(names) else "?"
                self.walk(record_type, row, "%s: %s row %d (%s)" % (data_name, table, index, name), links)
        for set_name, scripts in self.script_sets.items():
            for script, commands in scripts:
                for number, (type_name, values) in enumerate(commands):
                    self.walk(type_name, values, "level scripts %s: %s command %d %s"
                              % (set_name, script, number, type_name), links)

    def check_rows(self):
        for need in self.references.get("rows", []):
            table = self.tables.get(need["table"])
            if table is None:
                self.report("%s: the table did not load" % need["table"])
                continue
            rows, names = table[2], table[3]
            for wanted in need.get("names", []):
                if wanted not in names:
                    self.report("%s: no row named %r" % (need["table"], wanted))
            index = need.get("index")
            if "name" in need:
                if need["name"] not in names:
                    self.report("%s: no row named %r" % (need["table"], need["name"]))
                    continue
                found = names.index(need["name"])
                if index is not None and found != index:
                    self.report("%s: the row named %r is row %d, not %d"
                                % (need["table"], need["name"], found, index))
                index = found
            if index is None:
                continue
            first, last = index - need.get("preceding", 0), index + need.get("following", 0)
            if first < 0 or last >= len(rows):
                self.report("%s: rows %d to %d are needed, the table has %d rows"
                            % (need["table"], first, last, len(rows)))
                continue
            if "count" in need:
                field, least, most = need["count"]
                count = len(rows[index][field])
                if count < least or (most is not None and count > most):
                    self.report("%s row %d: %s holds %d entries, not %s"
                                % (need["table"], index, field, count,
                                   least if most == least else "%d or more" % least))

    def check_texts(self):
        for need in self.references.get("texts", []):
            for index in need["indices"]:
                problem = self.check_text(need["sheet"] << 16 | index)
                if problem:
                    self.report("fixed texts: %s" % problem)

    def check_trophies(self):
        """The achievements file holds 128 trophies; Game Center takes names of 43 bytes."""
        if "TrophyTable" not in self.tables:
            return
        data_name, _, _, names = self.tables["TrophyTable"]
        if len(names) > MAX_TROPHIES:
            self.report("%s: TrophyTable has %d rows, at most %d fit the achievements file"
                        % (data_name, len(names), MAX_TROPHIES))
        for index, name in enumerate(names):
            if len(name.encode("utf-8")) > MAX_TROPHY_NAME:
                self.report("%s: TrophyTable row %d: the name %r is longer than %d bytes"
                            % (data_name, index, name, MAX_TROPHY_NAME))

    def check_sound_pack(self):
        """Every row of the sound table is a sound of the sound pack, by its label."""
        pack = self.references.get("soundPack")
        table = self.tables.get(pack["table"]) if pack else None
        if table is None:
            return
        data = self.read_file(pack["file"])
        if data is None:
            return
        labels = set(SOUND_LABEL.findall(data.decode("utf-8", "replace")))
        for index, name in enumerate(table[3]):
            if name not in labels:
                self.report("%s: %s row %d: no sound %r in %s"
                            % (table[0], pack["table"], index, name, pack["file"]))

    def check(self):
        self.load_tables()
        self.load_constants()
        self.load_text()
        self.load_level_scripts()
        self.check_references()
        self.check_rows()
        self.check_texts()
        self.check_trophies()
        self.check_sound_pack()
        return self.problems


def run_check(tool, description, argv, problems_of, noun):
    """The command line shared by the bundle checks: schema, references and bundle folder;
    problems_of(Bundle) gives the problems, each printed as one line under the tool's name with
    a count in noun. The exit status: 0 when none, else 1."""
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    parser.add_argument("schema", help="the record schema, records.json")
    parser.add_argument("references", help="the reference declarations (JSON)")
    parser.add_argument("bundle", help="the built bundle folder")
    args = parser.parse_args(argv)
    try:
        schema = pydata_schema.read_schema(args.schema)
        try:
            references = json.loads(pathlib.Path(args.references).read_text(encoding="utf-8"))
            check_references(references)
        except (DataError, ValueError) as error:
            raise DataError("%s: %s" % (args.references, error)) from None
        problems = problems_of(Bundle(schema, references, args.bundle))
    except (OSError, ValueError, KeyError, TypeError, DataError,
            pydata_schema.SchemaFileError) as error:
        print("%s: %s" % (tool, error), file=sys.stderr)
        return 1
    for problem in problems:
        print("%s: %s" % (tool, problem), file=sys.stderr)
    if problems:
        print("%s: %d %s" % (tool, len(problems), noun), file=sys.stderr)
        return 1
    return 0


def main(argv=None):
    return run_check("check_design_data", __doc__, argv, Bundle.check, "broken references")


if __name__ == "__main__":
    sys.exit(main())
