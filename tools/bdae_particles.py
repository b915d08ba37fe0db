"""Particle emitters and forces of a .bdae scene file, compiled from a glTF 2.0 document's
extras.

Used by write_bdae.py. The document's extras "particles" list the records:

    {"forces": [{"id": "down", "kind": "gravity", "settings": [9.8, 0.5, 0]}],
     "emitters": [{"id": "sparks", "domain": {"type": "sphere", "values": [0.5]},
                   "birth_rate": 20, "max_particles": 64, "life": 1.5, "life_variation": 0.5,
                   "target_size": 0.2, "speed": 2, "direction": [0, 1, 0, 15],
                   "shape": {"kind": "sprite", "mode": 2, "axis_b": [0, 1, 0]}}],
     "fnps_emitters": [{"id": "smoke", "render": "sprites", "birth_rate": 5, "life": 3,
                        "orientation": {"mode": 2, "local": true, "axis_a": [1, 0, 0]}}]}

A force's kind is "gravity" (settings strength, decay, type), "wind" (strength, decay, radial,
turbulence, frequency, scale) or "deflector" (bounce, variation, chaos, friction,
inheritVelocity, width, length); missing settings are 0. An emitter's domain type is "box"
(length, width, height), "sphere" (radius), "cylinder" (radius, height) or "point"; its
"direction" is x, y, z and a spread in degrees. A first-generation emitter's particles are a
built-in "shape" (kind "cube", "cross", "sprite" or "sphere"; sprites take the turning mode 1,
2 or 3 and the axes given) or the geometry that the node named by "geometry_node" instantiates
first; it may set its colour-track playback ("anim_offset", "anim_key_mapping_type",
"anim_length", "anim_scale_multiplier", each but the mapping with a "_variation") and its spin
("spin_time", "spin_phase", each with a "_variation", and "spin_axis": x, y, z and a
variation). A second-generation emitter renders "sprites" (with an optional "orientation":
mode 0, 1 or 2, local axes, axes given); "meshes" is refused, as its record names no mesh to
draw (the engine draws nothing for such a record). Besides birth, life, size and speed it
takes "max_particles_variation", spin ("start_angle_type", "keep_aligned_to_motion",
"spin_phase", "spin_time" with variations, "spin_scale", "spin_axis_type", "spin_axis",
"spin_axis_variation", "spin_pivot"), random motion ("motion_random", its variation and
scale), an atlas ("atlas_columns", "atlas_rows", "atlas_random") and scale curves over each
life ("size_scale_curve", "speed_scale_curve", "spin_scale_curve",
"motion_random_scale_curve": [fraction of life, value] keys), written as animations named
after the emitter id and "_particle_size_scale", "_particle_speed_scale", "_spin_scale" and
"_motion_random_scale".

A node's extras place them: "emitter" or "fnps_emitter" ({"id": emitter id, "materials":
[glTF material indices], "forces": [ids of nodes holding forces], "layer": rendering layer})
and "force" (a force id).
"""

import struct

import bdae_animations

CompileError = bdae_animations.CompileError

INSTANCE_EMITTER, INSTANCE_FNPS_EMITTER, INSTANCE_FORCE = 9, 10, 12
INSTANCE_KINDS = (INSTANCE_EMITTER, INSTANCE_FNPS_EMITTER, INSTANCE_FORCE)
EMITTER_SIZE, FNPS_SIZE, FORCE_SIZE = 144, 232, 16
EMITTER_INSTANCE_SIZE, INSTANCE_MATERIAL_SIZE = 0x20, 60
FORCE_SETTINGS = {"gravity": (0, 3), "wind": (1, 6), "deflector": (2, 7)}
DOMAINS = {"box": (0, 3), "sphere": (1, 1), "cylinder": (2, 2), "point": (3, 0)}
SHAPES = {"cube": 1, "cross": 2, "sprite": 3, "sphere": 7}
SOURCE_SHAPE, SOURCE_GEOMETRY = 0, 2
RENDERS = {"sprites": 0, "meshes": 1}
# Second-generation scales that may follow a curve over each life: the record offset of the
# over-life byte and the suffix of the curve's animation id.
SCALE_CURVES = {"size_scale": (0x3C, "_particle_size_scale"),
                "speed_scale": (0x4C, "_particle_speed_scale"),
                "spin_scale": (0x80, "_spin_scale"),
                "motion_random_scale": (0xC0, "_motion_random_scale")}
ROOT_EMITTERS, ROOT_FNPS, ROOT_FORCES = 0x78, 0x80, 0x88


def floats(values, count, what):
    """values as count floats; raises CompileError when they are not count numbers."""
    if not isinstance(values, list) or len(values) != count or not all(
            isinstance(v, (int, float)) and not isinstance(v, bool) for v in values):
        raise CompileError("%s needs %d numbers" % (what, count))
    return [float(v) for v in values]


