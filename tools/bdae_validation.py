"""Checks a whole glTF 2.0 document before write_bdae.py compiles it into a .bdae scene file.

Every index names an existing object; buffer views lie inside their buffers and accessors
inside their views, with offsets that are not negative and strides no smaller than an element;
the node graph is a forest (no node with two parents, no node its own ancestor) no deeper than
MAX_DEPTH; required extensions are ones the compiler supports; sparse accessors are refused.
The first defect found is raised as a CompileError naming it, so the compiler never reads an
accessor by a count the buffers do not back.
"""

import bdae_animations

CompileError = bdae_animations.CompileError

MAX_DEPTH = 256
SUPPORTED_EXTENSIONS = {"KHR_lights_punctual", "KHR_animation_pointer"}
COMPONENT_SIZES = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
TYPE_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT2": 4, "MAT3": 9,
                   "MAT4": 16}
INTERPOLATIONS = {"LINEAR", "STEP", "CUBICSPLINE"}
# What the compiler reads from accessors: mesh attributes, indices and node channels.
ATTRIBUTE_TYPES = {"POSITION": {"VEC3"}, "NORMAL": {"VEC3"}, "TEXCOORD_0": {"VEC2"},
                   "TEXCOORD_1": {"VEC2"}, "COLOR_0": {"VEC3", "VEC4"}, "JOINTS_0": {"VEC4"},
                   "WEIGHTS_0": {"VEC4"}, "JOINTS_1": {"VEC4"}, "WEIGHTS_1": {"VEC4"}}
INDEX_COMPONENTS = {5121, 5123, 5125}
CHANNEL_TYPES = {"translation": "VEC3", "rotation": "VEC4", "scale": "VEC3"}
MIN_STRIDE, MAX_STRIDE = 4, 252


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def is_number(value):
    return (isinstance(value, (int, float)) and not isinstance(value, bool)
            and value == value and abs(value) != float("inf"))


def objects(document, kind):
    """The document's list of kind, each entry an object."""
    items = document.get(kind, [])
    if not isinstance(items, list) or not all(isinstance(item, dict) for item in items):
        raise CompileError("%s must be a list of objects" % kind)
    return items


# The name of one object of each list of a document.
SINGULAR = {"accessors": "accessor", "bufferViews": "bufferView", "buffers": "buffer",
            "cameras": "camera", "images": "image", "materials": "material", "meshes": "mesh",
            "nodes": "node", "samplers": "sampler", "scenes": "scene", "skins": "skin",
            "textures": "texture", "animations": "animation"}


def index(document, kind, value, where):
    """Checks that value indexes the document's list of kind."""
    if not is_int(value) or not 0 <= value < len(document.get(kind, [])):
        raise CompileError("%s names %s %r, which does not exist"
                           % (where, SINGULAR.get(kind, kind), value))
    return value


def natural(owner, key, where, default=0, least=0):
    value = owner.get(key, default)
    if not is_int(value) or value < least:
        raise CompileError("%s: %s %r is not a whole number of at least %d"
                           % (where, key, value, least))
    return value


def numbers(owner, key, length, where):
    values = owner.get(key)
    if values is not None and (not isinstance(values, list) or len(values) != length or
                               not all(is_number(v) for v in values)):
        raise CompileError("%s: %s needs %d numbers" % (where, key, length))


def extension(owner, name, where):
    """The object of extension name of owner ({} without one), checked to be objects."""
    extensions = owner.get("extensions", {})
    if not isinstance(extensions, dict):
        raise CompileError("%s: extensions is not an object" % where)
    found = extensions.get(name, {})
    if not isinstance(found, dict):
        raise CompileError("%s: extension %s is not an object" % (where, name))
    return found


