"""The animation library of a .bdae scene file, compiled from glTF 2.0 animations.

Used by write_bdae.py. Written records: one SAnimation per glTF channel (node translation,
rotation and scale; the morph target weights of a node's mesh, one record per target bound to
the mesh's morph controller with the target's number as sub-type; material factors and
KHR_lights_punctual colours through KHR_animation_pointer, a light's colour kept as three bytes
a key), one clip per glTF animation (the animations lie one after another on the file's one
time line, so the channels of several animations on one target become one record holding all
their keys; animations whose keys on a target overlap in time are refused), the events record
from each animation's "extras":
{"events": [{"time": seconds, "names": [...]}, ...]} (keys at equal times are merged, names
kept in order), and the key segments. Node keys may be quantised to signed 8 or 16 bits with a
per-component scale and offset. Key times are whole milliseconds. With a segment length the
keys are split by time into segments, each holding the keys that bracket its range; the first
segment lies in the file, the others are inline too or streamed: stored in the file's trailing
bytes and read on demand.
"""

import math
import re
import struct

# glTF node path -> channel type and values per key.
NODE_PATHS = {"translation": (1, 3), "rotation": (5, 4), "scale": (10, 3)}
MATERIAL_CHANNEL = 86
MORPH_WEIGHT_CHANNEL = 14
LIGHT_COLOR_CHANNEL = 16
LIGHT_COLOR_POINTER = re.compile(r"^/extensions/KHR_lights_punctual/lights/(\d+)/color$")
# The names compiled materials give the base colour factor, the emissive factor and the alpha
# cutoff, in the shader code and in the renderer the engine builds (names the engine recognises
# as the diffuse colour, the emission colour and the alpha reference); material channels name
# the value they animate by them.
BASE_COLOR_PARAM = "DiffuseColor"
EMISSION_PARAM = "EmissionColor"
ALPHA_REF_PARAM = "AlphaRef"
# The emissive factor's three components travel as a colour of four, opaque.
EMISSION_ALPHA = (1.0,)
# KHR_animation_pointer material properties -> (parameter name, values per key in glTF, values
# appended to each key).
MATERIAL_POINTERS = {"pbrMetallicRoughness/baseColorFactor": (BASE_COLOR_PARAM, 4, ()),
                     "emissiveFactor": (EMISSION_PARAM, 3, EMISSION_ALPHA),
                     "pbrMetallicRoughness/metallicFactor": ("metallicFactor", 1, ()),
                     "pbrMetallicRoughness/roughnessFactor": ("roughnessFactor", 1, ()),
                     "alphaCutoff": (ALPHA_REF_PARAM, 1, ())}
# --quantize choice -> (storage code, struct format, largest stored magnitude).
QUANTIZATIONS = {"s8": (0, "b", 127), "s16": (1, "h", 32767)}
VALUE_FLOAT = 6
VALUE_U8 = 1
KEY_TIME_MS = 4


class Channel:
    """One animation record: its target, keys (ms) and values (tuples)."""

    def __init__(self, record_id, channel_type, target, parameter, step, times, values,
                 sub_type=0):
        self.record_id, self.channel_type, self.target = record_id, channel_type, target
        self.sub_type = sub_type
        self.parameter, self.step, self.times, self.values = parameter, step, times, values
        self.per_key = len(values[0])
        self.quantization = None  # (storage, format, scales, offsets, stored tuples)
        # Light colours are stored as bytes, everything else as floats unless quantised.
        self.bytes = channel_type == LIGHT_COLOR_CHANNEL
        if self.bytes:
            self.values = [tuple(round(max(0.0, min(1.0, c)) * 255) for c in v)
                           for v in values]

    def value_kind(self):
        return VALUE_U8 if self.bytes else VALUE_FLOAT

    def value_format(self):
        """(struct format, bytes) of one stored value component."""
        if self.bytes:
            return "B", 1
        if self.quantization is not None:
            return self.quantization[1], struct.calcsize(self.quantization[1])
        return "f", 4

    def quantize(self, choice):
        storage, fmt, limit = QUANTIZATIONS[choice]
        scales, offsets = [], []
        for c in range(self.per_key):
            low = min(v[c] for v in self.values)
            high = max(v[c] for v in self.values)
            offsets.append(struct.unpack("<f", struct.pack("<f", (low + high) / 2))[0])
            scale = (high - low) / (2 * limit)
            scales.append(struct.unpack("<f", struct.pack("<f", scale))[0] if scale else 1.0)
        stored = [tuple(max(-limit, min(limit, round((v[c] - offsets[c]) / scales[c])))
                        for c in range(self.per_key)) for v in self.values]
        self.quantization = (storage, fmt, scales, offsets, stored)

    def decoded(self):
        """The values the engine reads back: dequantised keys, or the floats as stored."""
        if self.quantization is None:
            return self.values
        _, _, scales, offsets, stored = self.quantization
        return [tuple(offsets[c] + scales[c] * s[c] for c in range(self.per_key)) for s in stored]

    def key_range(self, start, end):
        """Indices first..last of the keys bracketing the times start to end inclusive."""
        first = max([i for i, t in enumerate(self.times) if t <= start] or [0])
        last = min([i for i, t in enumerate(self.times) if t >= end] or [len(self.times) - 1])
        return first, last

    def sources(self, start, end):
        """The key time and key value sources of the keys bracketing start to end."""
        first, last = self.key_range(start, end)
        times = struct.pack("<%di" % (last + 1 - first), *self.times[first:last + 1])
        fmt = self.value_format()[0]
        stored = self.quantization[4] if self.quantization is not None else self.values
        flat = [v for value in stored[first:last + 1] for v in value]
        return [times, struct.pack("<%d%s" % (len(flat), fmt), *flat)]


