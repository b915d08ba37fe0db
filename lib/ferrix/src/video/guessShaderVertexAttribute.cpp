#include "ferrix/core/engineString.h"
#include "ferrix/video/EVertexAttribute.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace ferrix::video
{

namespace
{

struct SAttributeNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using VertexAttributeDictionary = std::map<const char*, core::u16, SAttributeNameLess>;

VertexAttributeDictionary makeDictionary()
{
    VertexAttributeDictionary dictionary = {
        {"vertex", EVA_POSITION},
        {"pos", EVA_POSITION},
        {"position", EVA_POSITION},
        {"vertices", EVA_POSITION},
        {"normal", EVA_NORMAL},
        {"normals", EVA_NORMAL},
        {"tangent", EVA_TANGENT0},
        {"tangents", EVA_TANGENT0},
        {"tangent0", EVA_TANGENT0},
        {"tangent1", EVA_TANGENT1},
        {"tangent2", EVA_TANGENT2},
        {"tangent3", EVA_TANGENT3},
        {"binormal", EVA_BINORMAL0},
        {"binormals", EVA_BINORMAL0},
        {"binormal0", EVA_BINORMAL0},
        {"binormal1", EVA_BINORMAL1},
        {"binormal2", EVA_BINORMAL2},
        {"binormal3", EVA_BINORMAL3},
        {"diffuse", EVA_COLOR0},
        {"color", EVA_COLOR0},
        {"color0", EVA_COLOR0},
        {"color1", EVA_COLOR1},
        {"secondarycolor", EVA_COLOR1},
        {"alternatecolor", EVA_COLOR1},
        {"coord", EVA_TEXCOORD0},
        {"coord0", EVA_TEXCOORD0},
        {"texcoord", EVA_TEXCOORD0},
        {"texcoord0", EVA_TEXCOORD0},
        {"skinweights", EVA_SKIN_WEIGHTS},
        {"skinweight", EVA_SKIN_WEIGHTS},
        {"skinindices", EVA_SKIN_INDICES},
        {"skinindex", EVA_SKIN_INDICES},
    };
    static const char* const COORDS[] = {"coord1", "coord2", "coord3", "coord4",
                                         "coord5", "coord6", "coord7"};
    static const char* const TEXCOORDS[] = {"texcoord1", "texcoord2", "texcoord3", "texcoord4",
                                            "texcoord5", "texcoord6", "texcoord7"};
    for (core::u16 i = 0; i < 7; ++i)
    {
        dictionary.emplace(COORDS[i], static_cast<core::u16>(EVA_TEXCOORD1 + i));
        dictionary.emplace(TEXCOORDS[i], static_cast<core::u16>(EVA_TEXCOORD1 + i));
    }
    return dictionary;
}

}  // namespace

core::u16 guessShaderVertexAttribute(const char* name)
{
    static const VertexAttributeDictionary s_dictionary = makeDictionary();
    if (name == nullptr)
    {
        return 255;
    }
    const char* dot = std::strchr(name, '.');
    core::stringc lowered(dot != nullptr ? dot + 1 : name);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c)
                   { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    auto found = s_dictionary.find(lowered.c_str());
    return found != s_dictionary.end() ? found->second : 255;
}

}  // namespace ferrix::video
