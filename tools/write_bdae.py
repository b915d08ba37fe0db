#!/usr/bin/env python3
"""Compiles a glTF 2.0 scene (.gltf with its .bin buffers, or .glb) into a binary scene file.

The output is the engine's .bdae format, not-quantized writing: a 60-byte header ("BRES"), the
relocation table of pointer locations, the main data of records and strings, and optionally a
section part holding vertex and index arrays. Written records: the root, images, one effect
and one material per glTF material (see bdae_materials.py; primitives without one share glTF's
default material, so instance material j is always primitive j's), geometries with their mesh
records (triangles without normals get flat ones),
cameras, lights (KHR_lights_punctual), the first visual scene with its nodes and their mesh,
camera and light instances (a camera node's extras "target" names the node it looks at; extras
"billboard" makes a billboard node, extras "user_properties" gives the node its key=value text),
and the animation library (see bdae_animations.py: node
and material channels, clips, events, quantised keys, segments kept in the file or streamed
from its trailing bytes). Skins and morph targets become skin and morph controllers, which the
nodes of skinned or morphed meshes instantiate, and a node's extras "modular_skin" a character
assembled from skinned modules (see bdae_skins.py). The document's extras "particles" add particle
emitters and forces, which nodes place through their extras (see bdae_particles.py).

Images inside the document (a buffer view or a data: URI) are written beside the output as
"<output name>-image-N.png" (or .jpg) and named so in their records. The whole document is
checked before anything is written (see bdae_validation.py).

With --external-meshes, the geometries and materials stay in another scene file compiled from
the same glTF: the file writes no images, materials or geometries of its own, and its geometry
instances and their materials name that file and the records' ids.

A file may depend on another scene file: with --dependency, every string the dependency already
holds is pointed at in that file instead of being written again. A dependency itself is written
with --as-dependency (address base 0x80000000).
"""

import argparse
import base64
import json
import math
import os
import struct
import sys
import urllib.parse

import bdae_animations
import bdae_effects
import bdae_materials
import bdae_meshes
import bdae_particles
import bdae_skins
import bdae_validation

HEADER_SIZE = 60
DEPENDENCY_BASE = 0x80000000
VERSION = "0,0,0,777"
ROOT_SIZE = 0xC0

COMPONENT_FORMATS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
TYPE_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
VALUE_U8 = 1
# Instance kinds of node records.
INSTANCE_CAMERA, INSTANCE_GEOMETRY, INSTANCE_LIGHT = 1, 3, 4
# KHR_lights_punctual type -> scene-file light kind.
LIGHT_KINDS = {"point": 1, "spot": 2, "directional": 3}
LIGHTS_EXTENSION = "KHR_lights_punctual"
IMAGE_EXTENSIONS = {"image/png": ".png", "image/jpeg": ".jpg"}
DEFAULT_MATERIAL = "default-material"
SAMPLER_STATES = ("magFilter", "minFilter", "wrapS", "wrapT")


CompileError = bdae_animations.CompileError


# ---- Reading glTF ----

def load_gltf(path):
    """Returns (document, list of buffer bytes) for a .gltf or .glb file."""
    with open(path, "rb") as handle:
        raw = handle.read()
    glb_chunk = None
    if raw[:4] == b"glTF":
        if len(raw) < 20:
            raise CompileError("truncated GLB header")
        _, version, length = struct.unpack_from("<4sII", raw)
        if version != 2 or length > len(raw):
            raise CompileError("unsupported or truncated GLB")
        offset, document = 12, None
        while offset + 8 <= length:
            size, kind = struct.unpack_from("<II", raw, offset)
            chunk = raw[offset + 8:offset + 8 + size]
            if len(chunk) != size:
                raise CompileError("truncated GLB chunk")
            if kind == 0x4E4F534A:
                document = parse_json(chunk)
            elif kind == 0x004E4942 and glb_chunk is None:
                glb_chunk = chunk
            offset += 8 + ((size + 3) & ~3)
        if document is None:
            raise CompileError("GLB without a JSON chunk")
    else:
        document = parse_json(raw)
    if not isinstance(document, dict) or not isinstance(document.get("asset"), dict) or \
            str(document["asset"].get("version", "")).split(".")[0] != "2":
        raise CompileError("only glTF 2.0 is read")
    folder = os.path.dirname(os.path.abspath(path))
    buffers = []
    for index, buffer in enumerate(bdae_validation.objects(document, "buffers")):
        uri = buffer.get("uri")
        if uri is None:
            if glb_chunk is None:
                raise CompileError("buffer %d has no data" % index)
            data = glb_chunk
        elif not isinstance(uri, str):
            raise CompileError("buffer %d: its uri is not text" % index)
        elif uri.startswith("data:"):
            data = data_uri(uri, "buffer %d" % index)
        else:
            with open(os.path.join(folder, uri), "rb") as handle:
                data = handle.read()
        buffers.append(data)
    bdae_validation.check_document(document, buffers)
    return document, buffers


