"""Writes effect records of the binary scene file (.bdae) through write_bdae's ImageWriter.

An effect is described as a dict: its id, its parameters and its techniques of passes; each pass
names its GLSL vertex and fragment code files (read from a shader folder and stored by name and
text in the OpenGL ES 2.0 profile, each behind a "#define" line per name in "defines"), its
render states and its binds. A pass's "fixed" entry describes its look on the fixed-function
pipeline (lights, texture units and their texture environments, and an "alpha_test" comparison
such as "GEQUAL", which keeps the fragments whose alpha passes it against the value bound as
"Alpha Ref") and that profile's binds, by parameter semantic and occurrence; the fixed-function
profile holds the same render states and only the techniques whose passes all have one. A pass without code files gets none (the engine
draws it with the pink wireframe). A pass's "fog" ("LINEAR" or "EXP"; none when absent) fades it
into the scene's fog: its code is compiled with FOG defined (and FOG_EXP for "EXP"), and its
fixed-function pass takes that fog mode; the engine feeds both the scene's fog values. A parameter's shader semantic is unknown unless given (the
engine deduces it from its binds), except that a light parameter is a whole light (semantic 17),
whose binds each read one part of it. A numeric parameter's "value" is its default (zeros, the
identity for float4x4, when absent).

Once an effect declares parameters, the engine binds nothing of a pass on its own, so every
value a pass's shader reads needs a bind. The fixed-function profile therefore holds only the
parameters its binds name, and none when it has no binds (the engine then binds each value
itself); with binds, each value the pass's fixed-function states read that no bind gives gets a
parameter of its own, named as the engine names that value ("Diffuse Color", "Texture0",
"Texture Matrix0", ...), with the pipeline's starting value as its default. A fixed-function
bind may also name one part of a light ("Light Position", "Light Diffuse Color", ...; the
occurrence is the light's number), which a light parameter feeds; the engine lights the parts
no bind names by the scene's lights.

    {"id": "...", "params": [{"name": "texture0", "type": "sampler2D"},
                             {"name": "lamp", "type": "light", "value": "#lamp-light"}],
     "techniques": [{"name": "default", "passes": [
         {"vertex": "TexturedVS.glsl", "fragment": "TexturedFS.glsl", "defines": [],
          "blend": ["SRC_ALPHA", "ONE_MINUS_SRC_ALPHA"], "depth": false, "cull": false,
          "wireframe": false, "binds": [{"symbol": "texture0", "param": 0}],
          "depth_write": true, "cull_side": "BACK", "fog": "LINEAR",
          "stencil": {"func": "ALWAYS", "ref": 0, "mask": 255, "fail": "KEEP", "zfail": "KEEP",
                      "zpass": "INCR_WRAP"},
          "fixed": {"units": 1, "lights": 1, "color_material": false,
                    "texenv": [{"mode": "COMBINE", "rgb": "INTERPOLATE",
                                "rgb_sources": ["TEXTURE", "PREVIOUS", "PRIMARY_COLOR"]}],
                    "binds": [{"semantic": "Texture", "param": 0},
                              {"semantic": "Light Position", "occurrence": 0, "param": 1}]}}]}]}
"""

import os
import struct

EFFECT_SIZE = 116
TECHNIQUE_SIZE = 12
PASS_GLES_SIZE = 160
PASS_GLES2_SIZE = 116
NEWPARAM_SIZE = 24
BIND_SIZE = 12
# Offsets of an effect's two profile sections.
GLES_SECTION = 8
GLES2_SECTION = 32
# Offsets of the render-state block in the two pass records.
GLES_STATES = 76
GLES2_STATES = 28
GLES_BINDS = 152
GLES2_BINDS = 108

PARAM_TYPES = ["int", "int2", "int3", "int4", "float", "float2", "float3", "float4",
               "float2x2", "float3x3", "float4x4", "sampler2D", "sampler3D", "samplerCube",
               "samplerRect", "color", "colorf", "light", "surface", "url", "technique"]