class CompileError(ValueError):
    """Input the compiler cannot store, named in its message."""


ROTATION_CHANNEL = NODE_PATHS["rotation"][0]


def engine_rotation(rotation):
    """The engine's quaternion for a glTF rotation (x, y, z, w): the engine builds the
    transpose of the right-handed rotation matrix from a quaternion, so the same turn is
    stored as the conjugate."""
    x, y, z, w = (float(c) for c in rotation)
    return (-x, -y, -z, w)


def seconds_to_ms(seconds):
    return round(seconds * 1000)


def material_pointer(pointer):
    """(material index, property) of a KHR_animation_pointer material path, or None."""
    parts = pointer.strip("/").split("/", 2)
    if len(parts) != 3 or parts[0] != "materials" or not parts[1].isdigit():
        return None
    return (int(parts[1]), parts[2]) if parts[2] in MATERIAL_POINTERS else None


def animated_material_properties(document):
    """The (material index, property) pairs that the document's KHR_animation_pointer channels
    animate, properties named as in MATERIAL_POINTERS."""
    found = {material_pointer(pointer_of(channel.get("target", {})))
             for animation in document.get("animations", [])
             for channel in animation.get("channels", [])}
    found.discard(None)
    return found


def pointer_of(target):
    """The KHR_animation_pointer path of a channel target ("" when it has none)."""
    extensions = target.get("extensions", {}) if isinstance(target, dict) else {}
    found = extensions.get("KHR_animation_pointer", {}) if isinstance(extensions, dict) else {}
    if not isinstance(found, dict):
        raise CompileError("a channel's KHR_animation_pointer is not an object")
    pointer = found.get("pointer", "")
    return pointer if target.get("path") == "pointer" and isinstance(pointer, str) else ""


def light_id(compiler, index, animation):
    """The id of light number index of the document; refused when there is none."""
    if not 0 <= index < len(compiler.light_ids):
        raise CompileError("animation %s: light %d does not exist" % (animation, index))
    return compiler.light_ids[index]


def ms_times(compiler, sampler, animation):
    """The sampler's key times in ms; refused when empty or descending."""
    times = [seconds_to_ms(t[0]) for t in compiler.accessor(sampler["input"])]
    if not times:
        raise CompileError("animation %s: a sampler without keys" % animation)
    if any(b < a for a, b in zip(times, times[1:])):
        raise CompileError("animation %s: key times descend" % animation)
    return times


def weight_channels(compiler, animation, node_index, step, times, values):
    """One morph-weight channel per target of the morphed mesh of node node_index, its keys
    taken from the interleaved glTF weights (one value per target a key)."""
    nodes = compiler.doc.get("nodes", [])
    mesh = nodes[node_index].get("mesh") if 0 <= node_index < len(nodes) else None
    morph = compiler.controllers.morphs.get(mesh)
    if morph is None:
        raise CompileError("animation %s: weights of node %d, which has no morph targets"
                           % (animation, node_index))
    count = len(compiler.controllers.targets[mesh])
    if len(values) != count * len(times):
        raise CompileError("animation %s: weights need %d values a key" % (animation, count))
    return [Channel("%s-%s-weight-%d" % (animation, morph, k), MORPH_WEIGHT_CHANNEL, morph,
                    None, step, times, values[k::count], sub_type=k) for k in range(count)]