def document_lights(document):
    """The document's punctual lights, each checked to be an object whose name is text, type is
    text, color three numbers and intensity a number."""
    lights = extension(document, "KHR_lights_punctual", "the document").get("lights", [])
    if not isinstance(lights, list) or not all(isinstance(light, dict) for light in lights):
        raise CompileError("KHR_lights_punctual: lights must be a list of objects")
    for i, light in enumerate(lights):
        where = "light %d" % i
        for key in ("name", "type"):
            if key in light and not isinstance(light[key], str):
                raise CompileError("%s: %s %.40r is not text" % (where, key, light[key]))
        if "color" in light and light["color"] is None:
            raise CompileError("%s: color needs 3 numbers" % where)
        numbers(light, "color", 3, where)
        if "intensity" in light and not is_number(light["intensity"]):
            raise CompileError("%s: intensity %.40r is not a number" % (where, light["intensity"]))
        spot = light.get("spot", {})
        if not isinstance(spot, dict) or not all(
                is_number(spot[key]) for key in ("innerConeAngle", "outerConeAngle")
                if key in spot):
            raise CompileError("%s: spot needs numbers for its cone angles" % where)
    return lights


def check_buffers(document, data):
    """Buffers against their bytes, views against their buffers, accessors against views."""
    buffers = objects(document, "buffers")
    for b, buffer in enumerate(buffers):
        length = natural(buffer, "byteLength", "buffer %d" % b, default=None)
        if b < len(data) and len(data[b]) < length:
            raise CompileError("buffer %d holds %d bytes, fewer than its byteLength %d"
                               % (b, len(data[b]), length))
    views = objects(document, "bufferViews")
    for v, view in enumerate(views):
        where = "buffer view %d" % v
        buffer = buffers[index(document, "buffers", view.get("buffer"), where)]
        offset = natural(view, "byteOffset", where)
        length = natural(view, "byteLength", where, default=None, least=1)
        if offset + length > buffer["byteLength"]:
            raise CompileError("%s: bytes %d to %d run past buffer %d of %d bytes"
                               % (where, offset, offset + length, view["buffer"],
                                  buffer["byteLength"]))
        if "byteStride" in view:
            stride = natural(view, "byteStride", where, least=MIN_STRIDE)
            if stride > MAX_STRIDE or stride % 4:
                raise CompileError("%s: byte stride %d is not a multiple of 4 in %d to %d"
                                   % (where, stride, MIN_STRIDE, MAX_STRIDE))
    largest = 1
    accessors = objects(document, "accessors")
    for a, accessor in enumerate(accessors):
        where = "accessor %d" % a
        if "sparse" in accessor:
            raise CompileError("%s: sparse accessors are not supported" % where)
        component, kind = accessor.get("componentType"), accessor.get("type")
        size = COMPONENT_SIZES.get(component) if is_int(component) else None
        components = TYPE_COMPONENTS.get(kind) if isinstance(kind, str) else None
        if size is None or components is None:
            raise CompileError("%s: unknown component type or type" % where)
        count = natural(accessor, "count", where, default=None, least=1)
        offset = natural(accessor, "byteOffset", where)
        if "bufferView" not in accessor:
            continue
        view = views[index(document, "bufferViews", accessor["bufferView"], where)]
        element = size * components
        stride = view.get("byteStride", element)
        if stride < element:
            raise CompileError("%s: byte stride %d is smaller than its %d-byte elements"
                               % (where, stride, element))
        if offset % size:
            raise CompileError("%s: byte offset %d is not a multiple of its component size"
                               % (where, offset))
        end = offset + stride * (count - 1) + element
        if end > view["byteLength"]:
            raise CompileError("%s: %d elements need %d bytes, buffer view %d has %d"
                               % (where, count, end, accessor["bufferView"],
                                  view["byteLength"]))
        largest = max(largest, count)
    for a, accessor in enumerate(accessors):
        if "bufferView" not in accessor and accessor["count"] > largest:
            raise CompileError("accessor %d: %d zero elements, more than any accessor with data "
                               "holds" % (a, accessor["count"]))


