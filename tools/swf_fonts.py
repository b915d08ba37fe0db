"""Font tags of the SWF writer, with glyph outlines read from TrueType faces.

A TrueType face (".ttf", or the first face of a ".ttc" collection) is read with the standard
library only: the table directory, "head" (units per em, loca format), "maxp" (glyph count),
"hhea" and "hmtx" (ascender, descender, line gap, advances), "cmap" (formats 4 and 12) and
"loca"/"glyf" (simple glyphs and composites with offsets and scales). Outlines are quadratic,
as SWF shapes are, so each contour becomes straight and curved edges one for one.

DefineFont2 and DefineFont3 carry an em of 1024 units (DefineFont3 in twentieths: 20480), y
growing downwards; codes are always 16-bit and the layout block is written.
"""

import struct

from swf_records import BitWriter, SwfError, write_rect
from swf_shapes import write_shape

EM_UNITS = 1024
FONT3_SCALE = 20

ARG_WORDS, ARGS_XY, HAVE_SCALE, MORE, XY_SCALE, TWO_BY_TWO = 0x1, 0x2, 0x8, 0x20, 0x40, 0x80


class TrueTypeFace:
    """The glyph data of one TrueType face."""

    def __init__(self, data):
        try:
            self._read(data)
        except (struct.error, IndexError) as error:
            raise SwfError(f"damaged TrueType face: {error}") from error

    def _read(self, data):
        self.data = data
        base = 0
        if data[:4] == b"ttcf":
            base = struct.unpack_from(">I", data, 12)[0]
        count = struct.unpack_from(">H", data, base + 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", data, base + 12 + 16 * i)
            if offset + length > len(data):
                raise SwfError(f"TrueType table {tag!r} runs past the file")
            self.tables[tag.decode("latin-1")] = (offset, length)
        for needed in ("head", "maxp", "hhea", "hmtx", "cmap", "loca", "glyf"):
            if needed not in self.tables:
                raise SwfError(f"TrueType face without a {needed} table")
        head = self.table("head")
        self.units_per_em = struct.unpack_from(">H", head, 18)[0]
        long_loca = struct.unpack_from(">h", head, 50)[0] == 1
        self.glyph_count = struct.unpack_from(">H", self.table("maxp"), 4)[0]
        hhea = self.table("hhea")
        self.ascender, self.descender, self.line_gap = struct.unpack_from(">hhh", hhea, 4)
        metric_count = struct.unpack_from(">H", hhea, 34)[0]
        hmtx = self.table("hmtx")
        self.advances = [struct.unpack_from(">H", hmtx, 4 * min(i, metric_count - 1))[0]
                         for i in range(self.glyph_count)]
        loca = self.table("loca")
        if long_loca:
            self.loca = list(struct.unpack_from(f">{self.glyph_count + 1}I", loca))
        else:
            self.loca = [2 * v for v in struct.unpack_from(f">{self.glyph_count + 1}H", loca)]
        self.cmap = self._read_cmap(self.table("cmap"))

    def table(self, tag):
        offset, length = self.tables[tag]
        return self.data[offset:offset + length]

    @staticmethod
    def _read_cmap(cmap):
        count = struct.unpack_from(">H", cmap, 2)[0]
        best = None
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
            form = struct.unpack_from(">H", cmap, offset)[0]
            if (platform, encoding, form) in ((3, 10, 12), (0, 4, 12)):
                best = (offset, form)
                break
            if form == 4 and platform in (0, 3) and best is None:
                best = (offset, form)
        if best is None:
            raise SwfError("TrueType face without a Unicode cmap")
        offset, form = best
        mapping = {}
        if form == 12:
            groups = struct.unpack_from(">I", cmap, offset + 12)[0]
            for g in range(groups):
                start, end, glyph = struct.unpack_from(">III", cmap, offset + 16 + 12 * g)
                for code in range(start, min(end, 0xFFFF) + 1):
                    mapping[code] = glyph + code - start
            return mapping
        segments = struct.unpack_from(">H", cmap, offset + 6)[0] // 2
        ends = struct.unpack_from(f">{segments}H", cmap, offset + 14)
        starts = struct.unpack_from(f">{segments}H", cmap, offset + 16 + 2 * segments)
        deltas = struct.unpack_from(f">{segments}h", cmap, offset + 16 + 4 * segments)
        range_at = offset + 16 + 6 * segments
        ranges = struct.unpack_from(f">{segments}H", cmap, range_at)
        for s in range(segments):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    glyph = struct.unpack_from(">H", cmap, at)[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                if glyph:
                    mapping[code] = glyph
        return mapping

    def glyph_index(self, code):
        return self.cmap.get(code, 0)

    def contours(self, glyph, depth=0):
        """The glyph's contours: lists of (x, y, on curve) in font units, y up."""
        try:
            return self._contours(glyph, depth)
        except (struct.error, IndexError) as error:
            raise SwfError(f"damaged TrueType glyph {glyph}: {error}") from error

    def _contours(self, glyph, depth):
        if depth > 8 or not 0 <= glyph < self.glyph_count:
            return []
        start, end = self.loca[glyph], self.loca[glyph + 1]
        if end <= start:
            return []
        offset = self.tables["glyf"][0] + start
        count = struct.unpack_from(">h", self.data, offset)[0]
        if count < 0:
            return self._composite(offset + 10, depth)
        ends = struct.unpack_from(f">{count}H", self.data, offset + 10)
        at = offset + 10 + 2 * count
        at += 2 + struct.unpack_from(">H", self.data, at)[0]
        points = ends[-1] + 1 if count else 0
        flags = []
        while len(flags) < points:
            flag = self.data[at]
            at += 1
            repeat = 1
            if flag & 0x08:
                repeat += self.data[at]
                at += 1
            flags.extend([flag] * repeat)
        flags = flags[:points]
        xs, at = self._coordinates(flags, at, 0x02, 0x10)
        ys, at = self._coordinates(flags, at, 0x04, 0x20)
        result, first = [], 0
        for last in ends:
            result.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, last + 1)])
            first = last + 1
        return result

    def _coordinates(self, flags, at, short_bit, same_bit):
        values, value = [], 0
        for flag in flags:
            if flag & short_bit:
                delta = self.data[at]
                at += 1
                value += delta if flag & same_bit else -delta
            elif not flag & same_bit:
                value += struct.unpack_from(">h", self.data, at)[0]
                at += 2
            values.append(value)
        return values, at

    def _composite(self, at, depth):
        result = []
        while True:
            flags, glyph = struct.unpack_from(">HH", self.data, at)
            at += 4
            if flags & ARG_WORDS:
                dx, dy = struct.unpack_from(">hh", self.data, at)
                at += 4
            else:
                dx, dy = struct.unpack_from(">bb", self.data, at)
                at += 2
            if not flags & ARGS_XY:
                dx = dy = 0
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & HAVE_SCALE:
                a = d = struct.unpack_from(">h", self.data, at)[0] / 16384
                at += 2
            elif flags & XY_SCALE:
                a, d = (v / 16384 for v in struct.unpack_from(">hh", self.data, at))
                at += 4
            elif flags & TWO_BY_TWO:
                a, b, c, d = (v / 16384 for v in struct.unpack_from(">hhhh", self.data, at))
                at += 8
            for contour in self._contours(glyph, depth + 1):
                result.append([(x * a + y * c + dx, x * b + y * d + dy, on)
                               for x, y, on in contour])
            if not flags & MORE:
                return result


