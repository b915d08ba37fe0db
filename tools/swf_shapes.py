"""SWF shapes, styles, gradients and morph shapes, for tools/write_swf.py.

A shape is described as
  {"fills": [style, ...], "lines": [{"width": twips, "color": [r, g, b(, a)]}, ...],
   "records": [record, ...]}
with fill styles
  {"solid": [r, g, b(, a)]}
  {"linear" | "radial" | "focal": [[ratio, [r, g, b(, a)]], ...], "matrix": {...},
   "spread": 0-3, "interpolation": 0-3, "focal_point": -1..1 (focal only)}
  {"bitmap": id, "matrix": {...}, "repeat": bool, "smooth": bool}
DefineShape4 line styles may add "start_cap", "end_cap" (0 round, 1 none, 2 square), "join"
(0 round, 1 bevel, 2 miter with "miter_limit"), "no_hscale", "no_vscale", "pixel_hinting",
"no_close", and "fill" (a fill style stroked instead of "color"). Records are
  {"style": {"move_to": [x, y], "fill0": n, "fill1": n, "line": n,
             "new_styles": {"fills": [...], "lines": [...]}}}
  {"line": [dx, dy]}
  {"curve": [control dx, control dy, anchor dx, anchor dy]}
Style indexes count from 1 (0: none). A shape may give "fill_bits" and "line_bits" to write its
index fields wider than its styles need (or 0 to leave them out). Morph shapes give each style
a start and an end:
  {"solid": [start colour, end colour]}, gradients with [[start ratio, start colour, end ratio,
  end colour], ...] and "matrix": [start, end], bitmaps with "matrix": [start, end], lines with
  "width": [start, end] and "color": [start, end] (DefineMorphShape2 lines take the DefineShape4
  line fields, a "fill" being a morph fill style).
"""

from swf_records import (BitWriter, SwfError, signed_bits, unsigned_bits, write_color,
                         write_matrix)

GRADIENT_TYPES = {"linear": 0x10, "radial": 0x12, "focal": 0x13}


def _bitmap_type(style):
    """0x40 repeating, 0x41 clipped, plus 2 when not smoothed."""
    return 0x40 + (0 if style.get("repeat", True) else 1) + (0 if style.get("smooth", True) else 2)


def _style_kind(style):
    for kind in ("solid", "bitmap", *GRADIENT_TYPES):
        if kind in style:
            return kind
    raise SwfError(f"fill style {style} has no kind")


def _count(writer, count, extended):
    if count >= 0xFF:
        if not extended:
            raise SwfError(f"{count} styles need DefineShape2 or later")
        writer.u8(0xFF).u16(count)
    else:
        writer.u8(count)


def _gradient_header(writer, style, stops):
    if not 1 <= len(stops) <= 15:
        raise SwfError(f"a gradient needs 1 to 15 stops, got {len(stops)}")
    writer.ub(style.get("spread", 0), 2).ub(style.get("interpolation", 0), 2)
    writer.ub(len(stops), 4)


def write_fill_styles(writer, fills, shape_version):
    _count(writer, len(fills), shape_version >= 2)
    write_fill_styles_body(writer, fills, shape_version)


def write_fill_styles_body(writer, fills, shape_version):
    alpha = shape_version >= 3
    for style in fills:
        kind = _style_kind(style)
        if kind == "solid":
            writer.u8(0x00)
            write_color(writer, style["solid"], alpha)
        elif kind == "bitmap":
            writer.u8(_bitmap_type(style)).u16(style["bitmap"])
            write_matrix(writer, style.get("matrix"))
        else:
            writer.u8(GRADIENT_TYPES[kind])
            write_matrix(writer, style.get("matrix"))
            stops = style[kind]
            _gradient_header(writer, style, stops)
            for ratio, color in stops:
                writer.u8(ratio)
                write_color(writer, color, alpha)
            if kind == "focal":
                writer.s16(round(style.get("focal_point", 0) * 256))


def write_line_style2_flags(writer, line):
    """The flags of a LINESTYLE2 after its width, and the miter limit of a miter join."""
    writer.ub(line.get("start_cap", 0), 2).ub(line.get("join", 0), 2).flag("fill" in line)
    writer.flag(line.get("no_hscale", False)).flag(line.get("no_vscale", False))
    writer.flag(line.get("pixel_hinting", False)).ub(0, 5).flag(line.get("no_close", False))
    writer.ub(line.get("end_cap", 0), 2)
    if line.get("join", 0) == 2:
        writer.u16(line.get("miter_limit", 0))


def write_line_styles(writer, lines, shape_version):
    _count(writer, len(lines), True)
    for line in lines:
        writer.u16(line["width"])
        if shape_version >= 4:
            write_line_style2_flags(writer, line)
            if "fill" in line:
                write_fill_styles_body(writer, [line["fill"]], shape_version)
                continue
        write_color(writer, line["color"], shape_version >= 3)