def check_nodes(document):
    """Node references, and the node graph a forest no deeper than MAX_DEPTH."""
    nodes = objects(document, "nodes")
    parents = {}
    for n, node in enumerate(nodes):
        where = "node %d" % n
        children = node.get("children", [])
        if not isinstance(children, list):
            raise CompileError("%s: children must be a list" % where)
        for child in children:
            index(document, "nodes", child, where)
            if child == n:
                raise CompileError("node %d is its own ancestor" % n)
            if child in parents:
                raise CompileError("node %d has two parents: %d and %d"
                                   % (child, parents[child], n))
            parents[child] = n
        for kind in ("meshes", "cameras", "skins"):
            if SINGULAR[kind] in node:
                index(document, kind, node[SINGULAR[kind]], where)
        numbers(node, "translation", 3, where)
        numbers(node, "rotation", 4, where)
        numbers(node, "scale", 3, where)
        numbers(node, "matrix", 16, where)
        light = extension(node, "KHR_lights_punctual", where).get("light")
        lights = document_lights(document)
        if light is not None and not (is_int(light) and 0 <= light < len(lights)):
            raise CompileError("%s names light %r, which does not exist" % (where, light))
    for n in range(len(nodes)):
        depth, seen, current = 0, {n}, n
        while current in parents:
            current = parents[current]
            depth += 1
            if current in seen:
                raise CompileError("node %d is its own ancestor" % current)
            seen.add(current)
            if depth >= MAX_DEPTH:
                raise CompileError("node %d lies deeper than %d levels" % (n, MAX_DEPTH))
    scenes = objects(document, "scenes")
    for s, scene in enumerate(scenes):
        for root in scene.get("nodes", []):
            index(document, "nodes", root, "scene %d" % s)
            if root in parents:
                raise CompileError("node %d has two parents: scene %d and node %d"
                                   % (root, s, parents[root]))
    if "scene" in document:
        index(document, "scenes", document["scene"], "the document")


def shaped(document, accessor, types, where):
    """Checks that accessor (an index already checked) has one of types (None: any)."""
    kind = document["accessors"][accessor].get("type")
    if types is not None and kind not in types:
        raise CompileError("%s: accessor %d holds %s, not %s"
                           % (where, accessor, kind, " or ".join(sorted(types))))


def check_meshes(document):
    for m, mesh in enumerate(objects(document, "meshes")):
        primitives = mesh.get("primitives")
        if not isinstance(primitives, list) or not primitives:
            raise CompileError("mesh %d has no primitives" % m)
        for p, primitive in enumerate(primitives):
            where = "mesh %d primitive %d" % (m, p)
            attributes = dict(primitive.get("attributes", {}))
            for target in primitive.get("targets", []):
                attributes.update({"target " + k: v for k, v in target.items()})
            for name, accessor in attributes.items():
                index(document, "accessors", accessor, "%s %s" % (where, name))
                shaped(document, accessor, ATTRIBUTE_TYPES.get(name.split(" ")[-1]),
                       "%s %s" % (where, name))
            if "indices" in primitive:
                indices = index(document, "accessors", primitive["indices"], where + " indices")
                shaped(document, indices, {"SCALAR"}, where + " indices")
                if document["accessors"][indices]["componentType"] not in INDEX_COMPONENTS:
                    raise CompileError("%s indices: accessor %d is not of unsigned integers"
                                       % (where, indices))
            if "material" in primitive:
                index(document, "materials", primitive["material"], where)


def check_textures(document):
    for m, material in enumerate(objects(document, "materials")):
        slots = [material.get(k) for k in ("normalTexture", "occlusionTexture",
                                           "emissiveTexture")]
        pbr = material.get("pbrMetallicRoughness", {})
        slots += [pbr.get(k) for k in ("baseColorTexture", "metallicRoughnessTexture")]
        for slot in slots:
            if slot is not None:
                index(document, "textures", slot.get("index"), "material %d" % m)
    for t, texture in enumerate(objects(document, "textures")):
        if "source" in texture:
            index(document, "images", texture["source"], "texture %d" % t)
        if "sampler" in texture:
            index(document, "samplers", texture["sampler"], "texture %d" % t)
    objects(document, "samplers")
    for i, image in enumerate(objects(document, "images")):
        if "bufferView" in image:
            index(document, "bufferViews", image["bufferView"], "image %d" % i)
        elif not isinstance(image.get("uri"), str):
            raise CompileError("image %d has neither a uri nor a buffer view" % i)