def _segments(contour):
    """The contour as a start point and ("line", end) / ("curve", control, end) edges."""
    n = len(contour)
    if n == 0:
        return None, []
    points = [((x, y), on) for x, y, on in contour]
    start_index = next((i for i, (_, on) in enumerate(points) if on), None)
    if start_index is None:
        (x0, y0), _ = points[0]
        (x1, y1), _ = points[-1]
        start = ((x0 + x1) / 2, (y0 + y1) / 2)
        order = points
    else:
        start = points[start_index][0]
        order = points[start_index + 1:] + points[:start_index + 1]
    edges, control = [], None
    for point, on in order:
        if on:
            edges.append(("curve", control, point) if control else ("line", point))
            control = None
        elif control is None:
            control = point
        else:
            middle = ((control[0] + point[0]) / 2, (control[1] + point[1]) / 2)
            edges.append(("curve", control, middle))
            control = point
    if control is not None:
        edges.append(("curve", control, start))
    elif not edges or edges[-1][-1] != start:
        edges.append(("line", start))
    return start, edges


def glyph_records(face, glyph, scale):
    """Shape records (tools/swf_shapes.py form) of a glyph in the SWF em, y down."""
    def to_swf(point):
        return round(point[0] * scale), round(-point[1] * scale)

    records, first = [], True
    for contour in face.contours(glyph):
        start, edges = _segments(contour)
        if start is None:
            continue
        pen = to_swf(start)
        style = {"move_to": list(pen)}
        if first:
            style["fill1"] = 1
            first = False
        records.append({"style": style})
        for edge in edges:
            if edge[0] == "line":
                end = to_swf(edge[1])
                if end != pen:
                    records.append({"line": [end[0] - pen[0], end[1] - pen[1]]})
                    pen = end
            else:
                control, end = to_swf(edge[1]), to_swf(edge[2])
                records.append({"curve": [control[0] - pen[0], control[1] - pen[1],
                                          end[0] - control[0], end[1] - control[1]]})
                pen = end
    return records