def parse_json(raw):
    try:
        return json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError, RecursionError) as error:
        raise CompileError("not glTF: %s" % error)


def data_uri(uri, where):
    """The bytes of a base64 data: URI."""
    head, _, body = uri.partition(",")
    if not head.endswith(";base64"):
        raise CompileError("%s: only base64 data URIs are read" % where)
    try:
        return base64.b64decode(body, validate=True)
    except ValueError as error:
        raise CompileError("%s: broken base64 data: %s" % (where, error))


def read_accessor(document, buffers, index):
    """Returns the accessor's elements as a list of tuples."""
    accessors = document.get("accessors", [])
    if not 0 <= index < len(accessors):
        raise CompileError("accessor %d does not exist" % index)
    accessor = accessors[index]
    fmt = COMPONENT_FORMATS.get(accessor.get("componentType"))
    components = TYPE_COMPONENTS.get(accessor.get("type"))
    if fmt is None or components is None:
        raise CompileError("accessor %d has an unknown layout" % index)
    count = accessor.get("count", 0)
    if "bufferView" not in accessor:
        return [tuple([0] * components)] * count
    view = document["bufferViews"][accessor["bufferView"]]
    data = buffers[view["buffer"]]
    item = struct.calcsize("<" + fmt) * components
    stride = view.get("byteStride") or item
    start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
    end = start + (stride * (count - 1) + item if count else 0)
    if end > view.get("byteOffset", 0) + view["byteLength"] or end > len(data):
        raise CompileError("accessor %d runs past its buffer" % index)
    values = [struct.unpack_from("<%d%s" % (components, fmt), data, start + i * stride)
              for i in range(count)]
    if accessor.get("normalized") and fmt != "f":
        scale = float((1 << (8 * struct.calcsize(fmt) - (0 if fmt.isupper() else 1))) - 1)
        values = [tuple(max(v / scale, -1.0) for v in value) for value in values]
    return values


# ---- Writing the image ----

class Ref:
    """Where a pointer word points: main data, a section, or a stored dependency address."""

    def __init__(self, kind, offset, section=0):
        self.kind, self.offset, self.section = kind, offset, section


