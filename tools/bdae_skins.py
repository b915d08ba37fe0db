"""Skin and morph controllers of a .bdae scene file, compiled from glTF 2.0 skins and morph
targets.

Used by write_bdae.py. Every mesh with morph targets gets a morph controller ("<mesh>-morph",
relative method, the mesh's default weights) over one target geometry per target
("<mesh>-target-<k>", the target's position and normal displacements over the base's
indices). Every (mesh, skin) pair a node uses gets a skin controller ("<mesh>-<skin>-skin")
whose source is the mesh's geometry, or its morph controller when the mesh has targets: the
joints' scope ids (the joint nodes' ids), their inverse bind matrices, the bind shape matrix
(the skin's extras "bind_shape_matrix", 16 numbers column-major, identity without it) and one influence record per vertex: four joint bytes, then N weights (N = the most
influences any vertex has, at most 4), heaviest first and normalised to sum 1. A vertex with
more than four influences keeps its four heaviest (a warning on stderr); a joint index past the
skin's joints or a vertex whose weights sum to 0 is refused. With on-demand mesh data the
influence records lie in the trailing bytes (see bdae_meshes.py). The node of a skinned or
morphed mesh instantiates its controller instead of the geometry.

A node whose extras hold "modular_skin" is a character assembled from modules:

    {"skin": 0, "additional_slots": 1,
     "categories": [{"name": "torso", "modules": [1, 2], "default": 0}]}

Each module is a mesh skinned by that skin (a skin controller as above); a category lists the
meshes it chooses from and the position of its default module (none when absent); additional
slots start empty. The node gets a modular skin instance listing every category's modules as
controller instances.
"""

import struct
import sys

import bdae_animations
import bdae_meshes

CompileError = bdae_animations.CompileError

CONTROLLER_SIZE = 12
SKIN_SIZE = 0x9C
MORPH_SIZE = 0x20
KIND_SKIN, KIND_MORPH = 0, 1
INSTANCE_CONTROLLER = 2
INSTANCE_MODULAR_SKIN = 13
MODULAR_KEY = "modular_skin"
CATEGORY_SIZE = 16
MODULE_SIZE = 8
INSTANCE_SIZE = 0x18
MAX_INFLUENCES = 4
METHOD_RELATIVE = 1
IDENTITY = (1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0)


def influences(joints, weights, joint_count, where):
    """The (joint, weight) pairs of one vertex, heaviest first, normalised; at most four."""
    pairs = [(int(j), float(w)) for j, w in zip(joints, weights) if w > 0.0]
    for joint, _ in pairs:
        if not 0 <= joint < joint_count:
            raise CompileError("%s: joint %d is not one of the skin's %d joints"
                               % (where, joint, joint_count))
    if len(pairs) > MAX_INFLUENCES:
        print("%s: %d influences, the %d heaviest kept" % (where, len(pairs), MAX_INFLUENCES),
              file=sys.stderr)
    pairs = sorted(pairs, key=lambda pair: -pair[1])[:MAX_INFLUENCES]
    total = sum(weight for _, weight in pairs)
    if total <= 0.0:
        raise CompileError("%s: the weights sum to 0" % where)
    return [(joint, weight / total) for joint, weight in pairs]


def bind_shape(skin, skin_index):
    """The skin's bind shape matrix: its extras "bind_shape_matrix", or the identity."""
    matrix = skin.get("extras", {}).get("bind_shape_matrix", IDENTITY)
    if (not isinstance(matrix, (list, tuple)) or len(matrix) != 16 or
            not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in matrix)):
        raise CompileError("skin %d: bind_shape_matrix needs 16 numbers" % skin_index)
    return [float(v) for v in matrix]