BLEND_FACTORS = ["ZERO", "ONE", "SRC_COLOR", "ONE_MINUS_SRC_COLOR", "SRC_ALPHA",
                 "ONE_MINUS_SRC_ALPHA", "DST_COLOR", "ONE_MINUS_DST_COLOR", "DST_ALPHA",
                 "ONE_MINUS_DST_ALPHA", "CONSTANT_COLOR", "ONE_MINUS_CONSTANT_COLOR",
                 "CONSTANT_ALPHA", "ONE_MINUS_CONSTANT_ALPHA", "SRC_ALPHA_SATURATE"]
UNKNOWN_SEMANTIC = 255
LIGHT_SEMANTIC = 17
# The fixed-function states as the engine's pipeline states lay them out.
ENV_MODES = ["MODULATE", "REPLACE", "DECAL", "BLEND", "ADD", "COMBINE"]
COMBINE_MODES = ["MODULATE", "REPLACE", "ADD", "ADD_SIGNED", "INTERPOLATE", "SUBTRACT",
                 "DOT3_RGB"]
COMBINE_SOURCES = ["TEXTURE", "CONSTANT", "PREVIOUS", "PRIMARY_COLOR"]
COMBINE_OPERANDS = ["SRC_COLOR", "ONE_MINUS_SRC_COLOR", "SRC_ALPHA", "ONE_MINUS_SRC_ALPHA"]
DEFAULT_SOURCES = ["TEXTURE", "PREVIOUS", "CONSTANT"]
FIXED_UNITS = 4
# A pass's fog: the pipeline's fog modes (none first) and the defines its code is compiled with.
FOG_MODES = ["NONE", "LINEAR", "EXP"]
FOG_DEFINES = [[], ["FOG"], ["FOG", "FOG_EXP"]]
FOG_MODE_SHIFT = 12
FIXED_VERTEX_STATE = 4
FIXED_FRAGMENT_STATE = 8
# The fixed-function values a bind may name: their semantic, the name the engine gives them (a
# texture unit's number follows it), value type and the pipeline's starting value.
IDENTITY = [1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0]
FIXED_VALUES = {
    "Texture": (2, "Texture", "sampler2D", None),
    "Texture Matrix": (3, "Texture Matrix", "float4x4", IDENTITY),
    "Texture Env Color": (4, "Texture Env Color", "float4", [0.0, 0.0, 0.0, 0.0]),
    "Ambient Color": (5, "Ambient Color", "float4", [0.2, 0.2, 0.2, 1.0]),
    "Diffuse Color": (6, "Diffuse Color", "float4", [1.0, 1.0, 1.0, 1.0]),
    "Specular Color": (7, "Specular Color", "float4", [0.0, 0.0, 0.0, 1.0]),
    "Emission Color": (8, "Emsission Color", "float4", [0.0, 0.0, 0.0, 1.0]),
    "Shininess": (9, "Shininess", "float", [0.0]),
    "Alpha Ref": (10, "Alpha Ref", "float", [0.0]),
}
# The parts of a light a bind may name (its occurrence is the light's number), each read from a
# whole-light parameter.
LIGHT_PARTS = {"Light Position": 18, "Light Direction": 19, "Light Attenuation": 20,
               "Light Ambient Color": 21, "Light Diffuse Color": 22, "Light Specular Color": 23,
               "Light Spot Exponent": 24, "Light Spot Cutoff": 25}
FIXED_SEMANTICS = dict({key: value[0] for key, value in FIXED_VALUES.items()}, **LIGHT_PARTS)
# How a numeric parameter's value is packed (a color is one 0xAARRGGBB word).
VALUE_FORMATS = {"int": "<i", "int2": "<2i", "int3": "<3i", "int4": "<4i", "float": "<f",
                 "float2": "<2f", "float3": "<3f", "float4": "<4f", "float2x2": "<4f",
                 "float3x3": "<9f", "float4x4": "<16f", "color": "<I", "colorf": "<4f"}