def check_skins_and_animations(document):
    for s, skin in enumerate(objects(document, "skins")):
        joints = skin.get("joints")
        if not isinstance(joints, list) or not joints:
            raise CompileError("skin %d has no joints" % s)
        for joint in joints:
            index(document, "nodes", joint, "skin %d joint" % s)
        if "inverseBindMatrices" in skin:
            index(document, "accessors", skin["inverseBindMatrices"], "skin %d" % s)
    for a, animation in enumerate(objects(document, "animations")):
        samplers = animation.get("samplers", [])
        for s, sampler in enumerate(samplers):
            where = "animation %d sampler %d" % (a, s)
            times = index(document, "accessors", sampler.get("input"), where + " input")
            shaped(document, times, {"SCALAR"}, where + " input")
            index(document, "accessors", sampler.get("output"), where + " output")
            if sampler.get("interpolation", "LINEAR") not in INTERPOLATIONS:
                raise CompileError("%s: unknown interpolation" % where)
        for c, channel in enumerate(animation.get("channels", [])):
            where = "animation %d channel %d" % (a, c)
            sampler = channel.get("sampler")
            if not is_int(sampler) or not 0 <= sampler < len(samplers):
                raise CompileError("%s names sampler %r, which does not exist" % (where, sampler))
            target = channel.get("target", {})
            if "node" in target:
                index(document, "nodes", target["node"], where)
            if target.get("path") in CHANNEL_TYPES:
                shaped(document, samplers[sampler].get("output"),
                       {CHANNEL_TYPES[target["path"]]}, where + " " + target["path"])


# The JSON type of each field the compiler reads, by the list (or object) it belongs to: a field
# of another type is refused by name before any reader touches it. "number" is an int or a float,
# "index" a whole number (checked against its list later), "{}" an object and "[]" a list; a
# list's entries are objects where the list names an object kind of its own (as "primitives").
FIELD_TYPES = {
    "document": {"asset": "{}", "scene": "index", "scenes": "[]", "nodes": "[]", "meshes": "[]",
                 "materials": "[]", "textures": "[]", "images": "[]", "samplers": "[]",
                 "skins": "[]", "animations": "[]", "cameras": "[]", "extensionsUsed": "[]",
                 "extensionsRequired": "[]", "extensions": "{}", "extras": "{}"},
    "scenes": {"name": "text", "nodes": "[]", "extras": "{}"},
    "nodes": {"name": "text", "children": "[]", "mesh": "index", "skin": "index",
              "camera": "index", "matrix": "[]", "translation": "[]", "rotation": "[]",
              "scale": "[]", "weights": "[]", "extensions": "{}", "extras": "{}"},
    "meshes": {"name": "text", "primitives": "[]", "weights": "[]", "extras": "{}"},
    "primitives": {"attributes": "{}", "indices": "index", "material": "index", "mode": "index",
                   "targets": "[]", "extras": "{}"},
    "materials": {"name": "text", "pbrMetallicRoughness": "{}", "normalTexture": "{}",
                  "occlusionTexture": "{}", "emissiveTexture": "{}", "emissiveFactor": "[]",
                  "alphaMode": "text", "alphaCutoff": "number", "doubleSided": "bool",
                  "extensions": "{}", "extras": "{}"},
    "pbrMetallicRoughness": {"baseColorFactor": "[]", "baseColorTexture": "{}",
                             "metallicRoughnessTexture": "{}", "metallicFactor": "number",
                             "roughnessFactor": "number"},
    "textureInfo": {"index": "index", "texCoord": "index", "scale": "number",
                    "strength": "number", "extensions": "{}"},
    "textures": {"name": "text", "source": "index", "sampler": "index", "extensions": "{}"},
    "images": {"name": "text", "uri": "text", "mimeType": "text", "bufferView": "index"},
    "samplers": {"name": "text", "magFilter": "index", "minFilter": "index", "wrapS": "index",
                 "wrapT": "index"},
    "skins": {"name": "text", "joints": "[]", "inverseBindMatrices": "index",
              "skeleton": "index", "extras": "{}"},
    "animations": {"name": "text", "channels": "[]", "samplers": "[]", "extras": "{}"},
    "channels": {"sampler": "index", "target": "{}"},
    "target": {"node": "index", "path": "text", "extensions": "{}"},
    "animation samplers": {"input": "index", "output": "index", "interpolation": "text"},
}
TYPE_NAMES = {"{}": "an object", "[]": "a list", "text": "text", "index": "a whole number",
              "number": "a number", "bool": "true or false"}
