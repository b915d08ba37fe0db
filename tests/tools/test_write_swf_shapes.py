"""The SWF writer's shapes, styles, gradients and morph shapes, read back by Debian's yaswfp
(python3-yaswfp) as a reader independent of the player: the tags, and the shape and style
fields yaswfp decodes, agree with the description they were written from."""

import json
import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import write_swf  # noqa: E402

try:
    from yaswfp import swfparser  # noqa: E402
except ImportError:
    # The Debian package installs for the system's interpreter only.
    sys.path.append("/usr/lib/python3/dist-packages")
    from yaswfp import swfparser  # noqa: E402

FIXTURE = ROOT / "tests" / "lib" / "Quire" / "fixtures" / "shapes_movie.json"
FILL_TYPES = {"solid": 0x00, "linear": 0x10, "radial": 0x12}


def parse(description):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "movie.swf"
        path.write_bytes(write_swf.write_movie(description, pathlib.Path(".")))
        return swfparser.parsefile(str(path))


def described_records(records):
    """The records as (kind, values) with the absolute pen after each edge."""
    out = []
    for record in records:
        if "style" in record:
            change = record["style"]
            out.append(("style", tuple(change.get(key) for key in ("move_to", "fill0", "fill1",
                                                                   "line"))))
        elif "line" in record:
            out.append(("line", tuple(record["line"])))
        else:
            out.append(("curve", tuple(record["curve"])))
    return out


def parsed_records(records):
    out = []
    for r in records:
        kind = type(r).__name__
        if kind == "StyleChangeRecord":
            move = [r.MoveDeltaX, r.MoveDeltaY] if r.StateMoveTo else None
            out.append(("style", (move, r.FillStyle0 if r.StateFillStyle0 else None,
                                  r.FillStyle1 if r.StateFillStyle1 else None,
                                  r.LineStyle if r.StateLineStyle else None)))
        elif kind == "StraightEdgeRecord":
            out.append(("line", (getattr(r, "DeltaX", 0), getattr(r, "DeltaY", 0))))
        else:
            out.append(("curve", (r.ControlDeltaX, r.ControlDeltaY, r.AnchorDeltaX,
                                  r.AnchorDeltaY)))
    return out


def colour(values, alpha):
    values = list(values)
    return values + [255] if alpha and len(values) == 3 else values


class YaswfpReadsTheWritersShapes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.description = json.loads(FIXTURE.read_text())
        cls.movie = parse(cls.description)

    def test_every_tag_decodes_in_full(self):
        written = [t["tag"] for t in self.description["tags"] if t["tag"] != "End"]
        names = [t.name for t in self.movie.tags]
        self.assertEqual(names, written)
        for tag in self.movie.tags:
            self.assertNotEqual(type(tag).__name__, "FailingObject", tag.name)

    def test_shape_styles_and_records_agree(self):
        described = [t for t in self.description["tags"] if t["tag"].startswith("DefineShape")]
        parsed = [t for t in self.movie.tags if t.name.startswith("DefineShape")]
        self.assertEqual(len(parsed), len(described))
        for want, got in zip(described, parsed):
            with self.subTest(want["tag"], id=want["id"]):
                alpha = want["tag"] in ("DefineShape3", "DefineShape4")
                self.assertEqual(got.ShapeId, want["id"])
                if min(want["bounds"]) >= 0:
                    self.assertEqual(list(got.ShapeBounds), want["bounds"])
                fills = got.Shapes.FillStyles.FillStyles
                self.assertEqual(len(fills), len(want.get("fills", [])))
                for style, fill in zip(want.get("fills", []), fills):
                    kind = next(iter(k for k in ("solid", "linear", "radial", "bitmap")
                                     if k in style))
                    if kind == "bitmap":
                        smooth = style.get("smooth", True)
                        self.assertEqual(fill.FillStyleType, 0x40 + (0 if style["repeat"] else 1)
                                         + (0 if smooth else 2))
                        self.assertEqual(fill.BitmapId, style["bitmap"])
                    elif kind == "solid":
                        self.assertEqual(fill.FillStyleType, 0)
                        self.assertEqual(fill.Color, colour(style["solid"], alpha))
                    else:
                        self.assertEqual(fill.FillStyleType, FILL_TYPES[kind])
                        stops = [(r.Ratio, r.Color) for r in fill.Gradient.GradientRecords]
                        self.assertEqual(stops, [(ratio, colour(c, alpha))
                                                 for ratio, c in style[kind]])
                lines = got.Shapes.LineStyles.LineStyles
                self.assertEqual([line.Width for line in lines],
                                 [line["width"] for line in want.get("lines", [])])
                self.assertEqual(parsed_records(got.Shapes.ShapeRecords)[:len(want["records"])],
                                 described_records(want["records"]))

    def test_new_styles_keep_their_own_styles(self):
        shape2 = next(t for t in self.movie.tags if t.name == "DefineShape2")
        change = [r for r in shape2.Shapes.ShapeRecords
                  if type(r).__name__ == "StyleChangeRecord" and r.StateNewStyles]
        self.assertEqual(len(change), 1)
        self.assertEqual(change[0].FillStyles.FillStyles[0].Color, [0, 255, 0])
        self.assertEqual(change[0].LineStyles.LineStyleCount, 0)

    def test_line_style2_fields(self):
        shape4 = next(t for t in self.movie.tags if t.name == "DefineShape4")
        self.assertEqual(shape4.UsesNonScalingStrokes, 1)
        self.assertEqual(shape4.UsesScalingStrokes, 0)
        miter, filled = shape4.Shapes.LineStyles.LineStyles
        self.assertEqual((miter.JoinStyle, miter.MiterLimitFactor, miter.HasFillFlag),
                         (2, 768, 0))
        self.assertEqual(miter.Color, [255, 255, 0, 255])
        self.assertEqual((filled.HasFillFlag, filled.StartCapStyle, filled.EndCapStyle,
                          filled.NoClose), (1, 1, 2, 1))
        self.assertEqual((filled.Color.FillStyleType, filled.Color.Color), (0, [0, 255, 255, 255]))

    def test_morph_shape2_header_and_end_edges(self):
        want = next(t for t in self.description["tags"] if t["tag"] == "DefineMorphShape2")
        got = next(t for t in self.movie.tags if t.name == "DefineMorphShape2")
        self.assertEqual(got.CharacterId, want["id"])
        self.assertEqual(list(got.StartBounds), want["start_bounds"])
        self.assertEqual(list(got.EndBounds), want["end_bounds"])
        self.assertEqual((got.UsesNonScalingStrokes, got.UsesScalingStrokes), (0, 1))
        self.assertEqual(parsed_records(got.EndEdges.ShapeRecords),
                         described_records(want["end"]["records"]))


if __name__ == "__main__":
    unittest.main()
