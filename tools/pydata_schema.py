"""Reads the design-data record schema: the main file records.json and its record families.

The main file holds the table map ("files"), the constants files ("constants") and any record
groups of its own ("groups"). Each file groups/<family>.json beside it adds further groups, as
{"groups": {"<group>": [<record type>, ...]}}; files are merged in name order and a group may
be declared only once. Both the record generator and the sample-data writer read the schema
through read_schema, so they always see the same record types.
"""

import json
import pathlib


class SchemaFileError(Exception):
    pass


def family_files(main_path):
    """The record-family files that belong to the main schema file, in merge order."""
    return sorted((pathlib.Path(main_path).parent / "groups").glob("*.json"))


def read_json(path):
    """The parsed JSON of a schema file; SchemaFileError naming it when it cannot be read or is
    not JSON."""
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except OSError as error:
        raise SchemaFileError("%s: %s" % (path, error.strerror)) from None
    except ValueError as error:
        raise SchemaFileError("%s: %s" % (path.name, error)) from None


def read_schema(main_path):
    """The merged schema as one dictionary, in the main file's form."""
    main_path = pathlib.Path(main_path)
    data = read_json(main_path)
    if not isinstance(data, dict) or not isinstance(data.setdefault("groups", {}), dict):
        raise SchemaFileError("%s: expected an object whose \"groups\" is an object"
                              % main_path.name)
    groups = data["groups"]
    for path in family_files(main_path):
        family = read_json(path)
        if not isinstance(family, dict) or not isinstance(family.get("groups"), dict):
            raise SchemaFileError("%s: expected an object with \"groups\"" % path.name)
        for group, types in family["groups"].items():
            if group in groups:
                raise SchemaFileError("%s: group %s declared twice" % (path.name, group))
            groups[group] = types
    return data
