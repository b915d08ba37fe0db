"""SWF records at the bit level, for tools/write_swf.py.

Bit fields are written most significant bit first; every record starts on a byte boundary.
Numbers are little-endian. Scales and rotations are 16.16 fixed point, colour-transform
multipliers 8.8, coordinates twips. Every encoder raises SwfError on a value its field cannot
hold.
"""

import struct

import swf_actions


class SwfError(ValueError):
    """A movie description that cannot be written as SWF."""


class BitWriter:
    """Collects bit fields and whole bytes into one byte string."""

    def __init__(self):
        self.data = bytearray()
        self.used = 0  # bits used in the last byte, 0 when aligned

    def ub(self, value, bits):
        """Writes value as an unsigned field of bits bits."""
        if not 0 <= bits <= 32 or not 0 <= value < (1 << bits):
            raise SwfError(f"{value} does not fit an unsigned field of {bits} bits")
        for bit in range(bits - 1, -1, -1):
            if self.used == 0:
                self.data.append(0)
            if (value >> bit) & 1:
                self.data[-1] |= 0x80 >> self.used
            self.used = (self.used + 1) % 8
        return self

    def sb(self, value, bits):
        """Writes value as a signed field of bits bits."""
        if bits == 0 and value == 0:
            return self
        if bits <= 0 or not -(1 << (bits - 1)) <= value < (1 << (bits - 1)):
            raise SwfError(f"{value} does not fit a signed field of {bits} bits")
        return self.ub(value & ((1 << bits) - 1), bits)

    def flag(self, value):
        return self.ub(1 if value else 0, 1)

    def align(self):
        self.used = 0
        return self

    def raw(self, data):
        self.align()
        self.data += data
        return self

    def u8(self, value):
        return self.raw(_pack("<B", value))

    def u16(self, value):
        return self.raw(_pack("<H", value))

    def s16(self, value):
        return self.raw(_pack("<h", value))

    def u32(self, value):
        return self.raw(_pack("<I", value))

    def string(self, text):
        encoded = text.encode("utf-8")
        if b"\0" in encoded:
            raise SwfError(f"string {text!r} holds a zero byte")
        return self.raw(encoded + b"\0")

    def bytes(self):
        return bytes(self.data)


def _pack(fmt, value):
    try:
        return struct.pack(fmt, value)
    except struct.error as error:
        raise SwfError(f"{value} does not fit {fmt}: {error}") from None


def signed_bits(*values):
    """Bits of the smallest signed field holding every value (0 for none or all zero)."""
    bits = 0
    for value in values:
        needed = 0 if value == 0 else (value if value >= 0 else ~value).bit_length() + 1
        bits = max(bits, needed)
    return bits


def unsigned_bits(*values):
    return max([value.bit_length() for value in values] + [0])


def fixed16(value):
    return round(value * 65536)


def write_rect(writer, rect):
    """RECT: 5-bit field size, then x min, x max, y min, y max."""
    values = [int(v) for v in rect]
    if len(values) != 4:
        raise SwfError(f"a rectangle needs four values, got {rect}")
    bits = signed_bits(*values)
    writer.align().ub(bits, 5)
    for value in values:
        writer.sb(value, bits)
    return writer.align()


def write_matrix(writer, matrix):
    """MATRIX from {"scale": [x, y], "rotate": [skew0, skew1], "translate": [x, y]}."""
    matrix = matrix or {}
    writer.align()
    for key in ("scale", "rotate"):
        pair = matrix.get(key)
        writer.flag(pair is not None)
        if pair is not None:
            values = [fixed16(v) for v in pair]
            bits = signed_bits(*values)
            writer.ub(bits, 5).sb(values[0], bits).sb(values[1], bits)
    translate = [int(v) for v in matrix.get("translate", [0, 0])]
    bits = signed_bits(*translate)
    writer.ub(bits, 5)
    if bits:
        writer.sb(translate[0], bits).sb(translate[1], bits)
    return writer.align()


def write_cxform(writer, cxform, with_alpha):
    """CXFORM or CXFORMWITHALPHA from {"mult": [r, g, b(, a)], "add": [r, g, b(, a)]}."""
    channels = 4 if with_alpha else 3
    mult = [round(v * 256) for v in cxform.get("mult", [])]
    add = [int(v) for v in cxform.get("add", [])]
    for name, values in (("mult", mult), ("add", add)):
        if values and len(values) != channels:
            raise SwfError(f"colour transform {name} needs {channels} values, got {values}")
    bits = signed_bits(*(mult + add))
    if bits > 15:
        raise SwfError(f"colour transform values {mult + add} need more than 15 bits")
    writer.align().flag(bool(add)).flag(bool(mult)).ub(bits, 4)
    for value in mult + add:
        writer.sb(value, bits)
    return writer.align()


def write_color(writer, color, with_alpha):
    values = list(color)
    if len(values) == 3 and with_alpha:
        values.append(255)
    if len(values) != (4 if with_alpha else 3):
        raise SwfError(f"colour {color} needs {'4' if with_alpha else '3'} channels")
    for value in values:
        writer.u8(value)
    return writer


ACTION_PUSH = 0x96


def write_actions(writer, actions):
    """Action records and the end action: assembly text (tools/swf_actions.py), or a list of
    [code, "hex payload"] records where a bare string is an ActionPush of that string."""
    if isinstance(actions, str):
        try:
            return writer.raw(swf_actions.assemble(actions)).u8(0)
        except (swf_actions.AsmError, ValueError, IndexError) as error:
            raise SwfError(f"actions: {error}") from error
    for action in actions or []:
        if isinstance(action, str):
            payload = b"\x00" + action.encode("utf-8") + b"\x00"
            writer.u8(ACTION_PUSH).u16(len(payload)).raw(payload)
            continue
        code = action[0]
        payload = bytes.fromhex(action[1]) if len(action) > 1 else b""
        writer.u8(code)
        if code >= 0x80:
            writer.u16(len(payload)).raw(payload)
        elif payload:
            raise SwfError(f"action 0x{code:02x} below 0x80 carries no payload")
    return writer.u8(0)
