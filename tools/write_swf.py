#!/usr/bin/env python3
"""Writes SWF movies ("FWS" plain or "CWS" zlib-compressed) from a JSON description.

The description:
  {"version": 8, "compressed": false, "frame_size": [x min, x max, y min, y max] (twips),
   "frame_rate": 30.0, "frame_count": n (default: the ShowFrame tags of the main timeline),
   "tags": [tag, ...]}
Each tag is an object whose "tag" names it; any tag may add "long": true to force the long
header form and "length": n to declare a length other than its body's (for damaged files):
  SetBackgroundColor {"color"}          ShowFrame {}                End {}
  FrameLabel {"name", "anchor"}          DoAction {"actions"}        Protect {}
  DoInitAction {"sprite", "actions"}
  PlaceObject {"id", "depth", "matrix", "cxform"}
  PlaceObject2 / PlaceObject3 {"depth", "id", "move", "matrix", "cxform", "ratio", "name",
      "clip_depth", "blend_mode", "events": [{"flags", "key", "actions"}]}
  RemoveObject {"id", "depth"}           RemoveObject2 {"depth"}
  DefineShape / DefineShape2 / DefineShape3 / DefineShape4 {"id", "bounds", and for the fourth
      "edge_bounds", "fill_winding", "non_scaling_strokes", "scaling_strokes"; plus the shape of
      tools/swf_shapes.py}
  DefineMorphShape {"id", "start_bounds", "end_bounds", morph shape of tools/swf_shapes.py}
  DefineMorphShape2 {as DefineMorphShape, plus "start_edge_bounds", "end_edge_bounds",
      "non_scaling_strokes", "scaling_strokes"}
  DefineSprite {"id", "frame_count", "tags"}
  DefineButton {"id", "records", "actions"}
  DefineButton2 {"id", "menu", "records", "conditions": [{"flags", "actions"}]}
      button records: {"states": ["up", "over", "down", "hit"], "id", "depth", "matrix",
      "cxform"}
  DefineBitsLossless / DefineBitsLossless2 {"id", "width", "height", "format": 3 with
      "palette" and "indices", or 5 with "pixels" ([r, g, b(, a)] straight alpha, or already
      multiplied by alpha with "premultiplied": true) or "fill" (one such colour for every
      pixel); "level" (zlib level, 0 stores) and "cut" (only the first n compressed bytes)}
  NativeImage {"id", "width", "height", "compressed", "file" (relative to the description)
      or "hex", "data_size"}
  ExportAssets {"assets": [[id, name], ...]}  SymbolClass {"symbols": [[id, name], ...]}
  ImportAssets {"url", "assets": [[id, name], ...]}
  DefineFont2 / DefineFont3 {"id", "name", "italic", "bold"; with "face" (a TrueType file,
      relative to the description) and "characters", the glyph outlines, codes and layout of
      those characters (tools/swf_fonts.py); without, no glyphs}
  DefineFontName {"id", "name", "notice"}
  DefineEditText, DefineText, DefineText2, CSMTextSettings: see tools/swf_text.py
  DefineSound {"id", "format", "rate", "size16", "stereo", "samples", "hex"}  StartSound {"id"}
  DoABC {"flags", "name", and "hex" or "abc" (a block description of tools/swf_abc.py)}
  Raw {"code", "hex"}
Actions are [[code, "hex payload"] or "text" (an ActionPush of the text), ...], or a string of
assembly text (tools/swf_actions.py); "actions_file" instead names a file of assembly text
(relative to the description). The end action is appended.

  write_swf.py MOVIE.json OUT.swf [MOVIE.json OUT.swf ...] [--compressed | --plain]
"""

import argparse
import json
import pathlib
import struct
import sys
import zlib

from json_fields import field, number, whole
from swf_records import (BitWriter, SwfError, write_actions, write_color, write_cxform,
                         write_matrix, write_rect)
from swf_abc import abc_block
from swf_fonts import define_font_body
from swf_shapes import morph_body, write_shape_with_style
from swf_text import csm_text_settings_body, edit_text_body, text_body

