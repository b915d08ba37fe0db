"""Writes a glTF document's materials into a binary scene file (.bdae) as effects and materials.

Each glTF material gets one effect "<material id>-fx" of one GLSL pass and one material naming
it. The pass is lit per vertex by the scene's ambient light and its first light, or unlit under
KHR_materials_unlit (UNLIT defined); with a base colour texture (TEXTURED defined) it multiplies
the texture (parameter "texture0", an image index) by the colour; a material that emitters draw
their particles with (VERTEX_COLOR defined) multiplies the colour by the particles' vertex
colours. The material sets "DiffuseColor" to the base colour factor, the name colour animations
bind to as well. Blended alpha turns blending on; double-sided
materials draw both faces. The code files come from the engine's GLSL folder (see
bdae_effects.py).

The same pass has a fixed-function look: one light (none when unlit) and, when textured, one
texture unit modulating the lit colour. Every value the material sets is a parameter its effect
declares, under the one name both pipelines read it by, so that an animation naming it drives
what either draws: the programmable pass binds each to the uniform of that name; the
fixed-function pass binds "DiffuseColor" to its diffuse colour and, when lit, to its ambient
colour as well (lit surfaces reflect the ambient light in the base colour, as the programmable
pass does), and "texture0" to its texture.

A lit material whose extras "light" names a light ("#" and its id) is lit by that light through
a light-valued parameter "lamp" instead of the scene's first light: its effect binds the pass's
light position and colour to that parameter, whose default is the light, and the material sets
it to the light as well. The engine binds both once the scene's lights exist. Its fixed-function
pass takes every part of its one light from the same parameter.

A material whose extras "effect" is "HV_ColorEffects" is one of the game's colour-effect
materials: its effect is named "HV_ColorEffects" (so the game recognises its renderer, shared by
every file that has one) and its fragment stage (ColorEffectsFS.glsl, from the game's GLSL
folder data/glsl) turns the colour toward its grey by "Object_Saturation", tints it by
"Object_Color" and scales its alpha by "Object_Alpha"; the material sets the three to 1 (no
change). The fixed-function pass draws it as any other material. It cannot have its own light.

A material glows when its emissive factor is not black or an animation changes it
(KHR_animation_pointer "/materials/N/emissiveFactor"): its effect declares "EmissionColor", the
factor as an opaque colour, which the programmable pass adds to the lit colour (EMISSIVE
defined) and the fixed-function pass takes as its emission colour; animations of the factor
name it too. Unlit and colour-effect materials cannot glow. A masked material (alphaMode
"MASK") declares "AlphaRef", its alpha cutoff (0.5 when not given, animated by
"/materials/N/alphaCutoff"): the programmable pass drops the fragments whose alpha falls below
it (ALPHA_TEST defined), the fixed-function pass's alpha test keeps those at or above it. Other
alpha modes than OPAQUE, BLEND and MASK are refused, and so is an animated cutoff of a material
that is not masked.

A material whose extras "fog" is "linear" or "exp" fades into the scene's fog with the distance
from the eye (see bdae_effects.py). A colour-effect material cannot: its effect is shared by name
with every other file's, so one file's fog would decide theirs.
"""

import os
import struct

import bdae_animations
from bdae_effects import EFFECT_SIZE, ENGINE_SHADER_DIR, LIGHT_PARTS, PARAM_TYPES, EffectWriter

CompileError = bdae_animations.CompileError