def define_font_body(tag, folder, font3):
    """The body of a DefineFont2 or DefineFont3 tag: {"id", "name", "italic", "bold", and for
    outlines "face" (a TrueType file, relative to the description) and "characters"}."""
    flags = (0x02 if tag.get("italic") else 0) | (0x01 if tag.get("bold") else 0)
    name = tag.get("name", "").encode("utf-8")
    if "face" not in tag:
        writer = BitWriter().u16(tag["id"]).u8(flags).u8(0).u8(len(name)).raw(name)
        return writer.u16(0).u16(0).bytes()
    path = folder / tag["face"]
    face = TrueTypeFace(path.read_bytes())
    codes = sorted({ord(c) for c in tag.get("characters", "")})
    if any(code > 0xFFFF for code in codes):
        raise SwfError("font characters beyond 16 bits")
    em = EM_UNITS * (FONT3_SCALE if font3 else 1)
    scale = em / face.units_per_em
    glyphs = [face.glyph_index(code) for code in codes]
    shapes = []
    for glyph in glyphs:
        writer = BitWriter()
        write_shape(writer, {"records": glyph_records(face, glyph, scale)}, 1, 0)
        shapes.append(writer.bytes())
    table_bytes = 2 * (len(shapes) + 1)
    wide = table_bytes + sum(len(s) for s in shapes) > 0xFFFF
    if wide:
        table_bytes = 4 * (len(shapes) + 1)
    writer = BitWriter().u16(tag["id"])
    writer.u8(0x80 | (0x08 if wide else 0) | 0x04 | flags).u8(tag.get("language", 0))
    writer.u8(len(name)).raw(name).u16(len(shapes))
    offset = table_bytes
    for shape in shapes + [b""]:
        writer.u32(offset) if wide else writer.u16(offset)
        offset += len(shape)
    for shape in shapes:
        writer.raw(shape)
    for code in codes:
        writer.u16(code)
    writer.u16(round(face.ascender * scale)).u16(round(-face.descender * scale))
    writer.s16(round(face.line_gap * scale))
    for glyph in glyphs:
        writer.s16(min(0x7FFF, round(face.advances[glyph] * scale)))
    for _ in glyphs:
        write_rect(writer, [0, 0, 0, 0])
    return writer.u16(0).bytes()