USES_TEXTURE = 1 << 30
USES_CONSTANT = 1 << 31
COMPARE_LESS_OR_EQUAL = 3
COMPARE_FUNCS = ["NEVER", "LESS", "EQUAL", "LEQUAL", "GREATER", "NOTEQUAL", "GEQUAL", "ALWAYS"]
STENCIL_OPS = ["KEEP", "ZERO", "REPLACE", "INCR", "INCR_WRAP", "DECR", "DECR_WRAP", "INVERT"]
FACE_SIDES = ["BACK", "FRONT", "FRONT_AND_BACK"]
POLYGON_LINE = 1
# The engine's GLSL code files, where the compilers read them from by default.
ENGINE_SHADER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib",
                                 "ferrix", "shaders")


class EffectError(Exception):
    """A description the compiler cannot write."""


# The JSON type of each field an effect description may hold, by the kind of object holding
# it; a list of objects names the kind of its items, a list of texts is "[text]".
EFFECT_FIELDS = {
    "effect": {"id": "text", "params": "param", "techniques": "technique"},
    "param": {"name": "text", "type": "text", "semantic": "index"},
    "technique": {"name": "text", "passes": "pass"},
    "pass": {"blend": "[text]", "depth": "bool", "depth_write": "bool", "wireframe": "bool",
             "cull": "bool", "cull_side": "text", "stencil": "stencil", "fog": "text",
             "fixed": "fixed", "binds": "bind", "vertex": "text", "fragment": "text",
             "defines": "[text]"},
    "stencil": {"ref": "index", "mask": "index", "func": "text", "fail": "text",
                "zfail": "text", "zpass": "text"},
    "fixed": {"lights": "index", "units": "index", "texenv": "texenv", "color_material": "bool",
              "normalize": "bool", "alpha_test": "text", "binds": "bind"},
    "texenv": {"mode": "text", "rgb": "text", "alpha": "text", "rgb_sources": "[text]",
               "alpha_sources": "[text]", "rgb_operands": "[text]", "alpha_operands": "[text]",
               "rgb_scale": "number", "alpha_scale": "number"},
    "bind": {"param": "index", "semantic": "text", "occurrence": "index", "symbol": "text"},
}
# Kinds of object held alone rather than in a list.
SINGLE_OBJECTS = ("stencil", "fixed")


def has_type(value, kind):
    """Whether value is of the JSON type kind names (a whole number is no true or false)."""
    if kind == "text":
        return isinstance(value, str)
    if kind == "bool":
        return isinstance(value, bool)
    if kind == "index":
        return isinstance(value, int) and not isinstance(value, bool) and value >= 0
    if kind == "number":
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    if kind == "[text]":
        return isinstance(value, list) and all(isinstance(item, str) for item in value)
    return isinstance(value, dict if kind in SINGLE_OBJECTS else list)


def check_fields(owner, kind, where):
    """Raises EffectError naming the first field below owner, an object of kind, whose JSON
    type is not the one the compiler reads."""
    if not isinstance(owner, dict):
        raise EffectError("%s is not an object" % where)
    for key, expected in EFFECT_FIELDS[kind].items():
        if key not in owner:
            continue
        value = owner[key]
        if not has_type(value, expected):
            raise EffectError("%s: %s %.40r is not %s" % (where, key, value, {
                "text": "text", "bool": "true or false", "index": "a whole number of 0 or more",
                "number": "a number", "[text]": "a list of texts"}.get(
                    expected, "an object" if expected in SINGLE_OBJECTS else "a list")))
        if expected in SINGLE_OBJECTS:
            check_fields(value, expected, "%s %s" % (where, key))
        elif expected in EFFECT_FIELDS:
            for index, item in enumerate(value):
                check_fields(item, expected, "%s %s %d" % (where, expected, index))
    if kind == "param" and not (owner.get("name") and owner.get("type")):
        raise EffectError("%s: parameter %.40r needs a name and a type" % (where, owner))
    if kind == "param" and owner.get("type") == "light" and not isinstance(
            owner.get("value", "#"), str):
        raise EffectError("%s: value %.40r of a light is not text" % (where, owner["value"]))