class ImageWriter:
    """Lays out records in main data and sections, then writes the stored file."""

    def __init__(self, base, dependency_strings, use_sections):
        self.base = base
        self.main = bytearray()
        self.sections = []
        self.pointers = []  # (location Ref, target Ref)
        self.strings = {}
        self.dependency_strings = dependency_strings
        self.use_sections = use_sections
        self.trailing = bytearray()
        self.trailing_words = []  # (main offset, offset in the trailing bytes)

    def alloc(self, size):
        offset = len(self.main)
        self.main += bytes((size + 3) & ~3)
        return offset

    def u32(self, offset, *values):
        struct.pack_into("<%dI" % len(values), self.main, offset, *values)

    def s32(self, offset, *values):
        struct.pack_into("<%di" % len(values), self.main, offset, *values)

    def f32(self, offset, *values):
        struct.pack_into("<%df" % len(values), self.main, offset, *values)

    def pointer(self, offset, target):
        if target is not None:
            self.pointers.append((Ref("main", offset), target))

    def point(self, offset, target):
        """A pointer at offset to offset target of main data."""
        self.pointers.append((Ref("main", offset), Ref("main", target)))

    def trail(self, data):
        """Appends data to the trailing bytes; returns its offset among them."""
        offset = len(self.trailing)
        self.trailing += data
        return offset

    def trailing_offset(self, offset, trailing):
        """A word at offset holding the file offset of the trailing bytes at trailing."""
        self.trailing_words.append((offset, trailing))

    def string(self, text):
        if text is None:
            return None
        if text in self.dependency_strings:
            return Ref("dep", self.dependency_strings[text])
        if text not in self.strings:
            encoded = text.encode("utf-8") + b"\0"
            offset = self.alloc(len(encoded))
            self.main[offset:offset + len(encoded)] = encoded
            self.strings[text] = Ref("main", offset)
        return self.strings[text]

    def string_pointer(self, offset, text):
        self.pointer(offset, self.string(text))

    def array(self, data):
        """Places bulk bytes in main data, or in a section of their own."""
        if not self.use_sections:
            offset = self.alloc(len(data))
            self.main[offset:offset + len(data)] = data
            return Ref("main", offset)
        self.sections.append(bytes(data) + bytes(-len(data) % 4))
        return Ref("section", 0, len(self.sections) - 1)

    def library(self, offset, items, size):
        """Writes {count, pointer} at offset for items records of size bytes; returns the
        offset of the first record."""
        if not items:
            return None
        first = self.alloc(size * len(items))
        self.u32(offset, len(items))
        self.pointer(offset + 4, Ref("main", first))
        return first

    def build(self, root, dependency_name, one_block_per_section):
        if dependency_name is not None and self.base == 0:
            encoded = dependency_name.encode("utf-8") + b"\0"
            if len(encoded) > 256:
                raise CompileError("dependency name is longer than 255 bytes")
            dependency_block = self.alloc(4 + len(encoded))
            self.u32(dependency_block, len(encoded))
            self.main[dependency_block + 4:dependency_block + 4 + len(encoded)] = encoded
        else:
            dependency_block = None
        count = 2 + len(self.pointers)
        main_start = HEADER_SIZE + 4 * count
        section_start = main_start + len(self.main)
        table_size = 8 * len(self.sections)
        starts, position = [], section_start + table_size
        for data in self.sections:
            starts.append(position)
            position += len(data)
        section_part = (position - section_start) if self.sections else 0
        trailing_start = section_start + section_part
        stored_size = trailing_start + len(self.trailing)

        def file_offset(ref):
            if ref.kind == "main":
                return main_start + ref.offset
            if ref.kind == "section":
                return starts[ref.section] + ref.offset
            return HEADER_SIZE + ref.offset if ref.kind == "header" else None

        def address(ref):
            if ref.kind == "dep":
                return ref.offset
            return (self.base + file_offset(ref)) & 0xFFFFFFFF

        body = bytearray(self.main)
        for location, target in self.pointers:
            struct.pack_into("<I", body, location.offset, address(target))
        for location, trailing in self.trailing_words:
            struct.pack_into("<I", body, location, trailing_start + trailing)
        header = bytearray(HEADER_SIZE)
        struct.pack_into("<4sHH13I", header, 0, b"BRES", 1, 0, HEADER_SIZE,
                         stored_size, count, self.base, HEADER_SIZE, 0,
                         address(root),
                         0 if dependency_block is None else main_start + dependency_block,
                         0, section_part, len(self.sections),
                         1 if one_block_per_section else 0, len(self.trailing))
        table = [self.base + 0x18, self.base + 0x20]
        table += [address(location) for location, _ in self.pointers]
        out = header + struct.pack("<%dI" % count, *table) + body
        if self.sections:
            for start, data in zip(starts, self.sections):
                out += struct.pack("<II", len(data), start)
            for data in self.sections:
                out += data
        out += self.trailing
        assert len(out) == stored_size
        return bytes(out)