def add_channel(channels, owners, channel, animation):
    """Appends channel, or joins its keys to the record of an earlier animation on the same
    target: the file has one time line, where every record is evaluated at every time, so a
    second record on a target would override the first outside its own keys."""
    key = (channel.channel_type, channel.target, channel.parameter, channel.sub_type)
    if key not in owners:
        owners[key] = (len(channels), animation)
        channels.append(channel)
        return
    index, first = owners[key]
    earlier = channels[index]
    if channel.times[0] <= earlier.times[-1] and earlier.times[0] <= channel.times[-1]:
        raise CompileError("animations %s and %s: keys of %s overlap in time"
                           % (first, animation, channel.target))
    if channel.step != earlier.step or channel.per_key != earlier.per_key:
        raise CompileError("animations %s and %s: %s keyed differently"
                           % (first, animation, channel.target))
    keys = sorted(zip(earlier.times + channel.times, earlier.values + channel.values),
                  key=lambda pair: pair[0])
    earlier.times = [t for t, _ in keys]
    earlier.values = [v for _, v in keys]


def collect(compiler):
    """(channels, clips, events) of the document: clips as (name, start, end) in ms, events
    as a sorted list of (time ms, [names])."""
    doc = compiler.doc
    channels, clips, events = [], [], {}
    owners = {}
    for a, animation in enumerate(doc.get("animations", [])):
        name = animation.get("name") or "animation-%d" % a
        start, end = math.inf, -math.inf
        for channel in animation.get("channels", []):
            target = channel.get("target", {})
            path = target.get("path")
            if path == "weights" and "node" in target:
                sampler = animation["samplers"][channel["sampler"]]
                times = ms_times(compiler, sampler, name)
                for weights in weight_channels(compiler, name, target["node"],
                                               sampler.get("interpolation", "LINEAR") == "STEP",
                                               times, compiler.accessor(sampler["output"])):
                    add_channel(channels, owners, weights, name)
                start, end = min(start, times[0]), max(end, times[-1])
                continue
            if path in NODE_PATHS and "node" in target:
                channel_type = NODE_PATHS[path][0]
                target_id = compiler.node_ids[target["node"]]
                parameter, label = None, path
            elif path == "pointer":
                pointer = pointer_of(target)
                found = material_pointer(pointer)
                light = LIGHT_COLOR_POINTER.match(pointer)
                if light is not None:
                    channel_type, parameter, label = LIGHT_COLOR_CHANNEL, None, "color"
                    target_id = light_id(compiler, int(light.group(1)), name)
                elif found is None:
                    continue
                else:
                    channel_type = MATERIAL_CHANNEL
                    target_id = compiler.name_of("materials", found[0], "material")
                    parameter = MATERIAL_POINTERS[found[1]][0]
                    label = found[1].split("/")[-1]
            else:
                continue
            sampler = animation["samplers"][channel["sampler"]]
            times = ms_times(compiler, sampler, name)
            values = compiler.accessor(sampler["output"])
            if channel_type == ROTATION_CHANNEL:
                values = [engine_rotation(value) for value in values]
            if len(values) != len(times):
                raise CompileError("animation %s: keys and times differ" % name)
            if channel_type == MATERIAL_CHANNEL:
                _, count, appended = MATERIAL_POINTERS[found[1]]
                if len(values[0]) != count:
                    raise CompileError("animation %s: %s needs %d values a key"
                                       % (name, label, count))
                values = [tuple(value) + appended for value in values]
            if channel_type == LIGHT_COLOR_CHANNEL and len(values[0]) != 3:
                raise CompileError("animation %s: a light colour needs 3 values a key" % name)
            start, end = min(start, times[0]), max(end, times[-1])
            add_channel(channels, owners,
                        Channel("%s-%s-%s" % (name, target_id, label), channel_type, target_id,
                                parameter, sampler.get("interpolation", "LINEAR") == "STEP",
                                times, values), name)
        for event in animation.get("extras", {}).get("events", []):
            names = event.get("names")
            if not isinstance(names, list) or not all(isinstance(n, str) for n in names):
                raise CompileError("animation %s: an event without a list of names" % name)
            events.setdefault(seconds_to_ms(float(event.get("time", 0.0))), []).extend(names)
        if start <= end:
            clips.append((name, start, end))
    particles = getattr(compiler, "particles", None)
    curves = particles.curve_channels() if particles is not None else []
    if curves and not clips:
        # The curves' keys must lie in an animation segment for the engine to read them.
        clips.append(("particle_curves", 0, max(c.times[-1] for c in curves)))
    return channels + curves, clips, sorted(events.items())


