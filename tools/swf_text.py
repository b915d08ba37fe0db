"""Text tags of the SWF writer: DefineEditText (37), DefineText (11), DefineText2 (33) and
CSMTextSettings (74).

An edit text is described by "id", "bounds" [x min, x max, y min, y max] (twips) and the
optional "variable", "text", "font" with "height" (twips), "color" [r, g, b, a], "max_length",
"layout" {"align": 0-3, "left", "right", "indent", "leading"} and the flags "word_wrap",
"multiline", "password", "readonly", "auto_size", "no_select", "border", "html",
"use_outlines". A static text has "id", "bounds", an optional "matrix" and "records", each
{"font", "height", "color", "x", "y", "glyphs": [[index, advance], ...]} where every key but
"glyphs" is optional and carries over to later records as the tag itself does.
"""

from swf_records import (BitWriter, SwfError, fixed16, signed_bits, unsigned_bits,
                         write_color, write_matrix, write_rect)

EDIT_TEXT_FLAGS = ("has_text", "word_wrap", "multiline", "password", "readonly", "has_color",
                   "has_max_length", "has_font", "has_font_class", "auto_size", "has_layout",
                   "no_select", "border", "was_static", "html", "use_outlines")
STYLE_HAS_FONT = 0x08
STYLE_HAS_COLOR = 0x04
STYLE_HAS_Y = 0x02
STYLE_HAS_X = 0x01
STYLE_RECORD = 0x80


def edit_text_body(tag):
    """DefineEditText body after the tag header."""
    present = {
        "has_text": "text" in tag, "has_color": "color" in tag,
        "has_max_length": "max_length" in tag, "has_font": "font" in tag,
        "has_layout": "layout" in tag,
    }
    writer = BitWriter().u16(tag["id"])
    write_rect(writer, tag["bounds"])
    for flag in EDIT_TEXT_FLAGS:
        writer.flag(present.get(flag, bool(tag.get(flag))))
    writer.align()
    if "font" in tag:
        writer.u16(tag["font"]).u16(tag.get("height", 240))
    if "color" in tag:
        write_color(writer, tag["color"], True)
    if "max_length" in tag:
        writer.u16(tag["max_length"])
    if "layout" in tag:
        layout = tag["layout"]
        writer.u8(layout.get("align", 0)).u16(layout.get("left", 0)).u16(layout.get("right", 0))
        writer.s16(layout.get("indent", 0)).s16(layout.get("leading", 0))
    writer.string(tag.get("variable", ""))
    if "text" in tag:
        writer.string(tag["text"])
    return writer.bytes()


def text_body(tag, with_alpha):
    """DefineText (RGB colours) or DefineText2 (RGBA colours) body."""
    records = tag.get("records", [])
    glyphs = [g for record in records for g in record["glyphs"]]
    glyph_bits = max(unsigned_bits(*[g[0] for g in glyphs]), 1)
    advance_bits = max(signed_bits(*[g[1] for g in glyphs]), 1)
    if glyph_bits > 255 or advance_bits > 255:
        raise SwfError("glyph indices or advances too large")
    writer = BitWriter().u16(tag["id"])
    write_rect(writer, tag["bounds"])
    write_matrix(writer, tag.get("matrix"))
    writer.u8(glyph_bits).u8(advance_bits)
    for record in records:
        count = len(record["glyphs"])
        if not 0 < count < 256:
            raise SwfError(f"a text record holds 1 to 255 glyphs, got {count}")
        style = STYLE_RECORD
        style |= STYLE_HAS_FONT if "font" in record else 0
        style |= STYLE_HAS_COLOR if "color" in record else 0
        style |= STYLE_HAS_X if "x" in record else 0
        style |= STYLE_HAS_Y if "y" in record else 0
        writer.u8(style)
        if "font" in record:
            writer.u16(record["font"])
        if "color" in record:
            write_color(writer, record["color"], with_alpha)
        if "x" in record:
            writer.s16(record["x"])
        if "y" in record:
            writer.s16(record["y"])
        if "font" in record:
            writer.u16(record.get("height", 240))
        writer.u8(count)
        for index, advance in record["glyphs"]:
            writer.ub(index, glyph_bits).sb(advance, advance_bits)
        writer.align()
    return writer.u8(0).bytes()


def csm_text_settings_body(tag):
    """CSMTextSettings: the text's id, flash type and grid fit, thickness and sharpness."""
    writer = BitWriter().u16(tag["id"])
    writer.ub(1 if tag.get("flash_type") else 0, 2).ub(tag.get("grid_fit", 0), 3).ub(0, 3)
    writer.u32(fixed16(tag.get("thickness", 0)) & 0xFFFFFFFF)
    writer.u32(fixed16(tag.get("sharpness", 0)) & 0xFFFFFFFF)
    return writer.u8(0).bytes()
