#include "ferrix/video/EVertexAttribute.h"

namespace ferrix::video
{

namespace
{

constexpr const char* VERTEX_ATTRIBUTE_NAMES[EVA_COUNT + 1] = {
    "Position",   "TexCoord0",  "TexCoord1",  "TexCoord2",  "TexCoord3",   "TexCoord4",
    "TexCoord5",  "TexCoord6",  "TexCoord7",  "TexCoord8",  "TexCoord9",   "TexCoord10",
    "TexCoord11", "TexCoord12", "TexCoord13", "TexCoord14", "TexCoord15",  "Normal",
    "Color0",     "Color1",     "Tangent0",   "Tangent1",   "Tangent2",    "Tangent3",
    "Binormal0",  "Binormal1",  "Binormal2",  "Binormal3",  "SkinWeights", "SkinIndices",
    nullptr};

constexpr detail::SVertexAttributeTypeInspection::SDefault FLOAT2 = {EVAVT_FLOAT, 2};
constexpr detail::SVertexAttributeTypeInspection::SDefault FLOAT3 = {EVAVT_FLOAT, 3};
constexpr detail::SVertexAttributeTypeInspection::SDefault UBYTE4 = {EVAVT_UBYTE, 4};

}  // namespace

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*)
{
    return VERTEX_ATTRIBUTE_NAMES;
}

const detail::SVertexAttributeTypeInspection::SDefault
    detail::SVertexAttributeTypeInspection::Defaults[EVA_COUNT] = {
        FLOAT3, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2,           FLOAT2,
        FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT2, FLOAT3, UBYTE4,           UBYTE4,
        FLOAT3, FLOAT3, FLOAT3, FLOAT3, FLOAT3, FLOAT3, FLOAT3, FLOAT3, {EVAVT_FLOAT, 4}, UBYTE4};

const core::u8 detail::SVertexAttributeTypeInspection::ValueTypeSize[EVAVT_COUNT + 1] = {
    1, 1, 2, 2, 4, 4, 4, 0};

}  // namespace ferrix::video