def dependency_strings(path):
    """Stored addresses of the strings a compiled dependency file holds, by text."""
    with open(path, "rb") as handle:
        data = handle.read()
    if len(data) < HEADER_SIZE or data[:4] != b"BRES":
        raise CompileError("%s is not a scene file" % path)
    stored, count, base = struct.unpack_from("<III", data, 0x0C)
    section_part, trailing = struct.unpack_from("<I", data, 0x2C)[0], struct.unpack_from(
        "<I", data, 0x38)[0]
    if base != DEPENDENCY_BASE:
        raise CompileError("%s was not written as a dependency" % path)
    start, end = HEADER_SIZE + 4 * count, stored - section_part - trailing
    # Every string is the target of a listed word; targets that hold printable text ending in
    # a zero inside the main data are taken as strings.
    found = {}
    for entry in struct.unpack_from("<%dI" % count, data, HEADER_SIZE)[1:]:
        location = entry - base
        if not start <= location <= end - 4:
            continue
        target = struct.unpack_from("<I", data, location)[0] - base
        zero = data.find(b"\0", target, end) if start <= target < end else -1
        if zero <= target:
            continue
        try:
            text = data[target:zero].decode("utf-8")
        except UnicodeDecodeError:
            continue
        if text.isprintable():
            found.setdefault(text, base + target)
    return found


# ---- Scene records ----