ROOT_EFFECTS = 0x54
ROOT_MATERIALS = 0x5C
MATERIAL_SIZE = 36
SET_PARAM_SIZE = 24
# Offsets in a material record.
MATERIAL_EFFECT_URL = 0x0C
MATERIAL_SET_PARAMS = 0x10
MATERIAL_EFFECT_INDEX = 0x18
# The precision line every fragment code file needs on OpenGL ES 2.0.
FRAGMENT_PREFIX = "precision mediump float;\n"
UNLIT_EXTENSION = "KHR_materials_unlit"
# One vertex code file serves every material: UNLIT skips the lighting, TEXTURED passes the
# texture coordinates on, VERTEX_COLOR multiplies the colour by the vertex colours, EMISSIVE
# adds the emission colour to the lit colour. Fragment code files by textured; ALPHA_TEST drops
# their fragments whose alpha falls below the alpha reference.
VERTEX_CODE = "LitVS.glsl"
FRAGMENT_CODE = {True: "TexturedFS.glsl", False: "VertexColorFS.glsl"}
# The node extras that place emitters, whose particles tint their material by vertex colours.
EMITTER_KEYS = ("emitter", "fnps_emitter")
# The names the code files give the base colour and the first texture.
COLOR_PARAM = bdae_animations.BASE_COLOR_PARAM
TEXTURE_PARAM = "texture0"
# The fixed-function values the base colour feeds (lit surfaces reflect the ambient light in it
# too).
FIXED_COLOR_VALUES = {True: ["Diffuse Color", "Ambient Color"], False: ["Diffuse Color"]}
# The emission colour of glowing materials and the alpha cutoff of masked ones: the define each
# has their code compiled with, and the fixed-function value each feeds. Masked passes keep the
# fragments whose alpha is at least the cutoff, as glTF draws them.
EMISSION_PARAM = bdae_animations.EMISSION_PARAM
ALPHA_REF_PARAM = bdae_animations.ALPHA_REF_PARAM
PARAM_DEFINES = [(EMISSION_PARAM, "EMISSIVE"), (ALPHA_REF_PARAM, "ALPHA_TEST")]
FIXED_VALUES_OF = {TEXTURE_PARAM: ["Texture"], EMISSION_PARAM: ["Emission Color"],
                   ALPHA_REF_PARAM: ["Alpha Ref"]}
ALPHA_TEST = "GEQUAL"
ALPHA_MODES = ("OPAQUE", "BLEND", "MASK")
DEFAULT_CUTOFF = 0.5
# The animated properties (KHR_animation_pointer paths below a material) that make a material
# glow or that only a masked material reads.
EMISSIVE_PROPERTY = "emissiveFactor"
CUTOFF_PROPERTY = "alphaCutoff"
# The light-valued parameter of materials with their own light, and the pass values it feeds.
LIGHT_PARAM = "lamp"
LIGHT_SYMBOLS = ["Light0Position", "Light0DiffuseColor"]
# The game's colour-effect materials: their effect's name, fragment code file and values with
# the values that change nothing.
GAME_SHADER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "glsl")
COLOR_EFFECTS = "HV_ColorEffects"
COLOR_EFFECTS_FRAGMENT = "ColorEffectsFS.glsl"
# A material's fog, as its extras name it, and as its pass does.
MATERIAL_FOGS = {"linear": "LINEAR", "exp": "EXP"}
COLOR_EFFECTS_VALUES = [("Object_Color", "float3", (1.0, 1.0, 1.0)),
                        ("Object_Saturation", "float", (1.0,)),
                        ("Object_Alpha", "float", (1.0,))]


def texture_image(document, material):
    """The image index of material's base colour texture, or None."""
    reference = material.get("pbrMetallicRoughness", {}).get("baseColorTexture")
    if reference is None:
        return None
    textures = document.get("textures", [])
    index = reference.get("index")
    if not isinstance(index, int) or not 0 <= index < len(textures):
        raise CompileError("a material names texture %r, which does not exist" % index)
    image = textures[index].get("source")
    if image is not None and not 0 <= image < len(document.get("images", [])):
        raise CompileError("texture %d names image %r, which does not exist" % (index, image))
    return image


def colour_effects(material):
    """Whether material is one of the game's colour-effect materials (its extras "effect")."""
    effect = material.get("extras", {}).get("effect")
    if effect is None:
        return False
    if effect != COLOR_EFFECTS:
        raise CompileError("a material's effect must be %r, not %r" % (COLOR_EFFECTS, effect))
    if material_light(material) is not None:
        raise CompileError("a colour-effect material cannot have a light of its own")
    return True


def material_fog(material):
    """The pass fog (a name of bdae_effects.FOG_MODES) of material's extras "fog", or None."""
    fog = material.get("extras", {}).get("fog")
    if fog is None:
        return None
    if fog not in MATERIAL_FOGS:
        raise CompileError("a material's fog must be one of %s, not %r" %
                           (", ".join(MATERIAL_FOGS), fog))
    if colour_effects(material):
        raise CompileError("a colour-effect material cannot have a fog of its own")
    return MATERIAL_FOGS[fog]


def effect_id_of(material, material_id):
    """The effect name of material, whose id is material_id."""
    return COLOR_EFFECTS if colour_effects(material) else material_id + "-fx"