def render_states(description, where):
    """The 60-byte render-state block of a pass description."""
    blend = description.get("blend")
    try:
        source, destination = ((BLEND_FACTORS.index(blend[0]), BLEND_FACTORS.index(blend[1]))
                               if blend else (1, 0))
    except (ValueError, IndexError, TypeError):
        raise EffectError("%s: unknown blend factors %r" % (where, blend))
    depth = description.get("depth", True)
    line = description.get("wireframe", False)
    stencil = description.get("stencil")
    if stencil is not None and not isinstance(stencil, dict):
        raise EffectError("%s: the stencil states are no object" % where)
    stencil = stencil or {}
    reference, mask = stencil.get("ref", 0), stencil.get("mask", 0xFF)
    if not (isinstance(reference, int) and isinstance(mask, int) and 0 <= reference <= 0xFF and
            0 <= mask <= 0xFF):
        raise EffectError("%s: stencil reference and mask are 0-255" % where)
    word_a = pick(COMPARE_FUNCS, stencil.get("func", "ALWAYS"), where, "stencil function") << 18
    for shift, key in ((21, "fail"), (24, "zfail"), (27, "zpass")):
        word_a |= pick(STENCIL_OPS, stencil.get(key, "KEEP"), where, "stencil operation") << shift
    word_a |= pick(FACE_SIDES, description.get("cull_side", "BACK"), where, "cull side") << 30
    word_b = COMPARE_LESS_OR_EQUAL << 12
    if line:
        word_b |= (POLYGON_LINE << 15) | (POLYGON_LINE << 17)
    word_b |= (1 << 19) if blend else 0
    word_b |= (1 << 20) if description.get("cull", True) else 0
    word_b |= (1 << 22) if depth else 0
    word_b |= (1 << 23) if description.get("depth_write", depth) else 0
    block = bytearray(60)
    struct.pack_into("<BBBB", block, 0, source | (destination << 4), 0, reference, mask)
    struct.pack_into("<III", block, 8, word_a, word_b, 1 if stencil else 0)
    struct.pack_into("<5f", block, 40, 1.0, 1.0, 0.0, 0.0, 1.0)
    return bytes(block)


def pick(names, value, where, what):
    """The index of value in names; EffectError naming where and what when it is not there."""
    try:
        return names.index(value)
    except ValueError:
        raise EffectError("%s: unknown %s %r" % (where, what, value))


def fog_mode(description, where):
    """The index in FOG_MODES of a pass description's fog."""
    return pick(FOG_MODES, description.get("fog", "NONE"), where, "fog")


def combiner_flags(mode, sources):
    """The uses-texture and uses-constant bits one combiner (mode, its three sources) gives."""
    if mode > COMBINE_MODES.index("DOT3_RGB"):
        return USES_TEXTURE
    read = sources[:1] if mode == COMBINE_MODES.index("REPLACE") else (
        sources if mode == COMBINE_MODES.index("INTERPOLATE") else sources[:2])
    texture = COMBINE_SOURCES.index("TEXTURE")
    constant = COMBINE_SOURCES.index("CONSTANT")
    return (USES_TEXTURE if texture in read else 0) | (USES_CONSTANT if constant in read else 0)