TAG_CODES = {
    "End": 0, "ShowFrame": 1, "DefineShape": 2, "PlaceObject": 4, "RemoveObject": 5,
    "DefineButton": 7, "SetBackgroundColor": 9, "DoAction": 12, "DefineBitsLossless": 20,
    "DefineShape2": 22, "Protect": 24, "PlaceObject2": 26, "RemoveObject2": 28,
    "DefineShape3": 32, "DefineButton2": 34, "DefineMorphShape2": 84, "DefineBitsLossless2": 36, "DefineSprite": 39,
    "FrameLabel": 43, "DoInitAction": 59, "DefineMorphShape": 46, "ExportAssets": 56, "PlaceObject3": 70,
    "SymbolClass": 76, "DefineShape4": 83, "NativeImage": 200, "DefineSound": 14,
    "StartSound": 15, "DefineFont2": 48, "DefineFont3": 75, "ImportAssets": 57, "DoABC": 82, "DefineFontName": 88,
    "DefineText": 11, "DefineText2": 33, "DefineEditText": 37, "CSMTextSettings": 74,
}
SHAPE_VERSIONS = {"DefineShape": 1, "DefineShape2": 2, "DefineShape3": 3, "DefineShape4": 4}
BUTTON_STATES = {"up": 0x01, "over": 0x02, "down": 0x04, "hit": 0x08}
KEY_PRESS_FLAG = 1 << 17
SHORT_LENGTH_LIMIT = 0x3F


# What the record writers raise on a field of the wrong type or shape, or one missing.
MALFORMED = (AttributeError, IndexError, KeyError, TypeError, ValueError, OverflowError,
             struct.error, zlib.error)


def malformed_field(error):
    """The words for what a record writer raised on a malformed field."""
    if isinstance(error, KeyError):
        return f"field {error.args[0]!r:.40} missing"
    if isinstance(error, ValueError):
        return str(error)
    return f"a malformed field ({type(error).__name__}: {error})"


def _stroke_flags(tag):
    """The flag byte of DefineShape4: fill winding, non-scaling and scaling strokes."""
    return ((4 if tag.get("fill_winding") else 0) | (2 if tag.get("non_scaling_strokes") else 0)
            | (1 if tag.get("scaling_strokes") else 0))


