"""Assembler and disassembler of ActionScript 1/2 action records.

One instruction a line; ";" starts a comment; "name:" defines a label. Operands:
  literals   "text" (string), 12 (integer), 1.5 (double), 1.5f (single), true, false, null,
             undefined, r:N (register N), c:N (constant pool entry N)
  push A, B, ...                 ActionPush of the literals in order (the last ends on top)
  constants "a", "b", ...        ConstantPool
  gotoframe N | gotolabel "l" | settarget "name" | storeregister N | gotoframe2 FLAGS
  waitforframe FRAME, SKIP | waitforframe2 SKIP | geturl "url", "target" | geturl2 METHOD
  jump L | if L | with L         L: a label or a signed byte offset from the next action
  function NAME(a, b) {          DefineFunction; the body runs to the matching "}"
  function2 NAME(r:1 a, b) regs=N flags=0x... {   DefineFunction2 (b without a register)
  raw 0xCODE "hex"               any record as it stands
Macros:
  fscommand "command", "argument"   GetURL of "FSCommand:command"
  call NAME(A, B)                   calls function or native NAME with literal arguments
  callmethod OBJECT.NAME(A, B)      calls method NAME of the variable OBJECT
(callmethod without operands is the bare CallMethod action; callframe is Call, 0x9E.)
Every other instruction is one of the opcode names of OPCODES below without operands.
"""

import re
import struct


class AsmError(Exception):
    pass


OPCODES = {
    "end": 0x00, "nextframe": 0x04, "prevframe": 0x05, "play": 0x06, "stop": 0x07,
    "togglequality": 0x08, "stopsounds": 0x09, "add": 0x0A, "subtract": 0x0B,
    "multiply": 0x0C, "divide": 0x0D, "equals": 0x0E, "less": 0x0F, "and": 0x10, "or": 0x11,
    "not": 0x12, "stringequals": 0x13, "stringlength": 0x14, "stringextract": 0x15,
    "pop": 0x17, "tointeger": 0x18, "getvariable": 0x1C, "setvariable": 0x1D,
    "settarget2": 0x20, "stringadd": 0x21, "getproperty": 0x22, "setproperty": 0x23,
    "clonesprite": 0x24, "removesprite": 0x25, "trace": 0x26, "startdrag": 0x27,
    "enddrag": 0x28, "stringless": 0x29, "throw": 0x2A, "castop": 0x2B,
    "implementsop": 0x2C, "random": 0x30, "mbstringlength": 0x31, "chartoascii": 0x32,
    "asciitochar": 0x33, "gettime": 0x34, "mbstringextract": 0x35, "mbchartoascii": 0x36,
    "mbasciitochar": 0x37, "delete": 0x3A, "delete2": 0x3B, "definelocal": 0x3C,
    "callfunction": 0x3D, "return": 0x3E, "modulo": 0x3F, "newobject": 0x40,
    "definelocal2": 0x41, "initarray": 0x42, "initobject": 0x43, "typeof": 0x44,
    "targetpath": 0x45, "enumerate": 0x46, "add2": 0x47, "less2": 0x48, "equals2": 0x49,
    "tonumber": 0x4A, "tostring": 0x4B, "dup": 0x4C, "swap": 0x4D, "getmember": 0x4E,
    "setmember": 0x4F, "increment": 0x50, "decrement": 0x51, "callmethod": 0x52,
    "newmethod": 0x53, "instanceof": 0x54, "enumerate2": 0x55, "bitand": 0x60,
    "bitor": 0x61, "bitxor": 0x62, "bitlshift": 0x63, "bitrshift": 0x64,
    "biturshift": 0x65, "strictequals": 0x66, "greater": 0x67, "stringgreater": 0x68,
    "extends": 0x69, "callframe": 0x9E,
}
NAMES = {code: name for name, code in OPCODES.items()}

GOTO_FRAME, GET_URL, STORE_REGISTER, CONSTANT_POOL = 0x81, 0x83, 0x87, 0x88
WAIT_FOR_FRAME, SET_TARGET, GOTO_LABEL, WAIT_FOR_FRAME2 = 0x8A, 0x8B, 0x8C, 0x8D
DEFINE_FUNCTION2, WITH, PUSH, JUMP, GET_URL2 = 0x8E, 0x94, 0x96, 0x99, 0x9A
DEFINE_FUNCTION, IF, GOTO_FRAME2 = 0x9B, 0x9D, 0x9F
BRANCHES = {"jump": JUMP, "if": IF, "with": WITH}