def texture_environment(env, where):
    """The 16 bytes of one texture unit's environment description."""
    mode = pick(ENV_MODES, env.get("mode", "MODULATE"), where, "texture environment")
    word = 0
    fields = {}
    for part, operand in (("rgb", "SRC_COLOR"), ("alpha", "SRC_ALPHA")):
        combine = pick(COMBINE_MODES, env.get(part, "MODULATE"), where, "combine mode")
        sources = [pick(COMBINE_SOURCES, source, where, "combine source")
                   for source in env.get(part + "_sources", DEFAULT_SOURCES)]
        operands = [pick(COMBINE_OPERANDS, item, where, "combine operand")
                    for item in env.get(part + "_operands", [operand] * 3)]
        if len(sources) != 3 or len(operands) != 3:
            raise EffectError("%s: a combiner takes three sources and three operands" % where)
        fields[part] = (combine, sources, operands)
    rgb, alpha = fields["rgb"], fields["alpha"]
    word |= rgb[0] | (alpha[0] << 3)
    for argument in range(3):
        word |= rgb[2][argument] << (6 + 2 * argument)
        word |= alpha[2][argument] << (12 + 2 * argument)
        word |= rgb[1][argument] << (18 + 2 * argument)
        word |= alpha[1][argument] << (24 + 2 * argument)
    if mode == ENV_MODES.index("COMBINE"):
        word |= combiner_flags(rgb[0], rgb[1]) | combiner_flags(alpha[0], alpha[1])
    else:
        word |= USES_TEXTURE | (USES_CONSTANT if mode == ENV_MODES.index("BLEND") else 0)
    return struct.pack("<IIff", mode, word, env.get("rgb_scale", 1.0), env.get("alpha_scale", 1.0))


def fixed_states(fixed, where):
    """(vertex state word, 68-byte fragment state) of a pass's fixed-function description."""
    lights = fixed.get("lights", 0)
    units = fixed.get("units", 0)
    envs = fixed.get("texenv", [])
    if not (isinstance(lights, int) and 0 <= lights <= 8 and isinstance(units, int) and
            0 <= units <= FIXED_UNITS and isinstance(envs, list) and len(envs) <= FIXED_UNITS):
        raise EffectError("%s: fixed-function states need 0-8 lights and 0-4 units" % where)
    vertex = (int(bool(fixed.get("color_material"))) | (int(bool(fixed.get("normalize"))) << 1) |
              (1 << 2) | (lights << 4))
    fragment = b"".join(texture_environment(envs[unit] if unit < len(envs) else {}, where)
                        for unit in range(FIXED_UNITS))
    alpha_test = fixed.get("alpha_test")
    if alpha_test is not None:
        alpha_test = 1 | (pick(COMPARE_FUNCS, alpha_test, where, "alpha test") << 1)
    return vertex, fragment + struct.pack("<I", (units << 4) | (alpha_test or 0))


def fixed_values(fixed, where):
    """(FIXED_VALUES key, occurrence, unit number or "") of each value a pass's fixed-function
    states make its shader read, lights and fog apart (the engine binds those no bind names
    itself)."""
    # States the pipeline cannot hold are refused before they are read.
    fixed_states(fixed, where)
    values = [("Diffuse Color", 0, "")]
    if fixed.get("lights", 0):
        values += [(key, 0, "") for key in ("Specular Color", "Emission Color", "Shininess")]
        if not fixed.get("color_material"):
            values.append(("Ambient Color", 0, ""))
    if "alpha_test" in fixed:
        values.append(("Alpha Ref", 0, ""))
    envs = fixed.get("texenv", [])
    occurrences = {}
    for unit in range(fixed.get("units", 0)):
        env = texture_environment(envs[unit] if unit < len(envs) else {}, where)
        flags = struct.unpack_from("<I", env, 4)[0]
        for key, flag in (("Texture", USES_TEXTURE), ("Texture Matrix", USES_TEXTURE),
                          ("Texture Env Color", USES_CONSTANT)):
            if flags & flag:
                values.append((key, occurrences.get(key, 0), str(unit)))
                occurrences[key] = occurrences.get(key, 0) + 1
    return values


