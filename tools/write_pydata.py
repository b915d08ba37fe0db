#!/usr/bin/env python3
"""Writes design-data table files, names files and constants files from readable row data.

Input: one JSON file per data name, INPUT/<data>.json, of the form
  {"tables": {"<Table>": [{"name": "<row name>", "fields": {"<Field>": value, ...}}, ...]},
   "constants": [["<group>", [["<name>", <int>], ...]], ...]}
An optional "data": "<data>" names the data when it differs from the file's name.
"tables" is written, in the schema's file order, to <data>_pyarray.bin (per table: u32 row
count, then the rows) and <data>_pyarraynames.bin (per table: u32 count, then u32 length and
bytes per row name); a table left out has 0 rows. A data name whose schema entry carries
"structNames": "<record type>" also gets <data>_pystructnames.bin, that record's member names in
member order (u32 count, then u32 length and bytes per name). "constants" is written to <data>_pycst.bin
(u32 group count; per group: string name, u32 count, then string name and i32 value per
constant). All numbers little-endian; a string is a u32 length and its bytes, no terminator.

Field values: numbers, true/false, strings, lists for arrays (objects for record elements),
objects for embedded records; a record's base fields sit among its own. A field left out is 0,
"" or empty. {"ref": ["<Table>", "<row name>"]} stands for that row's index in any input file,
{"ref": null} for -1. {"text": ["<sheet name>", <index>]} stands for the text id of that string:
the sheet's position in the first language pack of the table StrID_Languages (in any input
file) shifted left by 16, plus the index. The field kinds come from the record schema
(records.json and its groups/*.json).

  write_pydata.py SCHEMA INPUT_DIR OUTPUT_DIR
"""

import argparse
import json
import pathlib
import struct
import sys

import pydata_schema
from json_fields import field, items

SCALARS = {
    "int32": "<i", "uint32": "<I", "float": "<f", "value32": "<i", "int16": "<h",
    "uint16": "<H", "value16": "<h", "int8": "<b", "uint8": "<B",
}


class DataError(Exception):
    pass


def encode_string(text):
    data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
    return struct.pack("<I", len(data)) + data


class Writer:
    """Encodes rows by the schema; row references resolve through the given row names."""

    def __init__(self, schema, row_names=None, sheet_names=None):
        self.types = {}
        for types in schema["groups"].values():
            for entry in types:
                self.types[entry["name"]] = entry
        self.files = {f["data"]: f["tables"] for f in schema["files"]}
        self.struct_names = {f["data"]: f["structNames"] for f in schema["files"]
                             if "structNames" in f}
        self.row_names = row_names or {}
        self.sheet_names = sheet_names or []

    def fields(self, type_name):
        entry = self.types[type_name]
        base = entry.get("base")
        return (self.fields(base) if base else []) + list(entry["fields"])

    def resolve(self, value, where):
        if isinstance(value, dict) and "ref" in value:
            if value["ref"] is None:
                return -1
            table, row = value["ref"]
            names = self.row_names.get(table)
            if names is None or row not in names:
                raise DataError("%s: no row %r in table %s" % (where, row, table))
            return names.index(row)
        if isinstance(value, dict) and "text" in value:
            sheet, index = value["text"]
            if sheet not in self.sheet_names:
                raise DataError("%s: no text sheet %r" % (where, sheet))
            if isinstance(index, bool) or not isinstance(index, int) or not 0 <= index <= 0xFFFF:
                raise DataError("%s: %r is not a string index" % (where, index))
            return self.sheet_names.index(sheet) << 16 | index
        return value

    def scalar(self, kind, value, where):
        value = self.resolve(value, where)
        if kind == "bool":
            return b"\x01" if value else b"\x00"
        if kind == "float":
            return struct.pack("<f", float(value))
        if isinstance(value, bool) or not isinstance(value, int):
            raise DataError("%s: %r is not an integer" % (where, value))
        try:
            return struct.pack(SCALARS[kind], value)
        except struct.error:
            raise DataError("%s: %r does not fit %s" % (where, value, kind))

    def record(self, type_name, values, where):
        entry = self.types.get(type_name)
        if entry is None or entry.get("nameOnly") or entry.get("abstract"):
            raise DataError("%s: no stored record type %s in the schema" % (where, type_name))
        if values is not None and not isinstance(values, dict):
            raise DataError("%s: %.40r is not an object of fields" % (where, values))
        values = dict(values or {})
        out = bytearray()
        for field in self.fields(type_name):
            name, kind = field["name"], field["kind"]
            here = "%s.%s" % (where, name)
            value = values.pop(name, None)
            if kind == "string":
                if value is not None and not isinstance(value, str):
                    raise DataError("%s: %.40r is not text" % (here, value))
                out += encode_string(value if value is not None else "")
            elif kind == "array":
                items = value if value is not None else []
                if not isinstance(items, list):
                    raise DataError("%s: %.40r is not a list" % (here, items))
                out += struct.pack("<I", len(items))
                for index, item in enumerate(items):
                    item_where = "%s[%d]" % (here, index)
                    if field["of"] in SCALARS or field["of"] == "bool":
                        out += self.scalar(field["of"], item, item_where)
                    else:
                        out += self.record(field["of"], item, item_where)
            elif kind == "embedded":
                out += self.record(field["type"], value, here)
            else:
                out += self.scalar(kind, value if value is not None else 0, here)
        if values:
            raise DataError("%s: unknown fields %s" % (where, ", ".join(sorted(values))))
        return bytes(out)

    def table_files(self, data_name, tables):
        """The table file and names file of one data name."""
        if data_name not in self.files:
            raise DataError("unknown data name %s" % data_name)
        known = {table for table, _, _ in self.files[data_name]}
        stray = set(tables) - known
        if stray:
            raise DataError("%s: tables not in this file: %s" % (data_name, ", ".join(sorted(stray))))
        rows_out, names_out = bytearray(), bytearray()
        for table, record, _ in self.files[data_name]:
            rows = tables.get(table, [])
            rows_out += struct.pack("<I", len(rows))
            names_out += struct.pack("<I", len(rows))
            for index, row in enumerate(rows):
                where = "%s row %d" % (table, index)
                rows_out += self.record(record, row.get("fields"), where)
                names_out += encode_string(row.get("name", ""))
        return bytes(rows_out), bytes(names_out)


    def struct_names_file(self, data_name):
        """The member names file of data_name's named record type, or None without one."""
        type_name = self.struct_names.get(data_name)
        if type_name is None:
            return None
        if type_name not in self.types:
            raise DataError("%s: no record type %s for its member names" % (data_name, type_name))
        names = [field["name"] for field in self.fields(type_name)]
        return struct.pack("<I", len(names)) + b"".join(encode_string(n) for n in names)