def emitter_materials(document):
    """The indices of the materials that the document's emitters draw their particles with."""
    found = set()
    for node in document.get("nodes", []):
        extras = node.get("extras") if isinstance(node, dict) else None
        for key in EMITTER_KEYS:
            placed = extras.get(key) if isinstance(extras, dict) else None
            materials = placed.get("materials") if isinstance(placed, dict) else None
            found.update(m for m in (materials if isinstance(materials, list) else [])
                         if isinstance(m, int))
    return found


def effect_of(document, material, effect_id, params, particles=False):
    """The effect description of one glTF material, whose effect parameters are params;
    particles: whether emitters draw with it, which tints it by their vertex colours."""
    lit = UNLIT_EXTENSION not in material.get("extensions", {})
    textured = texture_image(document, material) is not None
    names = [param["name"] for param in params]
    defines = ([] if lit else ["UNLIT"]) + (["TEXTURED"] if textured else [])
    if particles and not colour_effects(material):
        defines.append("VERTEX_COLOR")
    defines += [define for name, define in PARAM_DEFINES if name in names]
    fragment = COLOR_EFFECTS_FRAGMENT if colour_effects(material) else FRAGMENT_CODE[textured]
    description = {"vertex": VERTEX_CODE, "fragment": fragment, "defines": defines,
                   "cull": not material.get("doubleSided", False),
                   "fixed": {"lights": int(lit), "normalize": lit, "units": int(textured)}}
    if material.get("alphaMode") == "BLEND":
        description["blend"] = ["SRC_ALPHA", "ONE_MINUS_SRC_ALPHA"]
    if ALPHA_REF_PARAM in names:
        description["fixed"]["alpha_test"] = ALPHA_TEST
    fog = material_fog(material)
    if fog is not None:
        description["fog"] = fog
    description["binds"] = [{"symbol": symbol, "param": i}
                            for i, param in enumerate(params)
                            for symbol in (LIGHT_SYMBOLS if param["name"] == LIGHT_PARAM
                                           else [param["name"]])]
    description["fixed"]["binds"] = [{"semantic": value, "param": i}
                                      for i, param in enumerate(params)
                                      for value in fixed_values_of(param["name"], lit)]
    return {"id": effect_id, "params": params,
            "techniques": [{"name": "default", "passes": [description]}]}


def fixed_values_of(name, lit):
    """The fixed-function values the parameter name feeds in a lit or an unlit pass."""
    if name == LIGHT_PARAM:
        return list(LIGHT_PARTS)
    if name == COLOR_PARAM:
        return FIXED_COLOR_VALUES[lit]
    return FIXED_VALUES_OF.get(name, [])


def effect_params(document, material, material_id, animated=()):
    """The parameters of the effect of material, whose id is material_id and whose properties
    named in animated are animated, each with its default: its own light when lit, the base
    colour, the base colour texture's image when textured, a colour-effect material's three
    values, its emission colour when it glows and its alpha cutoff when it is masked."""
    lit = UNLIT_EXTENSION not in material.get("extensions", {})
    light = material_light(material)
    params = [{"name": LIGHT_PARAM, "type": "light", "value": light}] if light and lit else []
    params.append({"name": COLOR_PARAM, "type": "float4", "value": base_colour(material)})
    if texture_image(document, material) is not None:
        params.append({"name": TEXTURE_PARAM, "type": "sampler2D"})
    if colour_effects(material):
        params += [{"name": name, "type": kind, "value": list(value)}
                   for name, kind, value in COLOR_EFFECTS_VALUES]
    glow = emission(material, material_id, animated)
    if glow is not None:
        params.append({"name": EMISSION_PARAM, "type": "float4", "value": glow})
    cutoff = alpha_cutoff(material, material_id, animated)
    if cutoff is not None:
        params.append({"name": ALPHA_REF_PARAM, "type": "float", "value": [cutoff]})
    return params


def emission(material, material_id, animated):
    """The emission colour of material (its emissive factor, opaque), or None when it does not
    glow: its factor is black and no animation changes it. Refused where no pass of the
    material could draw it."""
    factor = material.get("emissiveFactor", [0.0, 0.0, 0.0])
    if len(factor) != 3 or not all(isinstance(c, (int, float)) and not isinstance(c, bool)
                                   for c in factor):
        raise CompileError("material %s: an emissive factor needs three numbers" % material_id)
    if not any(factor) and EMISSIVE_PROPERTY not in animated:
        return None
    if UNLIT_EXTENSION in material.get("extensions", {}):
        # An unlit colour is drawn as it is: the fixed-function pipeline adds emission to
        # lighting only.
        raise CompileError("material %s: an unlit material cannot glow" % material_id)
    if colour_effects(material):
        raise CompileError("material %s: a colour-effect material cannot glow: its effect is "
                           "shared by name with every other file's" % material_id)
    return [float(c) for c in factor] + list(bdae_animations.EMISSION_ALPHA)