def _write_records(writer, records, fill_bits, line_bits, shape_version):
    for record in records:
        if "style" in record:
            change = record["style"]
            new_styles = change.get("new_styles")
            writer.ub(0, 1).flag(new_styles is not None).flag("line" in change)
            writer.flag("fill1" in change).flag("fill0" in change).flag("move_to" in change)
            if "move_to" in change:
                x, y = (int(v) for v in change["move_to"])
                # At least one bit: some readers mistake an empty field.
                bits = max(signed_bits(x, y), 1)
                writer.ub(bits, 5).sb(x, bits).sb(y, bits)
            for key, bits in (("fill0", fill_bits), ("fill1", fill_bits), ("line", line_bits)):
                if key in change:
                    writer.ub(change[key], bits)
            if new_styles is not None:
                write_fill_styles(writer, new_styles.get("fills", []), shape_version)
                write_line_styles(writer, new_styles.get("lines", []), shape_version)
                fill_bits = new_styles.get("fill_bits",
                                           unsigned_bits(len(new_styles.get("fills", []))))
                line_bits = new_styles.get("line_bits",
                                           unsigned_bits(len(new_styles.get("lines", []))))
                writer.ub(fill_bits, 4).ub(line_bits, 4)
        elif "line" in record:
            dx, dy = (int(v) for v in record["line"])
            bits = max(signed_bits(dx, dy), 2)
            writer.ub(1, 1).ub(1, 1).ub(bits - 2, 4)
            if dx != 0 and dy != 0:
                writer.ub(1, 1).sb(dx, bits).sb(dy, bits)
            else:
                writer.ub(0, 1).flag(dx == 0).sb(dy if dx == 0 else dx, bits)
        elif "curve" in record:
            values = [int(v) for v in record["curve"]]
            bits = max(signed_bits(*values), 2)
            writer.ub(1, 1).ub(0, 1).ub(bits - 2, 4)
            for value in values:
                writer.sb(value, bits)
        else:
            raise SwfError(f"shape record {record} is neither style, line nor curve")
    writer.ub(0, 6).align()


def write_shape_with_style(writer, shape, shape_version):
    """SHAPEWITHSTYLE: the styles, their index sizes and the records."""
    fills = shape.get("fills", [])
    lines = shape.get("lines", [])
    write_fill_styles(writer, fills, shape_version)
    write_line_styles(writer, lines, shape_version)
    fill_bits = shape.get("fill_bits", unsigned_bits(len(fills)))
    line_bits = shape.get("line_bits", unsigned_bits(len(lines)))
    writer.ub(fill_bits, 4).ub(line_bits, 4)
    _write_records(writer, shape.get("records", []), fill_bits, line_bits, shape_version)


def write_shape(writer, shape, fill_bits, line_bits):
    """SHAPE: records with the index sizes given (glyphs and morph edges)."""
    writer.ub(fill_bits, 4).ub(line_bits, 4)
    _write_records(writer, shape.get("records", []), fill_bits, line_bits, 3)


def write_morph_fill_styles(writer, fills):
    _count(writer, len(fills), True)
    for style in fills:
        write_morph_fill_style(writer, style)


def write_morph_fill_style(writer, style):
    kind = _style_kind(style)
    if kind == "solid":
        start, end = style["solid"]
        writer.u8(0x00)
        write_color(writer, start, True)
        write_color(writer, end, True)
    elif kind == "bitmap":
        start, end = style.get("matrix", [None, None])
        writer.u8(_bitmap_type(style)).u16(style["bitmap"])
        write_matrix(writer, start)
        write_matrix(writer, end)
    else:
        start, end = style.get("matrix", [None, None])
        writer.u8(GRADIENT_TYPES[kind])
        write_matrix(writer, start)
        write_matrix(writer, end)
        stops = style[kind]
        if not 1 <= len(stops) <= 15:
            raise SwfError(f"a gradient needs 1 to 15 stops, got {len(stops)}")
        writer.u8(len(stops))
        for start_ratio, start_color, end_ratio, end_color in stops:
            writer.u8(start_ratio)
            write_color(writer, start_color, True)
            writer.u8(end_ratio)
            write_color(writer, end_color, True)


def write_morph_line_styles(writer, lines, second):
    _count(writer, len(lines), True)
    for line in lines:
        writer.u16(line["width"][0]).u16(line["width"][1])
        if second:
            write_line_style2_flags(writer, line)
            if "fill" in line:
                write_morph_fill_style(writer, line["fill"])
                continue
        write_color(writer, line["color"][0], True)
        write_color(writer, line["color"][1], True)


def morph_body(morph, second=False):
    """The part of DefineMorphShape (DefineMorphShape2 when second) after the id and the bounds:
    the offset to the end edges, the styles, and both edge lists."""
    styles = BitWriter()
    write_morph_fill_styles(styles, morph.get("fills", []))
    write_morph_line_styles(styles, morph.get("lines", []), second)
    fill_bits = morph.get("fill_bits", unsigned_bits(len(morph.get("fills", []))))
    line_bits = morph.get("line_bits", unsigned_bits(len(morph.get("lines", []))))
    write_shape(styles, morph["start"], fill_bits, line_bits)
    end = BitWriter()
    write_shape(end, morph["end"], 0, 0)
    body = styles.bytes()
    return BitWriter().u32(len(body)).raw(body).raw(end.bytes()).bytes()