TEXTURE_INFOS = ("normalTexture", "occlusionTexture", "emissiveTexture", "baseColorTexture",
                 "metallicRoughnessTexture")


def has_type(value, kind):
    return {"{}": lambda: isinstance(value, dict), "[]": lambda: isinstance(value, list),
            "text": lambda: isinstance(value, str), "index": lambda: is_int(value),
            "number": lambda: is_number(value), "bool": lambda: isinstance(value, bool)}[kind]()


def check_fields(owner, kind, where):
    """Checks the types of the fields of owner, an object of kind, and of the objects below it."""
    if not isinstance(owner, dict):
        raise CompileError("%s is not an object" % where)
    for key, expected in FIELD_TYPES[kind].items():
        if key in owner and not has_type(owner[key], expected):
            raise CompileError("%s: %s %s is not %s"
                               % (where, key, json_text(owner[key]), TYPE_NAMES[expected]))
    below = {"meshes": [("primitives", "primitives", "primitive")],
             "animations": [("channels", "channels", "channel"),
                            ("samplers", "animation samplers", "sampler")]}
    for key, inner, name in below.get(kind, []):
        for i, item in enumerate(owner.get(key, [])):
            check_fields(item, inner, "%s %s %d" % (where, name, i))
            if inner == "channels" and "target" in item:
                check_fields(item["target"], "target", "%s %s %d target" % (where, name, i))
    if kind == "materials" and "pbrMetallicRoughness" in owner:
        check_fields(owner["pbrMetallicRoughness"], "pbrMetallicRoughness",
                     where + " pbrMetallicRoughness")
    for key in TEXTURE_INFOS if kind in ("materials", "pbrMetallicRoughness") else ():
        if key in owner:
            check_fields(owner[key], "textureInfo", "%s %s" % (where, key))


def json_text(value):
    """value as the document spells it, cut to a readable length."""
    text = repr(value)
    return text if len(text) <= 40 else text[:37] + "..."


def check_field_types(document):
    """Raises CompileError naming the first field whose JSON type is not the one it needs."""
    check_fields(document, "document", "the document")
    for kind in ("scenes", "nodes", "meshes", "materials", "textures", "images", "samplers",
                 "skins", "animations"):
        for i, item in enumerate(objects(document, kind)):
            check_fields(item, kind, "%s %d" % (SINGULAR[kind], i))


def check_document(document, data):
    """Raises CompileError for the first defect of the document whose buffers hold data."""
    if not isinstance(document, dict):
        raise CompileError("the document is not a JSON object")
    check_field_types(document)
    required = document.get("extensionsRequired", [])
    for name in required if isinstance(required, list) else [required]:
        if name not in SUPPORTED_EXTENSIONS:
            raise CompileError("required extension %s is not supported" % name)
    check_buffers(document, data)
    document_lights(document)
    check_nodes(document)
    check_meshes(document)
    check_textures(document)
    check_skins_and_animations(document)
    objects(document, "cameras")