def alpha_cutoff(material, material_id, animated):
    """The alpha cutoff of a masked material (alphaMode "MASK"), below which its fragments are
    dropped, or None for an opaque or blended one. A mode the engine does not draw, and a cutoff
    that an animation changes in a material that is not masked, are refused."""
    mode = material.get("alphaMode", "OPAQUE")
    if mode not in ALPHA_MODES:
        raise CompileError("material %s: alphaMode %r is not one of %s"
                           % (material_id, mode, ", ".join(ALPHA_MODES)))
    if mode != "MASK":
        if CUTOFF_PROPERTY in animated:
            raise CompileError("material %s: its alpha cutoff is animated, but its alphaMode is "
                               "%s, not MASK" % (material_id, mode))
        return None
    if colour_effects(material):
        raise CompileError("material %s: a colour-effect material cannot be masked: its effect "
                           "is shared by name with every other file's" % material_id)
    cutoff = material.get("alphaCutoff", DEFAULT_CUTOFF)
    if cutoff < 0:
        raise CompileError("material %s: a negative alpha cutoff" % material_id)
    return float(cutoff)


def base_colour(material):
    """The four components of material's base colour factor."""
    colour = material.get("pbrMetallicRoughness", {}).get("baseColorFactor", [1.0, 1.0, 1.0, 1.0])
    if len(colour) != 4:
        raise CompileError("a base colour factor needs four components")
    return colour


def material_light(material):
    """The URL ("#" and a light id) of the light material's extras "light" names, or None."""
    light = material.get("extras", {}).get("light")
    if light is not None and (not isinstance(light, str) or not light.startswith("#")):
        raise CompileError("a material's light must be \"#\" and a light id, not %r" % (light,))
    return light


def set_params(w, record, document, material, effect_params_of):
    """The material's values: one for each parameter of its effect (effect_params_of), the
    texture's being the base colour texture's image."""
    params = []
    for param in effect_params_of:
        kind, value = param["type"], param.get("value")
        if kind == "sampler2D":
            value = struct.pack("<i", texture_image(document, material))
        elif kind != "light":
            value = struct.pack("<%df" % len(value), *value)
        params.append((param["name"], kind, value))
    first = w.library(record + MATERIAL_SET_PARAMS, params, SET_PARAM_SIZE)
    for i, (name, kind, value) in enumerate(params):
        entry = first + SET_PARAM_SIZE * i
        # The name is also the reference animation channels name the value by.
        w.string_pointer(entry, name)
        w.string_pointer(entry + 4, name)
        w.u32(entry + 8, PARAM_TYPES.index(kind))
        dimensions = w.alloc(4)
        w.u32(dimensions, 1)
        w.point(entry + 16, dimensions)
        if kind == "light":
            values = w.alloc(4)
            w.string_pointer(values, value)
        else:
            values = w.alloc(len(value))
            w.main[values:values + len(value)] = value
        w.point(entry + 20, values)


def write_library(w, root, document, material_ids, shader_dir=ENGINE_SHADER_DIR):
    """Writes the effect and material libraries of document's materials, whose ids are
    material_ids, into the root record at root."""
    materials = document.get("materials", [])
    effects = EffectWriter(w, [shader_dir, GAME_SHADER_DIR], FRAGMENT_PREFIX)
    first_effect = w.library(root + ROOT_EFFECTS, materials, EFFECT_SIZE)
    first_material = w.library(root + ROOT_MATERIALS, materials, MATERIAL_SIZE)
    particles = emitter_materials(document)
    animated = bdae_animations.animated_material_properties(document)
    for i, material in enumerate(materials):
        effect_id = effect_id_of(material, material_ids[i])
        params = effect_params(document, material, material_ids[i],
                               {prop for index, prop in animated if index == i})
        effects.effect(first_effect + EFFECT_SIZE * i,
                       effect_of(document, material, effect_id, params, i in particles))
        record = first_material + MATERIAL_SIZE * i
        w.string_pointer(record, material_ids[i])
        w.string_pointer(record + MATERIAL_EFFECT_URL, "#" + effect_id)
        w.s32(record + MATERIAL_EFFECT_INDEX, i)
        set_params(w, record, document, material, params)
