#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{

/// Vertex attributes; a set of them is a u32 mask with bit a for attribute a. Texture
/// coordinate set k is attribute k + 1.
enum E_VERTEX_ATTRIBUTE
{
    EVA_POSITION = 0,
    EVA_TEXCOORD0 = 1,
    EVA_TEXCOORD1,
    EVA_TEXCOORD2,
    EVA_TEXCOORD3,
    EVA_TEXCOORD4,
    EVA_TEXCOORD5,
    EVA_TEXCOORD6,
    EVA_TEXCOORD7,
    EVA_TEXCOORD8,
    EVA_TEXCOORD9,
    EVA_TEXCOORD10,
    EVA_TEXCOORD11,
    EVA_TEXCOORD12,
    EVA_TEXCOORD13,
    EVA_TEXCOORD14,
    EVA_TEXCOORD15 = 16,
    EVA_NORMAL = 17,
    EVA_COLOR0 = 18,
    EVA_COLOR1 = 19,
    EVA_TANGENT0 = 20,
    EVA_TANGENT1,
    EVA_TANGENT2,
    EVA_TANGENT3 = 23,
    EVA_BINORMAL0 = 24,
    EVA_BINORMAL1,
    EVA_BINORMAL2,
    EVA_BINORMAL3 = 27,
    EVA_SKIN_WEIGHTS = 28,
    EVA_SKIN_INDICES = 29,
    EVA_COUNT = 30
};

/// Component types of vertex values; 255 marks a stream without data.
enum E_VERTEX_ATTRIBUTE_VALUE_TYPE
{
    EVAVT_BYTE = 0,
    EVAVT_UBYTE = 1,
    EVAVT_SHORT = 2,
    EVAVT_USHORT = 3,
    EVAVT_INT = 4,
    EVAVT_UINT = 5,
    EVAVT_FLOAT = 6,
    EVAVT_COUNT = 7
};

/// The value type of a stream that holds no data.
constexpr core::u16 EVAVT_NONE = 0xFF;

/// Mask bits of the texture-coordinate attributes (bits 1 to 16).
constexpr core::u32 EVA_TEXCOORD_MASK = 0x1FFFEu;

/// The attribute a GLSL attribute name stands for: the part after the first '.', lower-cased,
/// among the known names (position, normal, texcoord0 to texcoord7, color, ...); 255 when none
/// matches.
core::u16 guessShaderVertexAttribute(const char* name);

/// The display names of the attributes in value order, followed by a null entry; the pointer
/// argument only selects the table.
const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*);

namespace detail
{

/// Per-attribute layout defaults and per-value-type sizes.
struct SVertexAttributeTypeInspection
{
    /// Default value type and component count of one attribute.
    struct SDefault
    {
        core::u16 valueType;
        core::u16 componentCount;
    };
    /// Indexed by E_VERTEX_ATTRIBUTE: the layout setupStreams gives each attribute.
    static const SDefault Defaults[EVA_COUNT];
    /// Indexed by E_VERTEX_ATTRIBUTE_VALUE_TYPE (eight entries, the last 0): bytes per component.
    static const core::u8 ValueTypeSize[EVAVT_COUNT + 1];
};

}  // namespace detail

/// Bytes of one component of valueType; 0 for EVAVT_COUNT and anything beyond it.
inline core::u32 getValueTypeSize(core::u32 valueType)
{
    return valueType <= EVAVT_COUNT
               ? detail::SVertexAttributeTypeInspection::ValueTypeSize[valueType]
               : 0u;
}

}  // namespace ferrix::video
