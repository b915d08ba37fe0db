"""Where a menu movie places what it shows, read from its readable source (data/menus/<movie>.json,
the description tools/write_swf.py writes the movie from), so that the play-throughs look and tap
where the movie draws instead of keeping a copy of its layout.

A place is named by the instance names from the root timeline down, as the game's menus find
their clips ("menu_options", "btn_back", "MENUS_BACK"), or by a number, the depth of an unnamed
placement; its box is the bounds of the character placed last, moved by every placement's
translation, in twips: (x0, x1, y0, y1). The movies fill the 480 x 320 view, whose points a tap
names; a picture of the view scales both.
"""

import functools
import json
import pathlib

MENUS = pathlib.Path(__file__).resolve().parents[3] / "data" / "menus"
TWIPS_PER_POINT = 20
VIEW_W, VIEW_H = 480, 320
MOVIE_W, MOVIE_H = VIEW_W * TWIPS_PER_POINT, VIEW_H * TWIPS_PER_POINT


@functools.lru_cache(maxsize=None)
def _movie(name):
    """The definitions by character id and the root's placements of data/menus/<name>.json."""
    tags = json.loads((MENUS / (name + ".json")).read_text(encoding="utf-8"))["tags"]
    definitions = {}

    def collect(tags):
        for tag in tags:
            if tag.get("tag", "").startswith("Define") and "id" in tag:
                definitions[tag["id"]] = tag
            collect(tag.get("tags", []))

    collect(tags)
    return definitions, tags


def _placements(tags):
    return [tag for tag in tags if tag.get("tag") == "PlaceObject2" and "id" in tag]


def _bounds(definitions, character):
    """The bounds of a character: its own, or those of a sprite's placed characters together."""
    definition = definitions[character]
    if "bounds" in definition:
        return tuple(definition["bounds"])
    boxes = [_moved(_bounds(definitions, place["id"]), place)
             for place in _placements(definition.get("tags", []))]
    if not boxes:
        raise KeyError("character %d shows nothing" % character)
    return span(*boxes)


def span(*boxes):
    """The least box (twips) holding every one of boxes."""
    return (min(b[0] for b in boxes), max(b[1] for b in boxes),
            min(b[2] for b in boxes), max(b[3] for b in boxes))


def _moved(box, place):
    dx, dy = place.get("matrix", {}).get("translate", [0, 0])
    return (box[0] + dx, box[1] + dx, box[2] + dy, box[3] + dy)


def _placed(movie, names):
    """The placement the names lead to, with the translation of the placements above it."""
    definitions, tags = _movie(movie)
    dx = dy = 0
    place = None
    for name in names:
        if place is not None:
            tx, ty = place.get("matrix", {}).get("translate", [0, 0])
            dx, dy = dx + tx, dy + ty
            tags = definitions[place["id"]].get("tags", [])
        key = "depth" if isinstance(name, int) else "name"
        place = next((p for p in _placements(tags) if p.get(key) == name), None)
        if place is None:
            raise KeyError("%s: no instance %s on the way to %s" % (movie, name, names))
    return definitions, place, dx, dy


def instances(movie, *names, prefix=""):
    """The names starting with prefix of the instances the clip the names lead to places (the
    root with no names), in their placing order."""
    definitions, tags = _movie(movie)
    if names:
        tags = definitions[_placed(movie, names)[1]["id"]].get("tags", [])
    return [place["name"] for place in _placements(tags)
            if "name" in place and place["name"].startswith(prefix)]


def box(movie, *names):
    """The box in twips (x0, x1, y0, y1) of the instance the names lead to in data/menus/
    <movie>.json; a KeyError naming the first name not found."""
    definitions, place, dx, dy = _placed(movie, names)
    return _moved(_moved(_bounds(definitions, place["id"]), place),
                  {"matrix": {"translate": [dx, dy]}})


def on_face(movie, *names):
    """The box of a button's label where it lies on the button's face: the label's box cut to
    the bounds of what its button places first (the face under everything else)."""
    definitions, _, dx, dy = _placed(movie, names)
    _, button, _, _ = _placed(movie, names[:-1])
    face = next(iter(_placements(definitions[button["id"]]["tags"])))
    x0, x1, y0, y1 = _moved(_bounds(definitions, face["id"]), face)
    label = box(movie, *names)
    return (max(label[0], x0 + dx), min(label[1], x1 + dx), max(label[2], y0 + dy),
            min(label[3], y1 + dy))


def tap_point(movie, *names):
    """The middle of an instance's box in the view's points, where a finger taps it."""
    x0, x1, y0, y1 = box(movie, *names)
    return ((x0 + x1) // (2 * TWIPS_PER_POINT), (y0 + y1) // (2 * TWIPS_PER_POINT))


def inside(box, dx, dy):
    """The point (twips) dx, dy twips right of and below the top left corner of box."""
    return (box[0] + dx, box[2] + dy)


def points(box):
    """A box in twips as (left, top, right, bottom) in the view's points."""
    x0, x1, y0, y1 = box
    return (x0 / TWIPS_PER_POINT, y0 / TWIPS_PER_POINT, x1 / TWIPS_PER_POINT,
            y1 / TWIPS_PER_POINT)


def scaled(box, width, height):
    """A box in twips as (x0, x1, y0, y1) in whole pixels of a width x height picture of the
    view, its edges rounded down as a row or column of the picture holds them."""
    x0, x1, y0, y1 = box
    return (x0 * width // MOVIE_W, x1 * width // MOVIE_W, y0 * height // MOVIE_H,
            y1 * height // MOVIE_H)
