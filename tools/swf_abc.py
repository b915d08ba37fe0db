"""Writes ActionScript 3 byte-code blocks (the body of a DoABC tag after its flags and name)
from a description, for test movies.

The description (every key optional; pool lists leave out the implicit entry 0):
  {"ints": [n, ...], "uints": [n, ...], "doubles": [x, ...], "strings": ["text", ...],
   "namespaces": [[kind, name], ...], "ns_sets": [[namespace, ...], ...],
   "multinames": [[kind, fields in the order the kind stores them...], ...],
   "methods": [{"params": [type, ...], "return", "name", "flags", "options": [[value, kind]],
                "param_names": [name, ...]}],
   "metadata": [{"name", "items": [[key, value], ...]}],
   "classes": [{"name", "super", "flags", "protected_ns", "interfaces", "iinit", "itraits",
                "cinit", "ctraits"}],
   "scripts": [{"init", "traits"}],
   "bodies": [{"method", "max_stack", "locals", "init_scope", "max_scope", "code",
               "exceptions": [[from, to, target, type, name]], "traits"}],
   "counts": {"strings": n, ...}}
"counts" overrides the count written for a list (damaged blocks). A trait is
{"name", "kind" (0 to 6), "attr", "slot", "index", "value", "value_kind", "metadata"}.
Code is a list of instructions: "getlocal_0", "pushbyte -1", "callpropvoid 3 2", or
"raw 10 00 00" (hex bytes as they stand).
"""

import struct

from swf_records import SwfError

OPCODES = {
    "pushbyte": 0x24, "pushstring": 0x2C, "pushint": 0x2D, "pushdouble": 0x2F,
    "pushscope": 0x30, "returnvoid": 0x47, "constructsuper": 0x49, "callpropvoid": 0x4F,
    "findpropstrict": 0x5D, "findproperty": 0x5E, "getlex": 0x60, "getproperty": 0x66,
    "initproperty": 0x68, "getlocal_0": 0xD0, "getlocal_1": 0xD1, "getlocal_2": 0xD2,
    "getlocal_3": 0xD3,
}
# Operands after the opcode: "b" one signed byte, "u" a variable-length number.
OPERANDS = {"pushbyte": "b", "pushstring": "u", "pushint": "u", "pushdouble": "u",
            "constructsuper": "u", "callpropvoid": "uu", "findpropstrict": "u",
            "findproperty": "u", "getlex": "u", "getproperty": "u", "initproperty": "u"}
# The multiname fields each kind stores, in order.
MULTINAME_FIELDS = {0x07: 2, 0x0D: 2, 0x0F: 1, 0x10: 1, 0x11: 0, 0x12: 0, 0x09: 2, 0x0E: 2,
                    0x1B: 1, 0x1C: 1}
VU30_LIMIT = 1 << 32


def vu30(value):
    """The variable-length form of an unsigned 32-bit number (a negative one as its bits)."""
    value &= VU30_LIMIT - 1
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value == 0:
            out.append(byte)
            return bytes(out)
        out.append(byte | 0x80)


def assemble(code):
    """The bytes of a list of instructions."""
    out = bytearray()
    for line in code:
        words = line.split()
        name, operands = words[0], words[1:]
        if name == "raw":
            out += bytes.fromhex("".join(operands))
            continue
        if name not in OPCODES:
            raise SwfError(f"unknown ActionScript 3 instruction {name!r}")
        kinds = OPERANDS.get(name, "")
        if len(operands) != len(kinds):
            raise SwfError(f"{name} takes {len(kinds)} operands, not {len(operands)}")
        out.append(OPCODES[name])
        for kind, operand in zip(kinds, operands):
            number = int(operand, 0)
            out += struct.pack("<b", number) if kind == "b" else vu30(number)
    return bytes(out)


