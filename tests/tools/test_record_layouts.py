"""The record schema against record_layouts.txt, a layout list kept by hand.

The C++ readers and the sample-data writer are both generated from the schema, so a field put in
the wrong place or given the wrong kind there still reads back what was written. The list names
every stored record type's fields in stream order with their kinds, written down apart from the
schema; every stored schema type must match it line for line.
"""

import copy
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import pydata_schema  # noqa: E402

SCHEMA = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"
LAYOUTS = pathlib.Path(__file__).resolve().parent / "record_layouts.txt"


def read_layouts(path):
    """{type: [(member id, field, kind), ...]} of the list, in its line order."""
    layouts = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        words = line.split()
        if len(words) != 4:
            raise ValueError("%s:%d: expected type, member id, field, kind" % (path.name, number))
        layouts.setdefault(words[0], []).append(tuple(words[1:]))
    return layouts


def schema_kind(field):
    """A schema field's kind in the list's words."""
    if field["kind"] == "array":
        return "array:" + field["of"]
    if field["kind"] == "embedded":
        return "embedded:" + field["type"]
    return field["kind"]


def schema_layouts(schema):
    """{type: [(member id, field, kind), ...]} of every stored type of the schema."""
    layouts = {}
    for types in schema["groups"].values():
        for record in types:
            if record.get("nameOnly"):
                continue
            lines = []
            if "command" in record:
                lines.append(("command", str(record["command"]), "command"))
            if "base" in record:
                lines.append(("base", record["base"], "base"))
            for slot, field in enumerate(record.get("fields", [])):
                lines.append((str(slot), field["name"], schema_kind(field)))
            layouts[record["name"]] = lines
    return layouts


def differences(expected, actual):
    """One message per type whose schema layout differs from the list, or that only one has."""
    messages = []
    for name in sorted(set(expected) | set(actual)):
        if name not in actual:
            messages.append("%s: in the list, not a stored schema type" % name)
        elif name not in expected:
            messages.append("%s: stored schema type missing from the list" % name)
        elif expected[name] != actual[name]:
            wrong = [
                "list %s / schema %s" % (" ".join(want), " ".join(have) if have else "nothing")
                for want, have in zip(expected[name], actual[name] + [()] * len(expected[name]))
                if want != have
            ]
            if len(actual[name]) > len(expected[name]):
                wrong.append("%d schema lines past the list's end"
                             % (len(actual[name]) - len(expected[name])))
            messages.append("%s: %s" % (name, "; ".join(wrong)))
    return messages


class RecordLayoutsTest(unittest.TestCase):
    def setUp(self):
        self.schema = pydata_schema.read_schema(SCHEMA)
        self.expected = read_layouts(LAYOUTS)

    def test_every_stored_type_matches_the_list(self):
        self.assertEqual(differences(self.expected, schema_layouts(self.schema)), [])

    def test_a_changed_schema_is_reported_by_type_and_field(self):
        def swap(types, name, first, second):
            record = next(r for r in types if r["name"] == name)
            fields = record["fields"]
            a = next(i for i, f in enumerate(fields) if f["name"] == first)
            b = next(i for i, f in enumerate(fields) if f["name"] == second)
            fields[a], fields[b] = fields[b], fields[a]

        def retype(types, name, field, kind):
            record = next(r for r in types if r["name"] == name)
            next(f for f in record["fields"] if f["name"] == field)["kind"] = kind

        def renumber(types, name, command):
            next(r for r in types if r["name"] == name)["command"] = command

        cases = [
            ("sounds", lambda t: swap(t, "Listener", "MaxDistance", "Orientation"),
             "Listener: list 1 MaxDistance int32 / schema 1 Orientation int32; "
             "list 2 Orientation int32 / schema 2 MaxDistance int32"),
            ("items", lambda t: swap(t, "Item", "AudioVisualID", "Type"),
             "Item: list 3 AudioVisualID int32 / schema 3 Type int32; "
             "list 4 Type int32 / schema 4 AudioVisualID int32"),
            ("sounds", lambda t: retype(t, "Listener", "RolloffFactor", "int32"),
             "Listener: list 4 RolloffFactor float / schema 4 RolloffFactor int32"),
            ("script_commands", lambda t: renumber(t, "PlaySound", 14),
             "PlaySound: list command 13 command / schema command 14 command"),
            ("sounds", lambda t: t.pop(), "SoundBank: in the list, not a stored schema type"),
        ]
        for group, change, message in cases:
            with self.subTest(message=message):
                schema = copy.deepcopy(self.schema)
                change(schema["groups"][group])
                self.assertEqual(differences(self.expected, schema_layouts(schema)), [message])

    def test_a_type_the_list_lacks_or_a_missing_field_is_reported(self):
        expected = copy.deepcopy(self.expected)
        del expected["SoundBank"]
        expected["Listener"].pop()
        self.assertEqual(differences(expected, schema_layouts(self.schema)),
                         ["Listener: 1 schema lines past the list's end",
                          "SoundBank: stored schema type missing from the list"])


if __name__ == "__main__":
    unittest.main()