def fixed_section(params, techniques, where):
    """(parameters, binds of each pass of each technique) of the fixed-function profile of the
    techniques: the parameters the passes' binds name, then one per value a pass reads that no
    bind gives; nothing when no pass binds anything."""
    explicit = [[item["fixed"].get("binds", []) for item in technique.get("passes", [])]
                for technique in techniques]
    named = set()
    for bind in (bind for passes in explicit for binds in passes for bind in binds):
        param = bind.get("param") if isinstance(bind, dict) else None
        if not isinstance(param, int) or not 0 <= param < len(params):
            raise EffectError("%s: bind %r needs a semantic and a parameter index" % (where, bind))
        # The pipeline takes a light's parts only from a whole light.
        if (bind.get("semantic") in LIGHT_PARTS) != (params[param].get("type") == "light"):
            raise EffectError("%s: bind %r: a light part binds to a light parameter, and a light "
                              "parameter to light parts only" % (where, bind))
        named.add(param)
    if not named:
        return [], explicit
    named = sorted(named)
    section = [params[param] for param in named]
    binds = []
    for technique, passes in zip(techniques, explicit):
        binds.append([])
        for description, given in zip(technique.get("passes", []), passes):
            listed = [dict(bind, param=named.index(bind["param"])) for bind in given]
            bound = {(bind.get("semantic"), bind.get("occurrence", 0)) for bind in listed}
            for key, occurrence, unit in fixed_values(description["fixed"], where):
                if (key, occurrence) in bound:
                    continue
                _, name, kind, value = FIXED_VALUES[key]
                names = [param["name"] for param in section]
                if name + unit not in names:
                    section.append({"name": name + unit, "type": kind, "value": value})
                    names.append(name + unit)
                listed.append({"semantic": key, "occurrence": occurrence,
                               "param": names.index(name + unit)})
            binds[-1].append(listed)
    return section, binds


def param_value(param, where):
    """The value block of a parameter that is no light: a numeric one's default, else one image
    index word (none)."""
    kind = param["type"]
    if kind not in VALUE_FORMATS:
        return struct.pack("<i", -1)
    fmt = VALUE_FORMATS[kind]
    count = struct.calcsize(fmt) // 4
    value = param.get("value", IDENTITY if kind == "float4x4" else [0] * count)
    try:
        return struct.pack(fmt, *value)
    except (struct.error, TypeError):
        raise EffectError("%s: parameter %s needs %d numbers as its value" %
                          (where, param["name"], count))


