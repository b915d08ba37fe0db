#!/usr/bin/env python3
"""Writes the game's level and module files from readable JSON.

A level file (root element "Level") and a module file (root element "Module") are UTF-8 XML
documents whose root holds one element per level object. An object element carries the
attributes "gametype" (the object's type name), "name" (unique within its module), optionally
"template" (a property template of its class), then one attribute per property it sets, in the
property's text form: numbers as written, booleans 1 or 0, and points as comma-separated
components ("10,0,0").

The readable source is a JSON object
  {"files": {"<path>": {"root": "Level" | "Module",
                        "objects": [{"gametype": ..., "name": ..., <property>: <value>}, ...]}}}
and each path (relative, it may hold folders) becomes one file under the output folder.

  write_level_xml.py SOURCE.json OUT_DIR
"""

import sys
import xml.etree.ElementTree as ElementTree

import write_text_sheet
from json_fields import field

ROOTS = ("Level", "Module")
REQUIRED = ("gametype", "name")
ELEMENT_NAME = "Object"


def property_text(key, value):
    """The text form of one property value."""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, str):
        return value
    if isinstance(value, list) and value and all(
            isinstance(c, (int, float)) and not isinstance(c, bool) for c in value):
        return ",".join(repr(c) for c in value)
    raise ValueError("property %r has no text form: %r" % (key, value))


def object_element(index, description):
    """The element of one object; the required attributes come first."""
    if not isinstance(description, dict):
        raise ValueError("object %d is not a JSON object" % index)
    for key in REQUIRED:
        if not isinstance(description.get(key), str) or not description[key]:
            raise ValueError("object %d has no %r" % (index, key))
    element = ElementTree.Element(ELEMENT_NAME)
    ordered = list(REQUIRED) + [k for k in description if k not in REQUIRED]
    for key in ordered:
        element.set(key, property_text(key, description[key]))
    return element


def encode_file(description):
    """The bytes of one level or module file."""
    root_name = field(description, "root", str, None, "the file")
    if root_name not in ROOTS:
        raise ValueError("root must be one of %s, not %r" % (", ".join(ROOTS), root_name))
    objects = description.get("objects")
    if not isinstance(objects, list):
        raise ValueError("a file needs a list of objects")
    root = ElementTree.Element(root_name)
    names = set()
    for index, item in enumerate(objects):
        element = object_element(index, item)
        if element.get("name") in names:
            raise ValueError("object %d repeats the name %r" % (index, element.get("name")))
        names.add(element.get("name"))
        root.append(element)
    ElementTree.indent(root, space="\t")
    return ElementTree.tostring(root, encoding="utf-8", xml_declaration=True) + b"\n"


def write_files(source, out_dir):
    """Writes every file of a parsed source; returns the paths written."""
    files = source.get("files") if isinstance(source, dict) else None
    if not isinstance(files, dict):
        raise ValueError("the source needs a \"files\" object")
    return write_text_sheet.write_named_files(files, out_dir, encode_file)


def main(argv=None):
    return write_text_sheet.run_json_tool(argv, __doc__, "write_level_xml", write_files,
                                          "readable JSON source",
                                          "folder the files are written under")


if __name__ == "__main__":
    sys.exit(main())