def named_pairs(pairs, where):
    """The [name, value] pairs of a list, each checked to be a text and one value."""
    if not isinstance(pairs, list) or not all(
            isinstance(pair, list) and len(pair) == 2 and isinstance(pair[0], str)
            for pair in pairs):
        raise DataError("%s: %.40r is not a list of [name, value] pairs" % (where, pairs))
    return pairs


def constants_file(groups):
    groups = named_pairs(groups, "constants")
    out = bytearray(struct.pack("<I", len(groups)))
    for group, constants in groups:
        constants = named_pairs(constants, "constants of " + group)
        out += encode_string(group) + struct.pack("<I", len(constants))
        for name, value in constants:
            out += encode_string(name)
            if isinstance(value, bool) or not isinstance(value, int) or not (
                    -0x80000000 <= value <= 0x7FFFFFFF):
                raise DataError("constant %s.%s: %.40r is not a 32-bit integer"
                                % (group, name, value))
            out += struct.pack("<i", value)
    return bytes(out)


def check_content(content, where):
    """Refuses (DataError naming where and the field) an input whose tables or rows are not
    of the form the writer reads."""
    if not isinstance(content, dict):
        raise DataError("%s is not an object" % where)
    try:
        field(content, "data", str, "", where)
        tables = field(content, "tables", dict, {}, where)
        for table in tables:
            for index, row in enumerate(items(tables, table, dict, None, where + ": tables")):
                row_where = "%s: %s row %d" % (where, table, index)
                field(row, "name", str, "", row_where)
    except ValueError as error:
        raise DataError(str(error)) from None


def first_pack_sheet_names(inputs):
    """The sheet names of the first language pack, in sheet order; empty without the table."""
    for content in inputs.values():
        packs = content.get("tables", {}).get("StrID_Languages")
        if packs:
            sheets = (packs[0].get("fields") or {}).get("list") or []
            return [sheet.get("name", "") for sheet in sheets]
    return []


def write_all(schema, inputs, output_dir, sources=None):
    """Writes the files of every data name of inputs ({data name: parsed JSON}); an error names
    the data's source file ({data name: file name}, else the data name)."""
    row_names = {}
    for content in inputs.values():
        for table, rows in content.get("tables", {}).items():
            row_names[table] = [row.get("name", "") for row in rows]
    writer = Writer(schema, row_names, first_pack_sheet_names(inputs))
    output_dir.mkdir(parents=True, exist_ok=True)
    for data_name, content in sorted(inputs.items()):
        try:
            write_data(writer, data_name, content, output_dir)
        except (DataError, KeyError, TypeError, ValueError) as error:
            raise DataError("%s: %s" % ((sources or {}).get(data_name, data_name), error)) \
                from None


def write_data(writer, data_name, content, output_dir):
    """Writes the files of one data name."""
    if "tables" in content:
        rows, names = writer.table_files(data_name, content["tables"])
        (output_dir / (data_name + "_pyarray.bin")).write_bytes(rows)
        (output_dir / (data_name + "_pyarraynames.bin")).write_bytes(names)
        member_names = writer.struct_names_file(data_name)
        if member_names is not None:
            (output_dir / (data_name + "_pystructnames.bin")).write_bytes(member_names)
    if "constants" in content:
        (output_dir / (data_name + "_pycst.bin")).write_bytes(
            constants_file(content["constants"]))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("schema")
    parser.add_argument("input_dir")
    parser.add_argument("output_dir")
    args = parser.parse_args(argv)
    try:
        schema = pydata_schema.read_schema(args.schema)
        inputs, sources = {}, {}
        for path in sorted(pathlib.Path(args.input_dir).glob("*.json")):
            try:
                content = json.loads(path.read_text(encoding="utf-8"))
            except ValueError as error:
                raise DataError("%s: %s" % (path.name, error)) from None
            check_content(content, path.name)
            data_name = content.get("data", path.stem)
            if data_name in inputs:
                raise DataError("%s: data %s given twice" % (path.name, data_name))
            inputs[data_name], sources[data_name] = content, path.name
        write_all(schema, inputs, pathlib.Path(args.output_dir), sources)
    except (OSError, ValueError, KeyError, TypeError, DataError,
            pydata_schema.SchemaFileError) as error:
        print("write_pydata: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
