#!/usr/bin/env python3
"""Writes the inputs of the random level generator from readable JSON.

A rule file is an XML document whose element "rules" carries the generated level's settings as
attributes (with "target" and "folder", the block folder), then "list" elements (block variants:
"elem" children with "name", "gameplay", "visual"), "pool" elements (room pools: "size", "elem"
children with "id") and one "RootRule" element holding the tree of "path", "forceblock" and
"endpath" rules (each with "name": block names separated by "," or "#" + list name, and its own
attributes such as "length", "exit", "id", "dontGoBack").

A block folder holds "mgx/mgxlist.txt" (one block file name per line, CR LF ended),
"mgx/<block>.mgx" (root "Module" with "unit_width", "unit_height", "block_width",
"block_height", one "GameObject" of gametype "link" per exit with "linktype", "direction" and
"position" measured from the block's centre, y toward north) and "mvx/<block>.mvx" (root
"Module" holding one "GameObject" with the module's visual properties).

The readable source is a JSON object
  {"rule_files": {"<path>": {"attributes": {...}, "lists": [{"name": ..., "replacement": bool,
                                                             "elems": [{...}, ...]}, ...],
                             "pools": [{"size": n, "elems": [{"id": ...}, ...]}, ...],
                             "root": {"name": ..., "children": [{"kind": "path", ...}, ...]}}},
   "block_folders": {"<folder>": {"unit": [width, height],
                                  "blocks": {"<name>": {"size": [w, h],
                                                        "exits": [{"direction": ...,
                                                                   "position": [x, y, z],
                                                                   "linktype": ...}, ...],
                                                        "visual": {<property>: <value>}}}}}}
and every path (relative) becomes files under the output folder.

  write_random_level.py SOURCE.json OUT_DIR
"""

import sys
import xml.etree.ElementTree as ElementTree

import write_level_xml
import write_text_sheet
from json_fields import field

RULE_KINDS = ("path", "forceblock", "endpath")


def xml_bytes(root):
    """The document of root, tab indented, with its declaration."""
    ElementTree.indent(root, space="\t")
    return ElementTree.tostring(root, encoding="utf-8", xml_declaration=True) + b"\n"


def set_attributes(element, attributes):
    """Sets each attribute in its property text form."""
    if not isinstance(attributes, dict):
        raise ValueError("attributes must be a JSON object")
    for key, value in attributes.items():
        element.set(key, write_level_xml.property_text(key, value))


def rule_element(tag, rule):
    """The element of one rule and its children."""
    if not isinstance(rule, dict) or not isinstance(rule.get("name"), str) or not rule["name"]:
        raise ValueError("every rule needs a name")
    element = ElementTree.Element(tag)
    set_attributes(element, {k: v for k, v in rule.items() if k not in ("kind", "children")})
    for child in field(rule, "children", list, [], "rule " + rule["name"]):
        kind = child.get("kind") if isinstance(child, dict) else None
        if kind not in RULE_KINDS:
            raise ValueError("rule kind must be one of %s, not %r" % (", ".join(RULE_KINDS), kind))
        element.append(rule_element(kind, child))
    return element


def encode_rule_file(description):
    """The bytes of one rule file."""
    if not isinstance(description, dict) or "root" not in description:
        raise ValueError("a rule file needs a root rule")
    rules = ElementTree.Element("rules")
    set_attributes(rules, description.get("attributes", {}))
    for index, list_rule in enumerate(field(description, "lists", list, [], "the rule file")):
        where = "list %d" % index
        element = ElementTree.SubElement(rules, "list",
                                         name=field(list_rule, "name", str, None, where))
        if "replacement" in list_rule:
            element.set("replacement", "true" if list_rule["replacement"] else "false")
        for elem in field(list_rule, "elems", list, [], where):
            set_attributes(ElementTree.SubElement(element, "elem"), elem)
    for index, pool in enumerate(field(description, "pools", list, [], "the rule file")):
        where = "pool %d" % index
        size = pool.get("size") if isinstance(pool, dict) else None
        if not isinstance(size, int) or isinstance(size, bool):
            raise ValueError("%s: size %.40r is not a whole number" % (where, size))
        element = ElementTree.SubElement(rules, "pool", size=str(size))
        for elem in field(pool, "elems", list, [], where):
            set_attributes(ElementTree.SubElement(element, "elem"), elem)
    rules.append(rule_element("RootRule", description["root"]))
    return xml_bytes(rules)


def pair(owner, key, default, where):
    """The two numbers of owner[key] (default when absent), named in the error otherwise."""
    value = field(owner, key, list, default, where)
    if len(value) != 2 or not all(isinstance(v, (int, float)) and not isinstance(v, bool)
                                  for v in value):
        raise ValueError("%s: %s %.40r is not two numbers" % (where, key, value))
    return value


def encode_block(unit, description, where):
    """The bytes of one block file."""
    width, height = pair(description, "size", [1, 1], where)
    module = ElementTree.Element("Module")
    set_attributes(module, {"unit_width": unit[0], "unit_height": unit[1], "block_width": width,
                            "block_height": height})
    for index, exit_ in enumerate(field(description, "exits", list, [], where)):
        if not isinstance(exit_, dict):
            raise ValueError("%s: exit %d is not an object" % (where, index))
        for key in ("direction", "position", "linktype"):
            if key not in exit_:
                raise ValueError("exit %d has no %r" % (index, key))
        element = ElementTree.SubElement(module, "GameObject", gametype="link",
                                         name="link_%d" % index)
        set_attributes(element, exit_)
    return xml_bytes(module)


def encode_visual(description):
    """The bytes of one module property file."""
    module = ElementTree.Element("Module")
    set_attributes(ElementTree.SubElement(module, "GameObject"), description)
    return xml_bytes(module)


def folder_files(folder, description):
    """Every file of one block folder: path to bytes."""
    where = "block folder " + folder
    unit = pair(description, "unit", [3000, 3000], where)
    blocks = description.get("blocks")
    if not isinstance(blocks, dict) or not blocks:
        raise ValueError("block folder %s needs blocks" % folder)
    files = {}
    for name, block in blocks.items():
        if name != name.lower():
            raise ValueError("block name %r is not lower case" % name)
        files["%s/mgx/%s.mgx" % (folder, name)] = encode_block(unit, block, "block " + name)
        files["%s/mvx/%s.mvx" % (folder, name)] = encode_visual(
            field(block, "visual", dict, {}, "block " + name))
    files["%s/mgx/mgxlist.txt" % folder] = "".join(
        "%s.mgx\r\n" % name for name in blocks).encode("utf-8")
    return files


def write_files(source, out_dir):
    """Writes every rule file and block folder of a parsed source; returns the paths written."""
    if not isinstance(source, dict):
        raise ValueError("the source must be a JSON object")
    rule_files = field(source, "rule_files", dict, {}, "the source")
    written = write_text_sheet.write_named_files(rule_files, out_dir, encode_rule_file)
    folders = field(source, "block_folders", dict, {}, "the source")
    for folder, description in folders.items():
        written += write_text_sheet.write_named_files(folder_files(folder, description), out_dir,
                                                      lambda data: data)
    return written


def main(argv=None):
    return write_text_sheet.run_json_tool(argv, __doc__, "write_random_level", write_files,
                                          "readable JSON source",
                                          "folder the files are written under")


if __name__ == "__main__":
    sys.exit(main())