def matrix_to_trs(matrix):
    """Translation, rotation quaternion (x, y, z, w) and scale of a column-major matrix."""
    m = [[matrix[c * 4 + r] for c in range(4)] for r in range(4)]
    translation = (m[0][3], m[1][3], m[2][3])
    scale = [math.sqrt(sum(m[r][c] ** 2 for r in range(3))) for c in range(3)]
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
           - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    if det < 0:
        scale[0] = -scale[0]
    r = [[m[i][j] / scale[j] if scale[j] else 0.0 for j in range(3)] for i in range(3)]
    trace = r[0][0] + r[1][1] + r[2][2]
    if trace > 0:
        s = math.sqrt(trace + 1.0) * 2
        q = ((r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4)
    elif r[0][0] > r[1][1] and r[0][0] > r[2][2]:
        s = math.sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2
        q = (s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s)
    elif r[1][1] > r[2][2]:
        s = math.sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2
        q = ((r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s)
    else:
        s = math.sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2
        q = ((r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s)
    return translation, q, tuple(scale)


class SceneCompiler:
    """Turns one glTF document into the records of a scene file."""

    def __init__(self, document, buffers, writer, animation_options=None, mesh_options=None,
                 external=None, image_stem="scene"):
        self.doc, self.buffers, self.w = document, buffers, writer
        self.image_stem, self.embedded = image_stem, {}
        self.external = external
        self.animation_options = animation_options or {}
        self.mesh_options = mesh_options or {}
        self.node_ids = [self.name_of("nodes", i, "node") for i in range(len(document.get("nodes", [])))]
        self.mesh_ids = [self.name_of("meshes", i, "mesh") + "-mesh"
                         for i in range(len(document.get("meshes", [])))]
        self.camera_ids = [self.name_of("cameras", i, "camera") + "-camera"
                           for i in range(len(document.get("cameras", [])))]
        self.camera_first = None
        self.lights = document.get("extensions", {}).get(LIGHTS_EXTENSION, {}).get("lights", [])
        self.light_ids = [(light.get("name") or "light-%d" % i) + "-light"
                          for i, light in enumerate(self.lights)]
        self.controllers = bdae_skins.Controllers(self)
        self.particles = bdae_particles.Particles(self)

    def name_of(self, kind, index, fallback):
        name = self.doc[kind][index].get("name")
        return name if name else "%s-%d" % (fallback, index)

    def compile(self):
        w = self.w
        root = w.alloc(ROOT_SIZE)
        w.string_pointer(root, VERSION)
        w.u32(root + 0x0C, 1)  # glTF is Y up
        if self.mesh_options.get("on_demand"):
            w.u32(root + 0x64, 1)
        if self.external is None:
            self.report_samplers()
            self.images(root)
            self.materials(root)
            self.geometries(root)
        elif self.controllers.skins or self.controllers.morphs:
            raise CompileError("skinned or morphed meshes cannot name external geometries")
        self.controllers.write(root)
        self.cameras(root)
        self.light_records(root)
        self.particles.write(root)
        scene_id = self.visual_scene(root)
        bdae_animations.write_library(w, root, self, **self.animation_options)
        if scene_id is not None:
            entry = w.library(root + 0xB8, [scene_id], 8)
            instance = w.alloc(0x18)
            w.u32(entry, 6)
            w.pointer(entry + 4, Ref("main", instance))
            w.string_pointer(instance + 4, "#" + scene_id)
        return Ref("main", root)

    def images(self, root):
        """Image records naming their files: an external image by its URI, an embedded one
        (a data: URI or a buffer view) by the file it is written to beside the scene file."""
        images = self.doc.get("images", [])
        first = self.w.library(root + 0x4C, images, 20)
        for i, image in enumerate(images):
            record = first + 20 * i
            self.w.string_pointer(record, self.name_of("images", i, "image"))
            uri = image.get("uri", "")
            if "bufferView" in image or uri.startswith("data:"):
                uri = self.embedded_image(i, image)
            else:
                uri = urllib.parse.unquote(uri)
            self.w.string_pointer(record + 8, uri)

    def report_samplers(self):
        """Scene files keep no sampler states: a texture whose sampler sets any is named on
        stderr, once, since the engine's filters and wraps apply instead."""
        samplers = self.doc.get("samplers", [])
        for t, texture in enumerate(self.doc.get("textures", [])):
            settings = samplers[texture["sampler"]] if "sampler" in texture else {}
            kept = {key: settings[key] for key in SAMPLER_STATES if key in settings}
            if kept:
                print("texture %d: sampler states %s are not stored; the engine's own apply"
                      % (t, json.dumps(kept, sort_keys=True)), file=sys.stderr)

    def embedded_image(self, index, image):
        """The file name of embedded image index, its bytes kept in self.embedded."""
        where = "image %d" % index
        if "bufferView" in image:
            view = self.doc["bufferViews"][image["bufferView"]]
            start = view.get("byteOffset", 0)
            data = self.buffers[view["buffer"]][start:start + view["byteLength"]]
            mime = image.get("mimeType")
        else:
            mime = image["uri"][len("data:"):].split(";", 1)[0].split(",", 1)[0]
            data = data_uri(image["uri"], where)
        if mime not in IMAGE_EXTENSIONS:
            raise CompileError("%s: embedded images of type %r are not read" % (where, mime))
        name = "%s-image-%d%s" % (self.image_stem, index, IMAGE_EXTENSIONS[mime])
        self.embedded[name] = bytes(data)
        return name

    def materials(self, root):
        ids = [self.name_of("materials", i, "material")
               for i in range(len(self.doc.get("materials", [])))]
        bdae_materials.write_library(self.w, root, self.doc, ids)

    def cameras(self, root):
        """Perspective cameras keep a horizontal field of view in degrees, orthographic ones
        their horizontal magnification; the target comes from the node (see nodes)."""
        cameras = self.doc.get("cameras", [])
        first = self.camera_first = self.w.library(root + 0x3C, cameras, 28)
        for i, camera in enumerate(cameras):
            record = first + 28 * i
            self.w.string_pointer(record, self.camera_ids[i])
            if camera.get("type") == "orthographic":
                settings = camera.get("orthographic", {})
                xmag, ymag = settings.get("xmag", 1.0), settings.get("ymag", 1.0)
                if ymag == 0:
                    raise CompileError("camera %d: zero ymag" % i)
                self.w.u32(record + 4, 1)
                self.w.f32(record + 8, xmag, xmag / ymag)
            elif camera.get("type") == "perspective":
                settings = camera.get("perspective", {})
                aspect = settings.get("aspectRatio", 1.0)
                xfov = 2 * math.atan(math.tan(settings.get("yfov", 0.8) / 2) * aspect)
                self.w.f32(record + 8, math.degrees(xfov), aspect)
            else:
                raise CompileError("camera %d: unknown type" % i)
            self.w.f32(record + 16, settings.get("znear", 0.1), settings.get("zfar", 1000.0))

    def light_records(self, root):
        """Colour bytes and intensity; attenuation constant 1, outer cone angle in degrees."""
        first = self.w.library(root + 0x44, self.lights, 24)
        for i, light in enumerate(self.lights):
            if light.get("type") not in LIGHT_KINDS:
                raise CompileError("light %d: unknown type" % i)
            record = first + 24 * i
            self.w.string_pointer(record, self.light_ids[i])
            self.w.u32(record + 8, LIGHT_KINDS[light["type"]])
            colour = [round(max(0.0, min(1.0, c)) * 255) for c in light.get("color", [1, 1, 1])]
            struct.pack_into("<4Bf", self.w.main, record + 12, *colour, 255,
                             light.get("intensity", 1.0))
            outer = math.degrees(light.get("spot", {}).get("outerConeAngle", math.pi / 4))
            self.w.pointer(record + 20,
                           self.w.array(struct.pack("<5f", 1.0, 0.0, 0.0, outer, 0.0)))

    def geometries(self, root):
        targets = self.controllers.target_geometries()
        meshes = self.doc.get("meshes", []) + [mesh for _, mesh in targets]
        ids = self.mesh_ids + [target_id for target_id, _ in targets]
        first = self.w.library(root + 0x68, meshes, 16)
        for i, mesh in enumerate(meshes):
            record = first + 16 * i
            self.w.string_pointer(record, ids[i])
            mesh_record = self.w.alloc(0x2C)
            self.w.pointer(record + 0x0C, Ref("main", mesh_record))
            self.mesh(mesh_record, mesh, i if i < len(self.mesh_ids) else None)

    def mesh(self, record, mesh, index=None):
        """A mesh record; the document's own meshes (index set) get normals when they have
        none: flat, unless skins or morph targets index their vertices."""
        normals = None
        if index is not None:
            shared = index in self.controllers.morphs or any(
                key[0] == index for key in self.controllers.skins)
            normals = "smooth" if shared else "flat"
        groups, lows, highs = bdae_meshes.read_groups(self.accessor, mesh, normals)
        bdae_meshes.write_mesh(self.w, record, groups, lows, highs, **self.mesh_options)

    def visual_scene(self, root):
        scenes = self.doc.get("scenes", [])
        if not scenes:
            return None
        index = self.doc.get("scene", 0)
        scene = scenes[index]
        scene_id = scene.get("name") or "visual_scene-%d" % index
        record = self.w.library(root + 0x98, [scene], 16)
        self.w.string_pointer(record, scene_id)
        self.w.string_pointer(record + 4, scene_id)
        self.nodes(record + 8, scene.get("nodes", []), set())
        return scene_id

    def nodes(self, library, indices, ancestors):
        first = self.w.library(library, indices, 80)
        for slot, index in enumerate(indices):
            if index in ancestors:
                raise CompileError("node %d is its own ancestor" % index)
            node = self.doc["nodes"][index]
            record = first + 80 * slot
            w = self.w
            w.string_pointer(record, self.node_ids[index])
            w.string_pointer(record + 4, node.get("name") or self.node_ids[index])
            w.string_pointer(record + 8, self.controllers.scope_id(index))
            if "matrix" in node:
                translation, rotation, scale = matrix_to_trs(node["matrix"])
            else:
                translation = node.get("translation", [0.0, 0.0, 0.0])
                rotation = node.get("rotation", [0.0, 0.0, 0.0, 1.0])
                scale = node.get("scale", [1.0, 1.0, 1.0])
            w.f32(record + 0x0C, *translation, *bdae_animations.engine_rotation(rotation),
                  *scale)
            w.u32(record + 0x34, 1)
            self.nodes(record + 0x38, node.get("children", []), ancestors | {index})
            self.instances(record + 0x40, node)
            self.user_properties(record + 0x48, node)
            self.billboard(record + 0x4C, node)

    def user_properties(self, offset, node):
        """A node's extras "user_properties" (text of key=value lines) become its user-property
        record: a pointer to the text's pointer."""
        text = node.get("extras", {}).get("user_properties")
        if text is None:
            return
        if not isinstance(text, str):
            raise CompileError("user_properties must be a text")
        slot = self.w.alloc(4)
        self.w.string_pointer(slot, text)
        self.w.point(offset, slot)

    def billboard(self, offset, node):
        """A node's extras "billboard" ({"one_axis", "along_view": booleans, "facing", "up":
        axes}) become its billboard settings: it turns its facing axis toward the camera, about
        its up axis only when one_axis."""
        settings = node.get("extras", {}).get("billboard")
        if settings is None:
            return
        facing, up = settings.get("facing", [0.0, 0.0, 1.0]), settings.get("up", [0.0, 1.0, 0.0])
        if len(facing) != 3 or len(up) != 3:
            raise CompileError("billboard axes need three components")
        record = self.w.alloc(32)
        self.w.u32(record, 2 if settings.get("one_axis") else 0,
                   2 if settings.get("along_view") else 0)
        self.w.f32(record + 8, *facing, *up)
        self.w.point(offset, record)

    def instances(self, library, node):
        """The node's mesh, camera, light, modular skin and particle instances, in that
        order."""
        entries = []
        if "mesh" in node:
            entries.append(self.controllers.instance(node) or
                           (INSTANCE_GEOMETRY, "#" + self.mesh_ids[node["mesh"]]))
        if "camera" in node:
            entries.append((INSTANCE_CAMERA, "#" + self.camera_ids[node["camera"]]))
        light = node.get("extensions", {}).get(LIGHTS_EXTENSION, {}).get("light")
        if light is not None:
            entries.append((INSTANCE_LIGHT, "#" + self.light_ids[light]))
        modular = self.controllers.modular_instance(node)
        if modular is not None:
            entries.append((bdae_skins.INSTANCE_MODULAR_SKIN, modular))
        entries += self.particles.instances(node)
        first = self.w.library(library, entries, 8)
        for slot, (kind, url) in enumerate(entries):
            self.w.u32(first + 8 * slot, kind)
            if kind in (bdae_skins.INSTANCE_MODULAR_SKIN, *bdae_particles.INSTANCE_KINDS):
                self.w.point(first + 8 * slot + 4, url)
                continue
            instance = self.w.alloc(0x18)
            self.w.pointer(first + 8 * slot + 4, Ref("main", instance))
            self.w.string_pointer(instance + 4, url)
            if kind == INSTANCE_GEOMETRY and self.external is not None:
                self.w.string_pointer(instance, self.external)
            if kind in (INSTANCE_GEOMETRY, bdae_skins.INSTANCE_CONTROLLER):
                self.instance_materials(instance, node["mesh"])
        target = node.get("extras", {}).get("target")
        if "camera" in node and target is not None:
            targets = [i for i in range(len(self.node_ids)) if self.node_ids[i] == target]
            if not targets:
                raise CompileError("camera target %s is no node" % target)
            self.w.string_pointer(self.camera_first + 28 * node["camera"] + 24, "#" + target)

    def instance_materials(self, instance, mesh_index):
        w = self.w
        primitives = self.doc["meshes"][mesh_index].get("primitives", [])
        first = w.library(instance + 0x0C, primitives, 60)
        for i, primitive in enumerate(primitives):
            material_id = self.name_of("materials", primitive["material"], "material")
            if self.external is not None:
                w.string_pointer(first + 60 * i, self.external)
            w.string_pointer(first + 60 * i + 4, "#" + material_id)
            w.u32(first + 60 * i + 8, primitive["material"])

    def accessor(self, index):
        return read_accessor(self.doc, self.buffers, index)


def give_every_primitive_a_material(document):
    """Primitives without a material get glTF's default one, appended to the materials, so
    that instance material j stays the material of primitive j."""
    bare = [primitive for mesh in document.get("meshes", [])
            for primitive in mesh.get("primitives", []) if "material" not in primitive]
    if bare:
        document.setdefault("materials", []).append({"name": DEFAULT_MATERIAL})
        for primitive in bare:
            primitive["material"] = len(document["materials"]) - 1


def compile_scene(source, dependency=None, dependency_name=None, as_dependency=False,
                  sections=None, mesh_options=None, external=None, images=None,
                  image_stem="scene", **animation_options):
    """Returns the bytes of the scene file compiled from the glTF file source; the animation
    options (quantize, segment_ms, stream) go to bdae_animations.write_library, the mesh
    options (interleaved, on_demand) to bdae_meshes.write_mesh. Embedded images are named
    image_stem-image-N.png (or .jpg) and, when images is a dict, put into it by name."""
    document, buffers = load_gltf(source)
    give_every_primitive_a_material(document)
    strings = dependency_strings(dependency) if dependency else {}
    writer = ImageWriter(DEPENDENCY_BASE if as_dependency else 0, strings, sections is not None)
    compiler = SceneCompiler(document, buffers, writer, animation_options, mesh_options,
                             external, image_stem)
    root = compiler.compile()
    if images is not None:
        images.update(compiler.embedded)
    name = None
    if dependency and not as_dependency:
        name = dependency_name or dependency
    return writer.build(root, name, sections == "separate")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", help="the .gltf or .glb scene")
    parser.add_argument("output", help="the .bdae file to write")
    parser.add_argument("--dependency", help="a compiled dependency file whose strings to share")
    parser.add_argument("--dependency-name",
                        help="the name the engine loads the dependency by (default: as given)")
    parser.add_argument("--as-dependency", action="store_true",
                        help="write a dependency file (address base 0x80000000)")
    parser.add_argument("--sections", choices=("shared", "separate"),
                        help="put vertex and index arrays into sections, read into one shared "
                             "block or one block each")
    parser.add_argument("--quantize", choices=sorted(bdae_animations.QUANTIZATIONS),
                        help="store node animation keys as signed 8- or 16-bit integers")
    parser.add_argument("--segment-ms", type=int,
                        help="split animation keys into segments of this many milliseconds")
    parser.add_argument("--stream", action="store_true",
                        help="keep every segment after the first in the trailing bytes, read "
                             "on demand")
    parser.add_argument("--interleaved", action="store_true",
                        help="keep each mesh's vertices in one interleaved block")
    parser.add_argument("--on-demand", action="store_true",
                        help="keep index arrays and interleaved vertex blocks in the trailing "
                             "bytes, read while the engine builds the meshes")
    parser.add_argument("--external-meshes", metavar="FILE",
                        help="name the scene file FILE (compiled from the same glTF) for every "
                             "geometry and material instead of writing them")
    args = parser.parse_args(argv)
    if args.segment_ms is not None and args.segment_ms < 1:
        print("--segment-ms must be positive", file=sys.stderr)
        return 1
    images = {}
    try:
        data = compile_scene(args.source, args.dependency, args.dependency_name,
                             args.as_dependency, args.sections, quantize=args.quantize,
                             segment_ms=args.segment_ms, stream=args.stream,
                             mesh_options={"interleaved": args.interleaved,
                                           "on_demand": args.on_demand},
                             external=args.external_meshes, images=images,
                             image_stem=os.path.splitext(os.path.basename(args.output))[0])
    except (CompileError, bdae_effects.EffectError, OSError) as error:
        print("%s: %s" % (args.source, error), file=sys.stderr)
        return 1
    folder = os.path.dirname(os.path.abspath(args.output))
    try:
        for name, image in images.items():
            with open(os.path.join(folder, name), "wb") as handle:
                handle.write(image)
        with open(args.output, "wb") as handle:
            handle.write(data)
    except OSError as error:
        print("%s: %s" % (args.output, error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