class Movie:
    """The state one description is written with: its version and folder."""

    def __init__(self, version, folder):
        self.version = version
        self.folder = folder

    def actions(self, holder):
        """The actions of a tag, event or condition: "actions" as given, or the assembly text
        of the file "actions_file" names (relative to the description)."""
        if "actions_file" in holder:
            return (self.folder / holder["actions_file"]).read_text(encoding="utf-8")
        return holder.get("actions")

    # ---- Tags ----

    def tag(self, tag, where):
        """The bytes of one tag; an SwfError naming where the tag is (and its name) when a field
        of it is missing or malformed."""
        if not isinstance(tag, dict):
            raise SwfError(f"{where} is not an object")
        name = tag.get("tag")
        if not isinstance(name, str) or name not in TAG_CODES and name != "Raw":
            raise SwfError(f"{where}: unknown tag {name!r:.40}")
        try:
            if name == "Raw":
                code, body = tag["code"], bytes.fromhex(tag.get("hex", ""))
            else:
                code = TAG_CODES[name]
                body = getattr(self, "body_" + name, None)
                body = body(tag) if body else b""
            length = tag.get("length", len(body))
            if tag.get("long") or length >= SHORT_LENGTH_LIMIT or length < 0:
                header = struct.pack("<Hi", (code << 6) | SHORT_LENGTH_LIMIT, length)
            else:
                header = struct.pack("<H", (code << 6) | length)
        except MALFORMED as error:
            raise SwfError(f"{where} ({name}): {malformed_field(error)}") from None
        return header + body

    def tags(self, tags, where="tags"):
        if not isinstance(tags, list):
            raise SwfError(f"{where} {tags!r:.40} is not a list")
        return b"".join(self.tag(t, f"{where} item {i}") for i, t in enumerate(tags))

    def body_SetBackgroundColor(self, tag):
        return write_color(BitWriter(), tag["color"], False).bytes()

    def body_FrameLabel(self, tag):
        writer = BitWriter().string(tag["name"])
        if tag.get("anchor"):
            writer.u8(1)
        return writer.bytes()

    def body_DoAction(self, tag):
        return write_actions(BitWriter(), self.actions(tag)).bytes()

    def body_DoInitAction(self, tag):
        return write_actions(BitWriter().u16(tag["sprite"]), self.actions(tag)).bytes()

    def body_PlaceObject(self, tag):
        writer = BitWriter().u16(tag["id"]).u16(tag["depth"])
        write_matrix(writer, tag.get("matrix"))
        if "cxform" in tag:
            write_cxform(writer, tag["cxform"], False)
        return writer.bytes()

    def body_PlaceObject2(self, tag, third=False):
        writer = BitWriter()
        events = tag.get("events")
        writer.flag(events is not None).flag("clip_depth" in tag).flag("name" in tag)
        writer.flag("ratio" in tag).flag("cxform" in tag).flag("matrix" in tag)
        writer.flag("id" in tag).flag(tag.get("move", False))
        if third:
            writer.ub(0, 6).flag("blend_mode" in tag).flag(False)
        writer.u16(tag["depth"])
        if "id" in tag:
            writer.u16(tag["id"])
        if "matrix" in tag:
            write_matrix(writer, tag["matrix"])
        if "cxform" in tag:
            write_cxform(writer, tag["cxform"], True)
        if "ratio" in tag:
            writer.u16(tag["ratio"])
        if "name" in tag:
            writer.string(tag["name"])
        if "clip_depth" in tag:
            writer.u16(tag["clip_depth"])
        if third and "blend_mode" in tag:
            writer.u8(tag["blend_mode"])
        if events is not None:
            self.clip_events(writer, events)
        return writer.bytes()

    def body_PlaceObject3(self, tag):
        return self.body_PlaceObject2(tag, third=True)

    def clip_events(self, writer, events):
        wide = self.version >= 6
        put_flags = writer.u32 if wide else writer.u16
        all_flags = 0
        for event in events:
            all_flags |= event["flags"]
        writer.u16(0)
        put_flags(all_flags)
        for event in events:
            actions = write_actions(BitWriter(), self.actions(event)).bytes()
            put_flags(event["flags"])
            key = event["flags"] & KEY_PRESS_FLAG
            writer.u32(event.get("length", len(actions) + (1 if key else 0)))
            if key:
                writer.u8(event.get("key", 0))
            writer.raw(actions)
        put_flags(0)

    def body_RemoveObject(self, tag):
        return BitWriter().u16(tag["id"]).u16(tag["depth"]).bytes()

    def body_RemoveObject2(self, tag):
        return BitWriter().u16(tag["depth"]).bytes()

    def body_shape(self, tag, version):
        writer = BitWriter().u16(tag["id"])
        write_rect(writer, tag["bounds"])
        if version == 4:
            write_rect(writer, tag.get("edge_bounds", tag["bounds"]))
            writer.u8(_stroke_flags(tag))
        write_shape_with_style(writer, tag, version)
        return writer.bytes()

    def body_DefineShape(self, tag):
        return self.body_shape(tag, 1)

    def body_DefineShape2(self, tag):
        return self.body_shape(tag, 2)

    def body_DefineShape3(self, tag):
        return self.body_shape(tag, 3)

    def body_DefineShape4(self, tag):
        return self.body_shape(tag, 4)

    def body_DefineMorphShape(self, tag):
        writer = BitWriter().u16(tag["id"])
        write_rect(writer, tag["start_bounds"])
        write_rect(writer, tag["end_bounds"])
        return writer.raw(morph_body(tag)).bytes()

    def body_DefineMorphShape2(self, tag):
        writer = BitWriter().u16(tag["id"])
        write_rect(writer, tag["start_bounds"])
        write_rect(writer, tag["end_bounds"])
        write_rect(writer, tag.get("start_edge_bounds", tag["start_bounds"]))
        write_rect(writer, tag.get("end_edge_bounds", tag["end_bounds"]))
        writer.u8(_stroke_flags(tag) & 0x03)
        return writer.raw(morph_body(tag, second=True)).bytes()

    def body_DefineSprite(self, tag):
        inner = field(tag, "tags", list, [], "the sprite")
        frames = tag.get("frame_count", sum(1 for t in inner if isinstance(t, dict)
                                            and t.get("tag") == "ShowFrame"))
        # A sprite's tag list ends with End, written here unless the description has it.
        if not inner or not isinstance(inner[-1], dict) or inner[-1].get("tag") != "End":
            inner = inner + [{"tag": "End"}]
        return BitWriter().u16(tag["id"]).u16(frames).raw(self.tags(inner)).bytes()

    def button_records(self, writer, records, with_cxform):
        for record in records:
            states = 0
            for state in record.get("states", ["up"]):
                if state not in BUTTON_STATES:
                    raise SwfError(f"unknown button state {state!r}")
                states |= BUTTON_STATES[state]
            writer.u8(states).u16(record["id"]).u16(record["depth"])
            write_matrix(writer, record.get("matrix"))
            if with_cxform:
                write_cxform(writer, record.get("cxform", {}), True)
        writer.u8(0)

    def body_DefineButton(self, tag):
        writer = BitWriter().u16(tag["id"])
        self.button_records(writer, tag.get("records", []), False)
        return write_actions(writer, self.actions(tag)).bytes()

    def body_DefineButton2(self, tag):
        records = BitWriter()
        self.button_records(records, tag.get("records", []), True)
        conditions = tag.get("conditions", [])
        writer = BitWriter().u16(tag["id"]).u8(1 if tag.get("menu") else 0)
        # The offset counts from the offset field itself to the first condition.
        writer.u16(2 + len(records.data) if conditions else 0).raw(records.bytes())
        for index, condition in enumerate(conditions):
            actions = write_actions(BitWriter(), self.actions(condition)).bytes()
            last = index == len(conditions) - 1
            writer.u16(0 if last else 4 + len(actions)).u16(condition["flags"]).raw(actions)
        return writer.bytes()

    def body_DefineBitsLossless(self, tag, alpha=False):
        width, height, form = tag["width"], tag["height"], tag["format"]
        writer = BitWriter().u16(tag["id"]).u8(form).u16(width).u16(height)
        pixels = bytearray()
        if form == 3:
            palette = tag["palette"]
            if not 1 <= len(palette) <= 256:
                raise SwfError(f"a colour table holds 1 to 256 entries, got {len(palette)}")
            writer.u8(len(palette) - 1)
            for color in palette:
                pixels += bytes(write_color(BitWriter(), color, alpha).bytes())
            row = (width + 3) & ~3
            indices = tag["indices"]
            for y in range(height):
                line = bytes(indices[y * width:(y + 1) * width])
                pixels += line + bytes(row - len(line))
        elif form == 5 and "fill" in tag:
            pixels += self.pixel32(tag["fill"], alpha, tag) * (width * height)
        elif form == 5:
            for color in tag["pixels"]:
                pixels += self.pixel32(color, alpha, tag)
        else:
            raise SwfError(f"bitmap format {form} is not written (3 or 5)")
        data = zlib.compress(bytes(pixels), tag.get("level", -1))
        return writer.raw(data[:tag.get("cut", len(data))]).bytes()

    @staticmethod
    def pixel32(color, alpha, tag):
        """One 32-bit pixel: pad, R, G, B; or A, R, G, B premultiplied with alpha."""
        r, g, b = color[:3]
        a = color[3] if len(color) > 3 else 255
        if alpha and tag.get("premultiplied"):
            return bytes((a, r, g, b))
        if alpha:
            return bytes((a, r * a // 255, g * a // 255, b * a // 255))
        return bytes((0, r, g, b))

    def body_DefineBitsLossless2(self, tag):
        return self.body_DefineBitsLossless(tag, alpha=True)

    def body_NativeImage(self, tag):
        if "file" in tag:
            data = (self.folder / tag["file"]).read_bytes()
        else:
            data = bytes.fromhex(tag.get("hex", ""))
        compressed = bool(tag.get("compressed"))
        writer = BitWriter().u16(tag["id"]).u16(tag["width"]).u16(tag["height"])
        writer.u8(1 if compressed else 0).u32(tag.get("data_size", len(data)))
        return writer.raw(zlib.compress(data) if compressed else data).bytes()

    def body_ExportAssets(self, tag):
        return self.id_names(tag["assets"])

    def body_SymbolClass(self, tag):
        return self.id_names(tag["symbols"])

    def body_ImportAssets(self, tag):
        return BitWriter().string(tag["url"]).raw(self.id_names(tag["assets"])).bytes()

    def body_DefineFont2(self, tag):
        return define_font_body(tag, self.folder, font3=False)

    def body_DefineFont3(self, tag):
        return define_font_body(tag, self.folder, font3=True)

    def body_DefineFontName(self, tag):
        return BitWriter().u16(tag["id"]).string(tag["name"]).string(tag.get("notice", "")).bytes()

    def body_DefineEditText(self, tag):
        return edit_text_body(tag)

    def body_DefineText(self, tag):
        return text_body(tag, with_alpha=False)

    def body_DefineText2(self, tag):
        return text_body(tag, with_alpha=True)

    def body_CSMTextSettings(self, tag):
        return csm_text_settings_body(tag)

    def body_DefineSound(self, tag):
        writer = BitWriter().u16(tag["id"]).ub(tag.get("format", 3), 4).ub(tag.get("rate", 2), 2)
        writer.flag(tag.get("size16", True)).flag(tag.get("stereo", False))
        return writer.u32(tag.get("samples", 0)).raw(bytes.fromhex(tag.get("hex", ""))).bytes()

    def body_StartSound(self, tag):
        return BitWriter().u16(tag["id"]).u8(0).bytes()

    def body_DoABC(self, tag):
        writer = BitWriter().u32(tag.get("flags", 1)).string(tag.get("name", ""))
        block = abc_block(tag["abc"]) if "abc" in tag else bytes.fromhex(tag.get("hex", ""))
        return writer.raw(block).bytes()

    def id_names(self, entries):
        writer = BitWriter().u16(len(entries))
        for character_id, name in entries:
            writer.u16(character_id).string(name)
        return writer.bytes()


def write_movie(description, folder, compressed=None):
    """The bytes of the SWF file the description gives."""
    version = whole(description, "version", 8, "the movie", 1, 255)
    if compressed is None:
        compressed = field(description, "compressed", bool, False, "the movie")
    tags = field(description, "tags", list, [], "the movie")
    movie = Movie(version, folder)
    frames = whole(description, "frame_count",
                   sum(1 for t in tags if isinstance(t, dict) and t.get("tag") == "ShowFrame"),
                   "the movie", 0, 0xFFFF)
    header = BitWriter()
    try:
        write_rect(header, description.get("frame_size", [0, 960 * 20, 0, 640 * 20]))
    except MALFORMED as error:
        raise SwfError(f"the movie: frame_size: {malformed_field(error)}") from None
    frame_rate = number(description, "frame_rate", 30.0, "the movie")
    if not 0 <= frame_rate < 256:
        raise SwfError(f"the movie: frame_rate {frame_rate} is not from 0 to 255")
    header.u16(round(frame_rate * 256)).u16(frames)
    body = header.bytes() + movie.tags(tags)
    length = whole(description, "file_length", 8 + len(body), "the movie", 0, 0xFFFFFFFF)
    if compressed:
        body = zlib.compress(body)
    return (b"CWS" if compressed else b"FWS") + struct.pack("<BI", version, length) + body


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", type=pathlib.Path, nargs="+", metavar="MOVIE.json OUT.swf",
                        help="a description as JSON and the SWF file to write, in pairs")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--compressed", action="store_true", help="write CWS")
    group.add_argument("--plain", action="store_true", help="write FWS")
    args = parser.parse_args(argv)
    if len(args.files) % 2 != 0:
        parser.error("descriptions and output files come in pairs")
    compressed = True if args.compressed else False if args.plain else None
    for description_path, output in zip(args.files[0::2], args.files[1::2]):
        try:
            description = json.loads(description_path.read_text(encoding="utf-8"))
            data = write_movie(description, description_path.parent, compressed)
        except (OSError, ValueError, KeyError, TypeError) as error:
            print(f"write_swf.py: {description_path}: {type(error).__name__}: {error}",
                  file=sys.stderr)
            return 1
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
