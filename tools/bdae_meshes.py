"""Writes the mesh records of a binary scene file (.bdae) from glTF mesh primitives.

A mesh keeps its vertices either as one source per attribute (layout 0) or, with interleaved
set, as one interleaved block of float streams holding every primitive's vertices one after
the other (each primitive's indices then count from its first vertex in the block). With
on_demand set, the index arrays and the interleaved vertex block lie in the file's trailing
bytes behind on-demand records (reference count, file offset, size, runtime slot), which the
engine reads while it builds the mesh buffers.
"""

import math
import struct

import bdae_animations

CompileError = bdae_animations.CompileError

VALUE_FLOAT = 6
# glTF primitive mode -> scene-file primitive kind.
PRIMITIVE_KINDS = {4: 0, 5: 1, 1: 2, 3: 3, 2: 4}
TRIANGLES = 4
ATTRIBUTES = ("POSITION", "NORMAL", "COLOR_0", "TEXCOORD_0", "TEXCOORD_1")
MESH_SIZE, INTERLEAVED_SIZE, GROUP_SIZE, ON_DEMAND_SIZE = 0x2C, 0x2C, 56, 16


def face_normal(a, b, c):
    """The unit normal of the triangle a, b, c turning counter-clockwise; zero when degenerate."""
    u = [b[k] - a[k] for k in range(3)]
    v = [c[k] - a[k] for k in range(3)]
    return unit((u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                 u[0] * v[1] - u[1] * v[0]))


def unit(n):
    length = math.sqrt(sum(x * x for x in n))
    return tuple(x / length for x in n) if length else (0.0, 0.0, 0.0)


def add_normals(values, indices, flat):
    """Normals for a triangle list that has none. Flat: every triangle gets vertices of its
    own carrying its face normal (returns the new indices). Otherwise each shared vertex gets
    the normalised sum of its faces' normals, for meshes whose vertices other records index
    (skins, morph targets)."""
    triangles = [indices[i:i + 3] for i in range(0, len(indices) - 2, 3)]
    positions = values["POSITION"]
    if flat:
        for name in list(values):
            values[name] = [values[name][i] for triangle in triangles for i in triangle]
        values["NORMAL"] = [face_normal(*(positions[i] for i in triangle))
                            for triangle in triangles for _ in range(3)]
        return list(range(3 * len(triangles)))
    sums = [[0.0, 0.0, 0.0] for _ in positions]
    for triangle in triangles:
        normal = face_normal(*(positions[i] for i in triangle))
        for i in triangle:
            sums[i] = [sums[i][k] + normal[k] for k in range(3)]
    values["NORMAL"] = [unit(n) for n in sums]
    return indices


def read_groups(read_accessor, mesh, normals=None):
    """Per primitive: (kind, {attribute: values}, indices); and the box corners. Triangle
    lists without normals get them when normals is "flat" or "smooth" (see add_normals)."""
    groups, lows, highs = [], [math.inf] * 3, [-math.inf] * 3
    for primitive in mesh.get("primitives", []):
        attributes = primitive.get("attributes", {})
        if "POSITION" not in attributes:
            raise CompileError("a primitive without positions")
        values = {name: read_accessor(attributes[name]) for name in ATTRIBUTES
                  if name in attributes}
        positions = values["POSITION"]
        for position in positions:
            for axis in range(3):
                lows[axis] = min(lows[axis], position[axis])
                highs[axis] = max(highs[axis], position[axis])
        if "indices" in primitive:
            indices = [value[0] for value in read_accessor(primitive["indices"])]
        else:
            indices = list(range(len(positions)))
        if any(index >= len(positions) for index in indices):
            raise CompileError("an index past the primitive's vertices")
        if any(len(v) != len(positions) for v in values.values()):
            raise CompileError("a primitive whose attributes differ in length")
        mode = primitive.get("mode", 4)
        if mode not in PRIMITIVE_KINDS:
            raise CompileError("points are not a scene-file primitive")
        if "NORMAL" not in values and mode == TRIANGLES and normals is not None:
            indices = add_normals(values, indices, normals == "flat")
        groups.append((PRIMITIVE_KINDS[mode], values, indices))
    if not groups:
        lows, highs = [0.0] * 3, [0.0] * 3
    return groups, lows, highs