class Controllers:
    """The skin and morph controllers of one glTF document, planned before writing."""

    def __init__(self, compiler):
        self.compiler = compiler
        doc = compiler.doc
        meshes = doc.get("meshes", [])
        self.targets = {}  # mesh index -> target geometry ids
        self.morphs = {}  # mesh index -> morph controller id
        for i, mesh in enumerate(meshes):
            count = len(mesh.get("primitives", [{}])[0].get("targets", []))
            if count:
                name = compiler.name_of("meshes", i, "mesh")
                self.targets[i] = ["%s-target-%d" % (name, k) for k in range(count)]
                self.morphs[i] = name + "-morph"
        self.skins = {}  # (mesh index, skin index) -> skin controller id, in node order
        self.joints = set()
        skins = doc.get("skins", [])
        for node in doc.get("nodes", []):
            if "skin" in node and "mesh" in node:
                key = (node["mesh"], node["skin"])
                if not 0 <= key[1] < len(skins):
                    raise CompileError("skin %d does not exist" % key[1])
                self.skins.setdefault(key, "%s-%s-skin" % (
                    compiler.name_of("meshes", key[0], "mesh"),
                    compiler.name_of("skins", key[1], "skin")))
                self.joints.update(skins[key[1]].get("joints", []))
        for modular in self.modular_skins():
            skin = modular.get("skin")
            if not isinstance(skin, int) or not 0 <= skin < len(skins):
                raise CompileError("a modular skin names skin %r, which does not exist" % skin)
            for category in modular.get("categories", []):
                for mesh in category.get("modules", []):
                    if not isinstance(mesh, int) or not 0 <= mesh < len(meshes):
                        raise CompileError("modular category %r names mesh %r, which does not "
                                           "exist" % (category.get("name"), mesh))
                    self.skins.setdefault((mesh, skin), "%s-%s-skin" % (
                        compiler.name_of("meshes", mesh, "mesh"),
                        compiler.name_of("skins", skin, "skin")))
            self.joints.update(skins[skin].get("joints", []))

    def modular_skins(self):
        """The "modular_skin" extras of the document's nodes."""
        return [node["extras"][MODULAR_KEY] for node in self.compiler.doc.get("nodes", [])
                if MODULAR_KEY in node.get("extras", {})]

    # ---- Hooks of the scene compiler ----

    def target_geometries(self):
        """(id, glTF-shaped mesh) of every target geometry, after the meshes' own."""
        out = []
        for i, ids in self.targets.items():
            primitives = self.compiler.doc["meshes"][i]["primitives"]
            for k, target_id in enumerate(ids):
                shaped = []
                for primitive in primitives:
                    targets = primitive.get("targets", [])
                    if len(targets) != len(ids) or "POSITION" not in targets[k]:
                        raise CompileError("mesh %d: primitives disagree on morph targets" % i)
                    attributes = {name: targets[k][name] for name in ("POSITION", "NORMAL")
                                  if name in targets[k]}
                    shaped.append({"attributes": attributes, "mode": primitive.get("mode", 4),
                                   **({"indices": primitive["indices"]}
                                      if "indices" in primitive else {})})
                out.append((target_id, {"primitives": shaped}))
        return out

    def scope_id(self, node_index):
        """The scope id a joint node is found by: its id; None for other nodes."""
        return self.compiler.node_ids[node_index] if node_index in self.joints else None

    def instance(self, node):
        """(kind, url) of the controller a mesh node instantiates, or None for a geometry."""
        if "mesh" not in node:
            return None
        if "skin" in node:
            return INSTANCE_CONTROLLER, "#" + self.skins[(node["mesh"], node["skin"])]
        if node["mesh"] in self.morphs:
            return INSTANCE_CONTROLLER, "#" + self.morphs[node["mesh"]]
        return None

    def modular_instance(self, node):
        """The modular skin instance record of node (main data offset), or None."""
        modular = node.get("extras", {}).get(MODULAR_KEY)
        if modular is None:
            return None
        compiler, w = self.compiler, self.compiler.w
        record = w.alloc(12)
        categories = modular.get("categories", [])
        first = w.library(record, categories, CATEGORY_SIZE)
        w.u32(record + 8, modular.get("additional_slots", 0))
        for c, category in enumerate(categories):
            entry = first + CATEGORY_SIZE * c
            modules = category.get("modules", [])
            urls = ["#" + self.skins[(mesh, modular["skin"])] for mesh in modules]
            default = category.get("default")
            if default is not None and not (isinstance(default, int) and
                                            0 <= default < len(urls)):
                raise CompileError("modular category %r: default %r is not one of its modules"
                                   % (category.get("name"), default))
            if not category.get("name"):
                raise CompileError("a modular category has no name")
            w.string_pointer(entry, category["name"])
            if default is not None:
                w.string_pointer(entry + 4, urls[default])
            first_module = w.library(entry + 8, modules, MODULE_SIZE)
            for m, mesh in enumerate(modules):
                instance = w.alloc(INSTANCE_SIZE)
                w.point(first_module + MODULE_SIZE * m + 4, instance)
                w.string_pointer(instance + 4, urls[m])
                compiler.instance_materials(instance, mesh)
        return record

    def write(self, root):
        """The controller library at root + 0x70: morphs first, then skins."""
        w = self.compiler.w
        entries = [(KIND_MORPH, key) for key in self.morphs] + \
                  [(KIND_SKIN, key) for key in self.skins]
        first = w.library(root + 0x70, entries, CONTROLLER_SIZE)
        target_index = len(self.compiler.doc.get("meshes", []))
        for slot, (kind, key) in enumerate(entries):
            record = first + CONTROLLER_SIZE * slot
            w.u32(record, kind)
            if kind == KIND_MORPH:
                w.string_pointer(record + 4, self.morphs[key])
                data = self.morph(key, target_index)
                target_index += len(self.targets[key])
            else:
                w.string_pointer(record + 4, self.skins[key])
                data = self.skin(*key)
            w.point(record + 8, data)

    # ---- Records ----

    def morph(self, mesh_index, first_target):
        w = self.compiler.w
        count = len(self.targets[mesh_index])
        weights = list(self.compiler.doc["meshes"][mesh_index].get("weights", [0.0] * count))
        if len(weights) != count:
            raise CompileError("mesh %d: %d default weights for %d targets"
                               % (mesh_index, len(weights), count))
        record = w.alloc(MORPH_SIZE)
        w.string_pointer(record, "#" + self.compiler.mesh_ids[mesh_index])
        w.u32(record + 0x04, METHOD_RELATIVE)
        w.u32(record + 0x10, count)
        w.pointer(record + 0x14, w.array(struct.pack(
            "<%dI" % count, *range(first_target, first_target + count))))
        w.pointer(record + 0x1C, w.array(struct.pack("<%df" % count, *weights)))
        return record

    def skin(self, mesh_index, skin_index):
        compiler, w = self.compiler, self.compiler.w
        skin = compiler.doc["skins"][skin_index]
        joints = skin.get("joints", [])
        if not joints:
            raise CompileError("skin %d has no joints" % skin_index)
        if "inverseBindMatrices" in skin:
            matrices = compiler.accessor(skin["inverseBindMatrices"])
            if len(matrices) != len(joints) or any(len(m) != 16 for m in matrices):
                raise CompileError("skin %d: one 4x4 inverse bind matrix per joint expected"
                                   % skin_index)
        else:
            matrices = [IDENTITY] * len(joints)
        records, count = self.influence_records(mesh_index, skin_index, len(joints))
        record = w.alloc(SKIN_SIZE)
        flat = [float(v) for matrix in matrices for v in matrix]
        w.pointer(record + 0x04, w.array(struct.pack("<%df" % len(flat), *flat)))
        w.f32(record + 0x10, *bind_shape(skin, skin_index))
        source = self.morphs.get(mesh_index, compiler.mesh_ids[mesh_index])
        w.string_pointer(record + 0x70, "#" + source)
        w.u32(record + 0x74, len(joints))
        names = w.alloc(4 * len(joints))
        for j, node in enumerate(joints):
            if not 0 <= node < len(compiler.node_ids):
                raise CompileError("skin %d: joint node %d does not exist" % (skin_index, node))
            w.string_pointer(names + 4 * j, compiler.node_ids[node])
        w.point(record + 0x78, names)
        bdae_meshes.bulk(w, record + 0x80, records, compiler.mesh_options.get("on_demand"))
        struct.pack_into("<B", w.main, record + 0x98, count)
        return record

    def influence_records(self, mesh_index, skin_index, joint_count):
        """The packed influence records of the mesh's vertices and N."""
        primitives = self.compiler.doc["meshes"][mesh_index].get("primitives", [])
        keys = [tuple((p.get("attributes", {}).get(name)) for name in
                      ("POSITION", "JOINTS_0", "WEIGHTS_0", "JOINTS_1", "WEIGHTS_1"))
                for p in primitives]
        if not keys or len(set(keys)) != 1 or keys[0][1] is None or keys[0][2] is None:
            raise CompileError("mesh %d: a skinned mesh needs JOINTS_0 and WEIGHTS_0, shared by "
                               "all its primitives" % mesh_index)
        _, joints0, weights0, joints1, weights1 = keys[0]
        joints = self.compiler.accessor(joints0)
        weights = self.compiler.accessor(weights0)
        if joints1 is not None and weights1 is not None:
            more_joints, more_weights = (self.compiler.accessor(joints1),
                                         self.compiler.accessor(weights1))
            joints = [a + b for a, b in zip(joints, more_joints)]
            weights = [a + b for a, b in zip(weights, more_weights)]
        if len(joints) != len(weights):
            raise CompileError("mesh %d: joint and weight counts differ" % mesh_index)
        vertices = [influences(j, w, joint_count, "mesh %d vertex %d" % (mesh_index, v))
                    for v, (j, w) in enumerate(zip(joints, weights))]
        count = max(len(pairs) for pairs in vertices) if vertices else 1
        out = bytearray()
        for pairs in vertices:
            pairs = pairs + [(0, 0.0)] * (count - len(pairs))
            indices = [joint for joint, _ in pairs] + [0] * (MAX_INFLUENCES - count)
            out += struct.pack("<4B%df" % count, *indices, *(weight for _, weight in pairs))
        return bytes(out), count