class _Block:
    def __init__(self, description):
        self.description = description
        self.counts = description.get("counts", {})
        self.out = bytearray()

    def count(self, key, natural):
        self.out += vu30(self.counts.get(key, natural))

    def pool(self, key, write):
        entries = self.description.get(key, [])
        self.count(key, len(entries) + 1 if entries else 0)
        for entry in entries:
            write(entry)

    def list(self, key, write, entries=None):
        entries = self.description.get(key, []) if entries is None else entries
        self.count(key, len(entries))
        for entry in entries:
            write(entry)

    def string(self, text):
        data = text.encode("utf-8")
        self.out += vu30(len(data)) + data

    def multiname(self, entry):
        kind, fields = entry[0], entry[1:]
        if len(fields) != MULTINAME_FIELDS.get(kind, 0):
            raise SwfError(f"multiname kind {kind:#x} takes {MULTINAME_FIELDS.get(kind, 0)} fields")
        self.out.append(kind)
        for field in fields:
            self.out += vu30(field)

    def method(self, entry):
        params = entry.get("params", [])
        self.out += vu30(len(params)) + vu30(entry.get("return", 0))
        for param in params:
            self.out += vu30(param)
        self.out += vu30(entry.get("name", 0))
        self.out.append(entry.get("flags", 0))
        if entry.get("flags", 0) & 0x08:
            options = entry.get("options", [])
            self.out += vu30(len(options))
            for value, kind in options:
                self.out += vu30(value) + bytes([kind])
        if entry.get("flags", 0) & 0x80:
            for name in entry.get("param_names", []):
                self.out += vu30(name)

    def metadata(self, entry):
        items = entry.get("items", [])
        self.out += vu30(entry.get("name", 0)) + vu30(len(items))
        for key, value in items:
            self.out += vu30(key) + vu30(value)

    def traits(self, traits):
        self.out += vu30(len(traits))
        for trait in traits:
            kind, attr = trait.get("kind", 0), trait.get("attr", 0)
            self.out += vu30(trait.get("name", 0)) + bytes([(attr << 4) | kind])
            self.out += vu30(trait.get("slot", 0)) + vu30(trait.get("index", 0))
            if kind in (0, 6):
                self.out += vu30(trait.get("value", 0))
                if trait.get("value", 0):
                    self.out.append(trait.get("value_kind", 0))
            if attr & 0x4:
                metadata = trait.get("metadata", [])
                self.out += vu30(len(metadata)) + b"".join(vu30(m) for m in metadata)

    def instance(self, entry):
        self.out += vu30(entry.get("name", 0)) + vu30(entry.get("super", 0))
        self.out.append(entry.get("flags", 0))
        if entry.get("flags", 0) & 0x08:
            self.out += vu30(entry.get("protected_ns", 0))
        interfaces = entry.get("interfaces", [])
        self.out += vu30(len(interfaces)) + b"".join(vu30(i) for i in interfaces)
        self.out += vu30(entry.get("iinit", 0))
        self.traits(entry.get("itraits", []))

    def script(self, entry):
        self.out += vu30(entry.get("init", 0))
        self.traits(entry.get("traits", []))

    def body(self, entry):
        code = assemble(entry.get("code", []))
        for key in ("method", "max_stack", "locals", "init_scope", "max_scope"):
            self.out += vu30(entry.get(key, 0))
        self.out += vu30(entry.get("code_length", len(code))) + code
        exceptions = entry.get("exceptions", [])
        self.out += vu30(len(exceptions))
        for handler in exceptions:
            self.out += b"".join(vu30(field) for field in handler)
        self.traits(entry.get("traits", []))

    def write(self):
        self.out += struct.pack("<HH", 16, 46)
        self.pool("ints", lambda n: self.out.extend(vu30(n)))
        self.pool("uints", lambda n: self.out.extend(vu30(n)))
        self.pool("doubles", lambda x: self.out.extend(struct.pack("<d", x)))
        self.pool("strings", self.string)
        self.pool("namespaces", lambda ns: self.out.extend(bytes([ns[0]]) + vu30(ns[1])))
        self.pool("ns_sets", lambda s: self.out.extend(vu30(len(s)) + b"".join(vu30(n) for n in s)))
        self.pool("multinames", self.multiname)
        self.list("methods", self.method)
        self.list("metadata", self.metadata)
        classes = self.description.get("classes", [])
        self.list("classes", self.instance)
        for entry in classes:
            self.out += vu30(entry.get("cinit", 0))
            self.traits(entry.get("ctraits", []))
        self.list("scripts", self.script)
        self.list("bodies", self.body)
        return bytes(self.out)


def abc_block(description):
    """The bytes of the block description gives."""
    return _Block(description).write()