TOKEN = re.compile(r'\s*("(?:[^"\\]|\\.)*"|[^,\s()]+|[(),])')


def tokens(text):
    found, position = [], 0
    text = text.strip()
    while position < len(text):
        match = TOKEN.match(text, position)
        if not match:
            raise AsmError(f"cannot read {text[position:]!r}")
        found.append(match.group(1))
        position = match.end()
    return [t for t in found if t != ","]


def unquote(token):
    if not (len(token) >= 2 and token[0] == '"' and token[-1] == '"'):
        raise AsmError(f"{token} is not a string")
    return bytes(token[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def cstring(text):
    return text.encode("utf-8") + b"\x00"


def push_item(token):
    """The type byte and value of one push literal."""
    if token.startswith('"'):
        return b"\x00" + cstring(unquote(token))
    simple = {"null": b"\x02", "undefined": b"\x03", "true": b"\x05\x01", "false": b"\x05\x00"}
    if token in simple:
        return simple[token]
    if token.startswith("r:"):
        return b"\x04" + struct.pack("<B", int(token[2:], 0))
    if token.startswith("c:"):
        index = int(token[2:], 0)
        return b"\x08" + struct.pack("<B", index) if index < 256 else b"\x09" + struct.pack(
            "<H", index)
    if token.endswith("f") and not token.startswith("0x"):
        return b"\x01" + struct.pack("<f", float(token[:-1]))
    try:
        value = int(token, 0)
        if -2**31 <= value < 2**31:
            return b"\x07" + struct.pack("<i", value)
    except ValueError:
        pass
    packed = struct.pack("<d", float(token))
    return b"\x06" + packed[4:] + packed[:4]


def record(code, payload=b""):
    if code < 0x80:
        if payload:
            raise AsmError(f"action 0x{code:02x} carries no payload")
        return bytes([code])
    if len(payload) > 0xFFFF:
        raise AsmError(f"action 0x{code:02x} payload of {len(payload)} bytes")
    return bytes([code]) + struct.pack("<H", len(payload)) + payload


def split_call(text):
    """NAME(A, B) → (NAME, [A, B])."""
    match = re.fullmatch(r"\s*([^\s(]+)\s*\((.*)\)\s*", text)
    if not match:
        raise AsmError(f"{text!r} is not NAME(arguments)")
    return match.group(1), tokens(match.group(2))


def push_all(literals):
    return record(PUSH, b"".join(push_item(t) for t in literals)) if literals else b""


class Assembler:
    def __init__(self, lines):
        self.lines = lines
        self.index = 0

    def block(self, closing):
        """(bytes, [(position, label, length field position)], labels) up to "}" or the end."""
        out, fixups, labels = bytearray(), [], {}
        while self.index < len(self.lines):
            line = self.lines[self.index]
            self.index += 1
            if not line:
                continue
            if line == "}":
                if not closing:
                    raise AsmError("} without a function")
                return self.resolve(out, fixups, labels)
            if re.fullmatch(r"[A-Za-z_][\w]*:", line):
                labels[line[:-1]] = len(out)
                continue
            self.instruction(line, out, fixups)
        if closing:
            raise AsmError("function without its closing }")
        return self.resolve(out, fixups, labels)

    @staticmethod
    def resolve(out, fixups, labels):
        for field, label, next_position in fixups:
            if label not in labels:
                raise AsmError(f"unknown label {label}")
            offset = labels[label] - next_position
            out[field:field + 2] = struct.pack("<h" if out[field - 3] != WITH else "<H", offset)
        return bytes(out)

    def instruction(self, line, out, fixups):
        word, _, rest = line.partition(" ")
        word = word.lower()
        args = [] if word in ("call", "callmethod", "function", "function2") else tokens(rest)
        if word == "push":
            out += push_all(args)
        elif word == "constants":
            out += record(CONSTANT_POOL, struct.pack("<H", len(args)) + b"".join(
                cstring(unquote(a)) for a in args))
        elif word in BRANCHES:
            code = BRANCHES[word]
            target = args[0]
            if re.fullmatch(r"[-+]?\d+", target):
                out += record(code, struct.pack("<h" if code != WITH else "<H", int(target)))
            else:
                out += record(code, b"\x00\x00")
                fixups.append((len(out) - 2, target, len(out)))
        elif word == "gotoframe":
            out += record(GOTO_FRAME, struct.pack("<H", int(args[0], 0)))
        elif word == "gotoframe2":
            out += record(GOTO_FRAME2, struct.pack("<B", int(args[0], 0)))
        elif word == "storeregister":
            out += record(STORE_REGISTER, struct.pack("<B", int(args[0], 0)))
        elif word == "waitforframe":
            out += record(WAIT_FOR_FRAME, struct.pack("<HB", int(args[0], 0), int(args[1], 0)))
        elif word == "waitforframe2":
            out += record(WAIT_FOR_FRAME2, struct.pack("<B", int(args[0], 0)))
        elif word in ("gotolabel", "settarget"):
            out += record(GOTO_LABEL if word == "gotolabel" else SET_TARGET,
                          cstring(unquote(args[0])))
        elif word == "geturl":
            out += record(GET_URL, cstring(unquote(args[0])) + cstring(unquote(args[1])))
        elif word == "geturl2":
            out += record(GET_URL2, struct.pack("<B", int(args[0], 0)))
        elif word == "raw":
            out += record(int(args[0], 0), bytes.fromhex(unquote(args[1])) if len(args) > 1
                          else b"")
        elif word == "fscommand":
            out += record(GET_URL, cstring("FSCommand:" + unquote(args[0])) +
                          cstring(unquote(args[1]) if len(args) > 1 else ""))
        elif word == "call" and rest.strip():
            name, literals = split_call(rest)
            out += push_all(list(reversed(literals)) + [str(len(literals)), f'"{name}"'])
            out += record(OPCODES["callfunction"])
        elif word == "callmethod" and rest.strip():
            target, literals = split_call(rest)
            obj, _, method = target.rpartition(".")
            out += push_all(list(reversed(literals)) + [str(len(literals)), f'"{obj}"'])
            out += record(OPCODES["getvariable"]) + push_all([f'"{method}"'])
            out += record(OPCODES["callmethod"])
        elif word in ("function", "function2"):
            out += self.function(word == "function2", rest)
        elif word in OPCODES:
            if args:
                raise AsmError(f"{word} takes no operands")
            out += record(OPCODES[word])
        else:
            raise AsmError(f"unknown instruction {line!r}")

    def function(self, second, rest):
        match = re.fullmatch(r"\s*([\w$]*)\s*\((.*?)\)\s*(.*?)\{\s*", rest)
        if not match:
            raise AsmError(f"bad function header {rest!r}")
        name, params, options = match.group(1), tokens(match.group(2)), match.group(3).split()
        settings = dict(o.split("=", 1) for o in options)
        body = self.block(closing=True)
        payload = cstring(name) + struct.pack("<H", len(params) if not second else
                                              len(parameter_pairs(params)))
        if second:
            payload += struct.pack("<BH", int(settings.get("regs", "0"), 0),
                                   int(settings.get("flags", "0"), 0))
            for register, param in parameter_pairs(params):
                payload += struct.pack("<B", register) + cstring(param)
        else:
            payload += b"".join(cstring(p) for p in params)
        payload += struct.pack("<H", len(body))
        return record(DEFINE_FUNCTION2 if second else DEFINE_FUNCTION, payload) + body


def strip_comment(line):
    """line without a ";" comment outside string literals."""
    quoted = False
    for i, char in enumerate(line):
        if char == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        elif char == ";" and not quoted:
            return line[:i].strip()
    return line.strip()


def parameter_pairs(params):
    """DefineFunction2 parameters "r:N name" or "name" → [(register, name)]."""
    pairs, i = [], 0
    while i < len(params):
        if params[i].startswith("r:"):
            pairs.append((int(params[i][2:], 0), params[i + 1]))
            i += 2
        else:
            pairs.append((0, params[i]))
            i += 1
    return pairs


def assemble(text):
    """The action records of the assembly text, without the end action."""
    lines = [strip_comment(line) for line in text.splitlines()]
    return Assembler(lines).block(closing=False)


# ---- Disassembler ----

def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def read_cstring(data, position):
    end = data.index(b"\x00", position)
    return data[position:end].decode("utf-8"), end + 1


def literal(data, position):
    kind = data[position]
    position += 1
    if kind == 0:
        text, position = read_cstring(data, position)
        return quote(text), position
    if kind == 1:
        return repr(struct.unpack_from("<f", data, position)[0]) + "f", position + 4
    if kind in (2, 3):
        return ("null", "undefined")[kind - 2], position
    if kind == 4:
        return f"r:{data[position]}", position + 1
    if kind == 5:
        return ("true" if data[position] else "false"), position + 1
    if kind == 6:
        swapped = data[position + 4:position + 8] + data[position:position + 4]
        return repr(struct.unpack("<d", swapped)[0]), position + 8
    if kind == 7:
        return str(struct.unpack_from("<i", data, position)[0]), position + 4
    if kind == 8:
        return f"c:{data[position]}", position + 1
    if kind == 9:
        return f"c:{struct.unpack_from('<H', data, position)[0]}", position + 2
    raise AsmError(f"push item of type {kind}")


def disassemble(data):
    """Assembly text of action records (without the end action); assemble() gives them back."""
    lines, position, ends = [], 0, []
    while position < len(data):
        while ends and ends[-1] == position:
            ends.pop()
            lines.append("}")
        code = data[position]
        if code < 0x80:
            lines.append(NAMES.get(code, f"raw 0x{code:02x}"))
            position += 1
            continue
        length = struct.unpack_from("<H", data, position + 1)[0]
        payload = data[position + 3:position + 3 + length]
        position += 3 + length
        lines.append(describe(code, payload))
        if code in (DEFINE_FUNCTION, DEFINE_FUNCTION2):
            ends.append(position + struct.unpack_from("<H", payload, len(payload) - 2)[0])
    lines.extend("}" for _ in ends)
    return "\n".join(lines) + "\n"


def describe(code, payload):
    if not payload and code in NAMES:
        return NAMES[code]
    if code == PUSH:
        items, position = [], 0
        while position < len(payload):
            item, position = literal(payload, position)
            items.append(item)
        return "push " + ", ".join(items)
    if code == CONSTANT_POOL:
        count, position, items = struct.unpack_from("<H", payload)[0], 2, []
        for _ in range(count):
            text, position = read_cstring(payload, position)
            items.append(quote(text))
        return "constants " + ", ".join(items)
    if code in (JUMP, IF):
        return f"{'jump' if code == JUMP else 'if'} {struct.unpack('<h', payload)[0]}"
    if code == WITH:
        return f"with {struct.unpack('<H', payload)[0]}"
    if code == GOTO_FRAME:
        return f"gotoframe {struct.unpack('<H', payload)[0]}"
    if code in (GOTO_FRAME2, STORE_REGISTER, WAIT_FOR_FRAME2, GET_URL2) and len(payload) == 1:
        name = {GOTO_FRAME2: "gotoframe2", STORE_REGISTER: "storeregister",
                WAIT_FOR_FRAME2: "waitforframe2", GET_URL2: "geturl2"}[code]
        return f"{name} {payload[0]}"
    if code == WAIT_FOR_FRAME:
        frame, skip = struct.unpack("<HB", payload)
        return f"waitforframe {frame}, {skip}"
    if code in (GOTO_LABEL, SET_TARGET):
        return f"{'gotolabel' if code == GOTO_LABEL else 'settarget'} {quote(read_cstring(payload, 0)[0])}"
    if code == GET_URL:
        url, position = read_cstring(payload, 0)
        target = read_cstring(payload, position)[0]
        return f"geturl {quote(url)}, {quote(target)}"
    if code in (DEFINE_FUNCTION, DEFINE_FUNCTION2):
        return describe_function(code, payload)
    return f'raw 0x{code:02x} "{payload.hex()}"'


def describe_function(code, payload):
    name, position = read_cstring(payload, 0)
    count = struct.unpack_from("<H", payload, position)[0]
    position += 2
    params, options = [], ""
    if code == DEFINE_FUNCTION2:
        registers, flags = struct.unpack_from("<BH", payload, position)
        position += 3
        options = f" regs={registers} flags=0x{flags:x}"
        for _ in range(count):
            register = payload[position]
            param, position = read_cstring(payload, position + 1)
            params.append(f"r:{register} {param}" if register else param)
        return f"function2 {name}({', '.join(params)}){options} {{"
    for _ in range(count):
        param, position = read_cstring(payload, position)
        params.append(param)
    return f"function {name}({', '.join(params)}) {{"