def bulk(w, offset, data, on_demand):
    """Points the word at offset at data: inline, or at an on-demand record of the data kept
    in the trailing bytes."""
    if not on_demand:
        w.pointer(offset, w.array(data))
        return
    record = w.alloc(ON_DEMAND_SIZE)
    w.u32(record, 0, 0, len(data), 0)
    w.trailing_offset(record + 4, w.trail(bytes(data) + bytes(-len(data) % 4)))
    w.point(offset, record)


def write_streams(w, record, streams):
    """Writes the mesh buffer stream table at record + 0x0C from {attribute: stream index}."""
    table = [streams.get(name, -1) for name in ("POSITION", "NORMAL", "COLOR_0")]
    table += [-1, streams.get("TEXCOORD_0", -1), streams.get("TEXCOORD_1", -1)]
    table += [-1] * 2 + [-1] * 4 + [-1] * 4 + [-1, -1]
    struct.pack_into("<18b", w.main, record + 0x0C, *table)


def write_group(w, record, kind, streams, indices, on_demand):
    w.u32(record, kind)
    write_streams(w, record, streams)
    high = max(indices) if indices else 0
    w.u32(record + 0x20, min(indices) if indices else 0, high, len(indices))
    fmt = "<%dH" if high < 65536 else "<%dI"
    bulk(w, record + 0x2C, struct.pack(fmt % len(indices), *indices), on_demand)


def write_mesh(w, record, groups, lows, highs, interleaved=False, on_demand=False):
    """Fills the mesh record at record (MESH_SIZE bytes) from read_groups' result."""
    group_records = w.library(record + 0x0C, groups, GROUP_SIZE)
    w.f32(record + 0x14, *lows, *highs)
    if interleaved:
        write_interleaved(w, record, groups, group_records, on_demand)
        return
    sources, slots = [], []
    for _, values, _ in groups:
        slots.append({name: len(sources) + i for i, name in enumerate(values)})
        sources += list(values.values())
    w.u32(record, 0, len(sources))
    source_records = w.library(record + 4, sources, 20)
    for i, values in enumerate(sources):
        source = source_records + 20 * i
        flat = [float(v) for value in values for v in value]
        w.u32(source, VALUE_FLOAT, len(values[0]) if values else 0, len(flat))
        w.pointer(source + 0x0C, w.array(struct.pack("<%df" % len(flat), *flat)))
    for i, (kind, _, indices) in enumerate(groups):
        write_group(w, group_records + GROUP_SIZE * i, kind, slots[i], indices, on_demand)


def write_interleaved(w, record, groups, group_records, on_demand):
    widths = {}
    for _, values, _ in groups:
        for name, data in values.items():
            if widths.setdefault(name, len(data[0])) != len(data[0]):
                raise CompileError("attribute %s differs in width between primitives" % name)
    names = [name for name in ATTRIBUTES if name in widths]
    offsets, stride = [], 0
    for name in names:
        offsets.append(stride)
        stride += 4 * widths[name]
    vertices, data = 0, bytearray()
    for i, (kind, values, indices) in enumerate(groups):
        count = len(values["POSITION"])
        for v in range(count):
            for name in names:
                value = values[name][v] if name in values else (0.0,) * widths[name]
                data += struct.pack("<%df" % widths[name], *value)
        present = {name: names.index(name) for name in values}
        write_group(w, group_records + GROUP_SIZE * i, kind, present,
                    [index + vertices for index in indices], on_demand)
        vertices += count
    block = w.alloc(INTERLEAVED_SIZE)
    w.u32(record, 1, vertices)
    w.point(record + 8, block)
    w.u32(block, stride)
    for at, table in ((4, offsets), (0x0C, [VALUE_FLOAT] * len(names)),
                      (0x14, [widths[name] for name in names])):
        w.u32(block + at, len(table))
        w.pointer(block + at + 4, w.array(struct.pack("<%dI" % len(table), *table)))
    bulk(w, block + 0x24, data, on_demand)