def segment_ranges(start, end, length):
    """[(first ms, end ms exclusive)] covering start to end in pieces of length ms."""
    if not length:
        return [(start, end + 1)]
    ranges, first = [], start
    while first <= end:
        ranges.append((first, min(first + length, end + 1)))
        first += length
    return ranges


def source_block(sources):
    """An SAnimationData block of (bytes, element size) sources: count, (element count,
    self-relative offset) pairs, then the source bytes, each padded to 4 bytes."""
    block = bytearray(struct.pack("<I", len(sources)) + bytes(8 * len(sources)))
    for i, (source, size) in enumerate(sources):
        word = 4 + 8 * i
        struct.pack_into("<Ii", block, word, len(source) // size, len(block) - (word + 4))
        block += source + bytes(-len(source) % 4)
    return bytes(block)


def write_library(w, root, compiler, quantize=None, segment_ms=None, stream=False):
    """Writes the animation records, clips, events and segments of compiler's document into
    the root record at root."""
    channels, clips, events = collect(compiler)
    if quantize:
        for channel in channels:
            if channel.channel_type <= 13:
                channel.quantize(quantize)
    first = w.library(root + 0x24, channels, 32)
    for i, channel in enumerate(channels):
        write_animation(w, first + 32 * i, channel, 2 * i)
    if clips:
        start, end = min(c[1] for c in clips), max(c[2] for c in clips)
        write_segments(w, root, channels, segment_ranges(start, end, segment_ms), stream)
    clip_records = w.library(root + 0x34, clips, 12)
    for i, (name, start, end) in enumerate(clips):
        w.string_pointer(clip_records + 12 * i, name)
        w.s32(clip_records + 12 * i + 4, start, end)
    if events:
        write_events(w, root, events)
    return channels


def write_animation(w, record, channel, first_source):
    w.string_pointer(record, channel.record_id)
    sampler = w.library(record + 4, [0], 28)
    w.u32(sampler, 0 if channel.step else 1, KEY_TIME_MS, 0, first_source,
          channel.value_kind(), channel.per_key, first_source + 1)
    record_channel = w.library(record + 0x0C, [0], 16)
    w.string_pointer(record_channel + 4, channel.target)
    w.u32(record_channel + 8, channel.channel_type)
    if channel.sub_type:
        w.u32(record_channel + 0x0C, channel.sub_type)
    if channel.parameter is not None:
        w.string_pointer(record_channel + 0x0C, channel.parameter)
        if channel.per_key == 1:
            target = w.alloc(12)
            w.u32(target, 1, 1)
            w.point(record + 0x18, target)
    if channel.quantization is not None:
        storage, _, scales, offsets, _ = channel.quantization
        record_q = w.alloc(12 + 8 * channel.per_key)
        w.u32(record_q, storage)
        w.f32(record_q + 12, *scales, *offsets)
        w.point(record_q + 4, record_q + 12)
        w.point(record_q + 8, record_q + 12 + 4 * channel.per_key)
        w.point(record + 0x1C, record_q)


def write_segments(w, root, channels, ranges, stream):
    """The segment list: the first segment in the file, the others in the file or streamed."""
    holder = w.alloc(8)
    w.point(root + 0x30, holder)
    segments = w.library(holder, ranges, 24)
    for i, (start, end) in enumerate(ranges):
        sources = []
        for channel in channels:
            times, values = channel.sources(start, end)
            sources += [(times, 4), (values, channel.value_format()[1])]
        block = source_block(sources)
        record = segments + 24 * i
        if stream and i > 0:
            w.s32(record, start, end, 0, 0, len(block))
            w.trailing_offset(record + 12, w.trail(block))
        else:
            placed = w.alloc(len(block))
            w.main[placed:placed + len(block)] = block
            w.s32(record, start, end, 1, 0, 0)
            w.point(record + 20, placed)


def write_events(w, root, events):
    """The events record: ms key times and one name list per key."""
    record = w.alloc(0x18)
    w.point(root + 0x2C, record)
    w.u32(record, KEY_TIME_MS, 0)
    times = w.alloc(4 * len(events))
    w.s32(times, *[t for t, _ in events])
    w.u32(record + 0x08, len(events))
    w.point(record + 0x0C, times)
    lists = w.library(record + 0x10, events, 8)
    for i, (_, names) in enumerate(events):
        w.u32(lists + 8 * i, len(names))
        array = w.alloc(4 * len(names))
        w.point(lists + 8 * i + 4, array)
        for j, name in enumerate(names):
            w.string_pointer(array + 4 * j, name)