class EffectWriter:
    """Writes effect records through an ImageWriter; code files come from shader_dir (a folder,
    or a list of folders searched in order), and fragment code gets fragment_prefix in front."""

    def __init__(self, writer, shader_dir, fragment_prefix=""):
        self.w, self.prefix = writer, fragment_prefix
        self.shader_dirs = [shader_dir] if isinstance(shader_dir, str) else list(shader_dir)

    def code(self, name, prefix=""):
        paths = [os.path.join(folder, name) for folder in self.shader_dirs]
        path = next((path for path in paths if os.path.isfile(path)), paths[0])
        with open(path, encoding="utf-8") as handle:
            return prefix + handle.read()

    def effect(self, record, effect):
        """Writes the effect described by effect into the EFFECT_SIZE bytes at record."""
        w = self.w
        check_fields(effect, "effect", "effect %s" % (effect.get("id")
                                                     if isinstance(effect, dict) else None))
        effect_id = effect.get("id")
        if not effect_id:
            raise EffectError("an effect has no id")
        w.string_pointer(record, effect_id)
        params = effect.get("params", [])
        techniques = effect.get("techniques", [])
        # The fixed-function pipeline draws only the techniques it has states for.
        fixed = [technique for technique in techniques
                 if all("fixed" in item for item in technique.get("passes", []))]
        fixed_params, fixed_binds = fixed_section(params, fixed, effect_id)
        programmable_binds = [[item.get("binds", []) for item in technique.get("passes", [])]
                              for technique in techniques]
        for section, programmable, listed, section_params, binds in (
                (GLES_SECTION, False, fixed, fixed_params, fixed_binds),
                (GLES2_SECTION, True, techniques, params, programmable_binds)):
            self.params(record + section + 8, section_params, effect_id)
            first = w.library(record + section, listed, TECHNIQUE_SIZE)
            for i, technique in enumerate(listed):
                self.technique(first + TECHNIQUE_SIZE * i, technique, programmable,
                               "%s/%s" % (effect_id, technique.get("name")),
                               len(section_params), binds[i])

    def params(self, offset, params, where):
        w = self.w
        first = w.library(offset, params, NEWPARAM_SIZE)
        for i, param in enumerate(params):
            record = first + NEWPARAM_SIZE * i
            if param.get("type") not in PARAM_TYPES or not param.get("name"):
                raise EffectError("%s: parameter %r needs a name and a known type" % (where, param))
            w.string_pointer(record, param["name"])
            # A light parameter stands for a whole light, whatever part of it a bind reads.
            default_semantic = LIGHT_SEMANTIC if param["type"] == "light" else UNKNOWN_SEMANTIC
            w.u32(record + 4, PARAM_TYPES.index(param["type"]),
                  param.get("semantic", default_semantic))
            dimensions = w.alloc(4)
            w.u32(dimensions, 1)
            w.s32(record + 12, 1)
            w.point(record + 16, dimensions)
            # Lights hold the URL of their default light ("#" for none).
            if param["type"] == "light":
                values = w.alloc(4)
                w.string_pointer(values, param.get("value", "#"))
            else:
                value = param_value(param, where)
                values = w.alloc(len(value))
                w.main[values:values + len(value)] = value
            w.point(record + 20, values)

    def technique(self, record, technique, programmable, where, param_count, binds):
        w = self.w
        if not technique.get("name"):
            raise EffectError("%s: a technique has no name" % where)
        w.string_pointer(record, technique["name"])
        passes = technique.get("passes", [])
        size = PASS_GLES2_SIZE if programmable else PASS_GLES_SIZE
        first = w.library(record + 4, passes, size)
        for i, description in enumerate(passes):
            pass_record = first + size * i
            states = render_states(description, where)
            fog = fog_mode(description, where)
            if programmable:
                self.gles2_pass(pass_record, description, where, param_count, binds[i], fog)
                w.main[pass_record + GLES2_STATES:pass_record + GLES2_STATES + 60] = states
            else:
                self.gles_pass(pass_record, description["fixed"], where, param_count, binds[i],
                               fog)
                w.main[pass_record + GLES_STATES:pass_record + GLES_STATES + 60] = states

    def gles_pass(self, record, fixed, where, param_count, binds, fog):
        w = self.w
        vertex, fragment = fixed_states(fixed, where)
        w.u32(record + FIXED_VERTEX_STATE, vertex | (fog << FOG_MODE_SHIFT))
        w.main[record + FIXED_FRAGMENT_STATE:record + FIXED_FRAGMENT_STATE + 68] = fragment
        first = w.library(record + GLES_BINDS, binds, BIND_SIZE)
        for i, bind in enumerate(binds):
            param = bind.get("param")
            occurrence = bind.get("occurrence", 0)
            if (bind.get("semantic") not in FIXED_SEMANTICS or not isinstance(param, int) or
                    not 0 <= param < param_count or not isinstance(occurrence, int) or
                    not 0 <= occurrence < 0x10000):
                raise EffectError("%s: bind %r needs a semantic and a parameter index" %
                                  (where, bind))
            entry = first + BIND_SIZE * i
            struct.pack_into("<HBBHH", w.main, entry, FIXED_SEMANTICS[bind["semantic"]], 0, 0,
                             occurrence, 0)
            w.u32(entry + 8, param)

    def gles2_pass(self, record, description, where, param_count, binds, fog):
        w = self.w
        vertex, fragment = description.get("vertex"), description.get("fragment")
        if vertex and fragment:
            defines = "".join("#define %s\n" % name
                              for name in description.get("defines", []) + FOG_DEFINES[fog])
            w.string_pointer(record + 4, vertex)
            w.string_pointer(record + 12, self.code(vertex, defines))
            w.string_pointer(record + 16, fragment)
            w.string_pointer(record + 24, self.code(fragment, self.prefix + defines))
        first = w.library(record + GLES2_BINDS, binds, BIND_SIZE)
        for i, bind in enumerate(binds):
            entry = first + BIND_SIZE * i
            param = bind.get("param")
            if not bind.get("symbol") or not isinstance(param, int) or not 0 <= param < param_count:
                raise EffectError("%s: bind %r needs a symbol and a parameter index" % (where, bind))
            w.string_pointer(entry, bind["symbol"])
            w.u32(entry + 8, param)