def record_of(value, what):
    """value, which must be an object; CompileError naming what otherwise."""
    if not isinstance(value, dict):
        raise CompileError("%s is not an object" % what)
    return value


def records_of(value, what):
    """value, which must be a list of objects."""
    if not isinstance(value, list) or not all(isinstance(item, dict) for item in value):
        raise CompileError("%s must be a list of objects" % what)
    return value


def number(description, key, what, default=0.0):
    value = record_of(description, what).get(key, default)
    if not isinstance(value, (int, float)) or isinstance(value, bool):
        raise CompileError("%s: %s is not a number" % (what, key))
    return value


class Particles:
    """The particle records of one document and the node instances that place them."""

    def __init__(self, compiler):
        self.compiler = compiler
        extras = record_of(compiler.doc.get("extras", {}), "extras")
        settings = record_of(extras.get("particles", {}), "extras particles")
        self.forces = records_of(settings.get("forces", []), "particle forces")
        self.emitters = records_of(settings.get("emitters", []), "particle emitters")
        self.fnps = records_of(settings.get("fnps_emitters", []), "second-generation emitters")
        for kind, records in (("force", self.forces), ("emitter", self.emitters),
                              ("second-generation emitter", self.fnps)):
            ids = [record.get("id") for record in records]
            if not all(isinstance(i, str) and i for i in ids) or len(set(ids)) != len(ids):
                raise CompileError("every %s needs an id of its own" % kind)

    # ---- Records ----

    def write(self, root):
        w = self.compiler.w
        first = w.library(root + ROOT_FORCES, self.forces, FORCE_SIZE)
        for i, force in enumerate(self.forces):
            self.force(first + FORCE_SIZE * i, force)
        first = w.library(root + ROOT_EMITTERS, self.emitters, EMITTER_SIZE)
        for i, emitter in enumerate(self.emitters):
            self.emitter(first + EMITTER_SIZE * i, emitter)
        first = w.library(root + ROOT_FNPS, self.fnps, FNPS_SIZE)
        for i, emitter in enumerate(self.fnps):
            self.fnps_emitter(first + FNPS_SIZE * i, emitter)

    def force(self, record, force):
        w, what = self.compiler.w, "force %s" % force["id"]
        if not isinstance(force.get("kind"), str) or force["kind"] not in FORCE_SETTINGS:
            raise CompileError("%s: kind is not one of %s" % (what, ", ".join(FORCE_SETTINGS)))
        kind, count = FORCE_SETTINGS[force["kind"]]
        settings = force.get("settings", [])
        if not isinstance(settings, list):
            raise CompileError("%s: settings is not a list" % what)
        if len(settings) > count:
            raise CompileError("%s: %d settings, at most %d" % (what, len(settings), count))
        values = floats(settings, len(settings), what) + [0.0] * (count - len(settings))
        w.string_pointer(record, force["id"])
        w.u32(record + 8, kind)
        # The field type of gravity and wind is an integer word.
        fmt = "<2fi%df" % (count - 3) if kind in (0, 1) else "<%df" % count
        if kind in (0, 1):
            values[2] = int(values[2])
        w.pointer(record + 12, w.array(struct.pack(fmt, *values)))

    def domain(self, record, emitter, what):
        """Writes the emitter type at +8 and its domain values at +12."""
        domain = record_of(emitter.get("domain", {"type": "point"}), what + " domain")
        if not isinstance(domain.get("type"), str) or domain["type"] not in DOMAINS:
            raise CompileError("%s: domain type is not one of %s" % (what, ", ".join(DOMAINS)))
        kind, count = DOMAINS[domain["type"]]
        w = self.compiler.w
        w.u32(record + 8, kind)
        if count:
            values = floats(domain.get("values"), count, what + " domain")
            w.pointer(record + 12, w.array(struct.pack("<%df" % count, *values)))

    def emitter(self, record, emitter):
        w, what = self.compiler.w, "emitter %s" % emitter["id"]
        w.string_pointer(record, emitter["id"])
        self.domain(record, emitter, what)
        most = number(emitter, "max_particles", what, 100)
        if not 0 <= most <= 0xFFFFFFFF:
            raise CompileError("%s: max_particles %r is not a count" % (what, most))
        w.u32(record + 0x18, int(most))
        w.f32(record + 0x20, number(emitter, "birth_rate", what, 10))
        w.f32(record + 0x28, *[number(emitter, key, what, default) for key, default in (
            ("life", 1.0), ("life_variation", 0.0), ("target_size", 1.0),
            ("size_variation", 0.0), ("size_growth_time", 0.0), ("size_fade_time", 0.0),
            ("speed", 1.0), ("speed_variation", 0.0))])
        if "direction" in emitter:
            w.u32(record + 0x48, 1)
            values = floats(emitter["direction"], 4, what + " direction")
            w.pointer(record + 0x4C, w.array(struct.pack("<4f", *values)))
        w.f32(record + 0x5C, number(emitter, "anim_offset", what),
              number(emitter, "anim_offset_variation", what))
        w.s32(record + 0x64, int(number(emitter, "anim_key_mapping_type", what)))
        w.f32(record + 0x68, *[number(emitter, key, what, default) for key, default in (
            ("anim_length", 0.0), ("anim_length_variation", 0.0), ("anim_scale_multiplier", 1.0),
            ("anim_scale_multiplier_variation", 0.0), ("spin_time", 0.0),
            ("spin_variation", 0.0), ("spin_phase", 0.0), ("spin_phase_variation", 0.0))])
        if "spin_axis" in emitter:
            w.s32(record + 0x88, 1)
            values = floats(emitter["spin_axis"], 4, what + " spin_axis")
            w.pointer(record + 0x8C, w.array(struct.pack("<4f", *values)))
        if "geometry_node" in emitter:
            node = emitter["geometry_node"]
            if node not in self.compiler.node_ids:
                raise CompileError("%s: geometry node %s is no node" % (what, node))
            w.u32(record + 0x50, SOURCE_GEOMETRY)
            w.string_pointer(record + 0x54, "#" + node)
            return
        shape = record_of(emitter.get("shape", {"kind": "sprite"}), what + " shape")
        if not isinstance(shape.get("kind"), str) or shape["kind"] not in SHAPES:
            raise CompileError("%s: shape kind is not one of %s" % (what, ", ".join(SHAPES)))
        block = w.alloc(36)
        flags = (2 if "axis_a" in shape else 0) | (4 if "axis_b" in shape else 0)
        w.u32(block, SHAPES[shape["kind"]], flags, int(number(shape, "mode", what, 1)))
        w.f32(block + 12, *floats(shape.get("axis_a", [0, 0, 0]), 3, what + " axis_a"),
              *floats(shape.get("axis_b", [0, 0, 0]), 3, what + " axis_b"))
        w.u32(record + 0x50, SOURCE_SHAPE)
        w.point(record + 0x54, block)

    def fnps_emitter(self, record, emitter):
        w, what = self.compiler.w, "second-generation emitter %s" % emitter["id"]
        w.string_pointer(record, emitter["id"])
        self.domain(record, emitter, what)
        w.f32(record + 0x10, number(emitter, "birth_rate", what, 10),
              number(emitter, "birth_rate_variation", what))
        w.u32(record + 0x18, int(number(emitter, "max_particles", what, 100)),
              int(number(emitter, "max_particles_variation", what)))
        w.f32(record + 0x20, number(emitter, "life", what, 1), number(emitter, "life_variation", what))
        if emitter.get("render", "sprites") not in RENDERS:
            raise CompileError("%s: render is not one of %s" % (what, ", ".join(RENDERS)))
        if emitter.get("render") == "meshes":
            # The record names no mesh for its particles, so the engine would draw nothing.
            raise CompileError("%s: renders meshes, but a second-generation emitter has no mesh "
                               "to draw (render sprites, or give a first-generation emitter a "
                               "geometry_node)" % what)
        struct.pack_into("<B", w.main, record + 0x28, RENDERS[emitter.get("render", "sprites")])
        w.f32(record + 0x30, number(emitter, "target_size", what, 1),
              number(emitter, "size_variation", what), number(emitter, "size_scale", what, 1))
        w.f32(record + 0x40, number(emitter, "speed", what, 1),
              number(emitter, "speed_variation", what), number(emitter, "speed_scale", what, 1))
        w.f32(record + 0x50, *floats(emitter.get("direction", [0, 1, 0]), 3, what + " direction"),
              *floats(emitter.get("direction_variation", [0, 0, 0]), 3,
                      what + " direction_variation"))
        struct.pack_into("<2B", w.main, record + 0x68,
                         int(number(emitter, "start_angle_type", what)),
                         1 if emitter.get("keep_aligned_to_motion") else 0)
        w.f32(record + 0x6C, *[number(emitter, key, what, default) for key, default in (
            ("spin_phase", 0.0), ("spin_phase_variation", 0.0), ("spin_time", 0.0),
            ("spin_variation", 0.0), ("spin_scale", 1.0))])
        struct.pack_into("<B", w.main, record + 0x84, int(number(emitter, "spin_axis_type", what)))
        w.f32(record + 0x88, *floats(emitter.get("spin_axis", [0, 1, 0]), 3, what + " spin_axis"),
              *floats(emitter.get("spin_axis_variation", [0, 0, 0]), 3,
                      what + " spin_axis_variation"))
        w.f32(record + 0xA4, *floats(emitter.get("spin_pivot", [0, 0, 0]), 3, what + " spin_pivot"),
              number(emitter, "motion_random", what),
              number(emitter, "motion_random_variation", what),
              number(emitter, "motion_random_scale", what, 1))
        struct.pack_into("<3B", w.main, record + 0xC4, int(number(emitter, "atlas_columns", what, 1)),
                         int(number(emitter, "atlas_rows", what, 1)),
                         1 if emitter.get("atlas_random") else 0)
        for scale, (offset, _) in SCALE_CURVES.items():
            if scale + "_curve" in emitter:
                struct.pack_into("<B", w.main, record + offset, 1)
        orientation = emitter.get("orientation")
        if orientation is not None:
            block = w.alloc(32)
            struct.pack_into("<5B", w.main, block, 1, int(number(orientation, "mode", what)),
                             1 if orientation.get("local") else 0,
                             1 if "axis_a" in orientation else 0,
                             1 if "axis_b" in orientation else 0)
            w.f32(block + 8, *floats(orientation.get("axis_a", [0, 0, 0]), 3, what + " axis_a"),
                  *floats(orientation.get("axis_b", [0, 0, 0]), 3, what + " axis_b"))
            w.point(record + 0x2C, block)

    def curve_channels(self):
        """The animation records of the second-generation scale curves: one float a key, keys
        at fractions of a life (0 to 1, as milliseconds of one second)."""
        channels = []
        for emitter in self.fnps:
            for scale, (_, suffix) in SCALE_CURVES.items():
                keys = emitter.get(scale + "_curve")
                if keys is None:
                    continue
                what = "second-generation emitter %s %s_curve" % (emitter["id"], scale)
                if not isinstance(keys, list) or not keys:
                    raise CompileError("%s needs [fraction, value] keys" % what)
                pairs = [floats(key, 2, what) for key in keys]
                times = [round(fraction * 1000) for fraction, _ in pairs]
                if times != sorted(times) or not 0 <= times[0] <= times[-1] <= 1000:
                    raise CompileError("%s: fractions must rise from 0 to 1" % what)
                channels.append(bdae_animations.Channel(
                    emitter["id"] + suffix, bdae_animations.MATERIAL_CHANNEL, emitter["id"],
                    scale, False, times, [(value,) for _, value in pairs]))
        return channels

    # ---- Instances ----

    def instances(self, node):
        """(kind, main data offset of the instance record) of every particle record node
        places: its emitters, then its force."""
        entries = []
        for key, kind, records in (("emitter", INSTANCE_EMITTER, self.emitters),
                                   ("fnps_emitter", INSTANCE_FNPS_EMITTER, self.fnps)):
            placed = node.get("extras", {}).get(key)
            if placed is not None:
                entries.append((kind, self.emitter_instance(placed, records, key)))
        force = node.get("extras", {}).get("force")
        if force is not None:
            if force not in [record["id"] for record in self.forces]:
                raise CompileError("force %s is no force" % force)
            w = self.compiler.w
            record = w.alloc(0x18)
            w.string_pointer(record + 4, "#" + force)
            entries.append((INSTANCE_FORCE, record))
        return entries

    def emitter_instance(self, placed, records, key):
        compiler, w = self.compiler, self.compiler.w
        placed = record_of(placed, key)
        if placed.get("id") not in [record["id"] for record in records]:
            raise CompileError("%s %s is no such emitter" % (key, placed.get("id")))
        record = w.alloc(EMITTER_INSTANCE_SIZE)
        w.string_pointer(record + 4, "#" + placed["id"])
        materials = placed.get("materials", [])
        if not isinstance(materials, list):
            raise CompileError("%s %s: materials is not a list" % (key, placed.get("id")))
        count = len(compiler.doc.get("materials", []))
        first = w.library(record + 0x0C, materials, INSTANCE_MATERIAL_SIZE)
        for i, material in enumerate(materials):
            if not isinstance(material, int) or not 0 <= material < count:
                raise CompileError("%s %s: material %s is not one of the %d materials"
                                   % (key, placed["id"], material, count))
            at = first + INSTANCE_MATERIAL_SIZE * i
            w.string_pointer(at + 4, "#" + compiler.name_of("materials", material, "material"))
            w.u32(at + 8, material)
        w.u32(record + 0x14, int(number(placed, "layer", key)))
        forces = placed.get("forces", [])
        for holder in forces:
            if holder not in compiler.node_ids:
                raise CompileError("%s %s: force holder %s is no node" % (key, placed["id"], holder))
        first = w.library(record + 0x18, forces, 4)
        for i, holder in enumerate(forces):
            w.string_pointer(first + 4 * i, "#" + holder)
        return record
