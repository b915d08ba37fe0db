// Stored parameter values into renderer defaults and material values. The stored value type
// must be one the definition accepts (the table below); values are read through the loaded
// file's checked accessors and the element count is checked before any element is read.
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/createMaterialRenderer.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <cmath>
#include <cstring>

namespace ferrix::collada
{

namespace
{

using namespace video;

constexpr const char* PARAM_TYPE_NAMES[EPT_COUNT] = {
    "int",         "int2",     "int3",     "int4",     "float",     "float2",    "float3",
    "float4",      "float2x2", "float3x3", "float4x4", "sampler2D", "sampler3D", "samplerCube",
    "samplerRect", "color",    "colorf",   "light",    "surface",   "url",       "technique"};

/// Bytes of one stored element per file type (0: not a value the converters read).
constexpr core::u32 ELEMENT_SIZE[EPT_COUNT] = {4, 8, 12, 16, 4, 8,  12, 16, 16, 36, 64,
                                               4, 4, 4,  4,  4, 16, 0,  0,  0,  0};

constexpr core::u32 bit(E_PARAM_TYPE type)
{
    return 1u << type;
}

/// The file types a definition of valueType accepts.
core::u32 acceptedTypes(core::u8 valueType)
{
    switch (valueType)
    {
        case ESPVT_INT:
            return bit(EPT_INT) | bit(EPT_INT2) | bit(EPT_INT3) | bit(EPT_INT4) | bit(EPT_FLOAT);
        case ESPVT_INT2:
            return bit(EPT_INT2) | bit(EPT_INT3) | bit(EPT_INT4);
        case ESPVT_INT3:
            return bit(EPT_INT3) | bit(EPT_INT4);
        case ESPVT_INT4:
            return bit(EPT_INT4);
        case ESPVT_FLOAT:
            return bit(EPT_INT) | bit(EPT_FLOAT) | bit(EPT_FLOAT2) | bit(EPT_FLOAT3) |
                   bit(EPT_FLOAT4);
        case ESPVT_FLOAT2:
            return bit(EPT_FLOAT2) | bit(EPT_FLOAT3) | bit(EPT_FLOAT4);
        case ESPVT_FLOAT3:
            return bit(EPT_FLOAT3) | bit(EPT_FLOAT4);
        case ESPVT_FLOAT4:
            return bit(EPT_FLOAT4) | bit(EPT_COLOR) | bit(EPT_COLORF);
        case ESPVT_FLOAT2X2:
            return bit(EPT_FLOAT2X2);
        case ESPVT_FLOAT3X3:
            return bit(EPT_FLOAT3X3);
        case ESPVT_FLOAT4X4:
            return bit(EPT_FLOAT4X4);
        case ESPVT_SAMPLER2D:
            return bit(EPT_SAMPLER2D);
        case ESPVT_SAMPLER3D:
            return bit(EPT_SAMPLER3D);
        case ESPVT_SAMPLERCUBE:
            return bit(EPT_SAMPLERCUBE);
        case ESPVT_SAMPLERRECT:
            return bit(EPT_SAMPLERRECT);
        case ESPVT_COLOR:
        case ESPVT_COLORF:
            return bit(EPT_INT3) | bit(EPT_INT4) | bit(EPT_FLOAT3) | bit(EPT_FLOAT4) |
                   bit(EPT_COLOR) | bit(EPT_COLORF);
        case ESPVT_LIGHT:
            return bit(EPT_LIGHT) | bit(EPT_URL);
        default:
            return 0;
    }
}

const char* valueTypeName(core::u8 valueType)
{
    const char* const* names =
        getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
    return valueType <= ESPVT_LIGHT ? names[valueType] : "unknown";
}

/// One stored parameter as the setters read it.
struct SStoredValue
{
    const char* Name;
    core::u32 Type;
    core::u32 ElementCount;
    core::u32 ValuesWord;
};

/// Element e of a numeric value as four floats; colours in 0-1, integers as they are.
bool readElement(const res::File& file, const SStoredValue& value, core::u32 e, core::f32 out[4])
{
    const core::u32 size = ELEMENT_SIZE[value.Type];
    const auto* bytes = static_cast<const core::u8*>(
        file.resolve(value.ValuesWord, static_cast<core::u64>(size) * (e + 1), 4));
    if (bytes == nullptr)
    {
        return false;
    }
    bytes += static_cast<std::size_t>(size) * e;
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (value.Type == EPT_COLOR)
    {
        core::u32 word;
        std::memcpy(&word, bytes, 4);
        const SColorf color{SColor(word)};
        out[0] = color.r, out[1] = color.g, out[2] = color.b, out[3] = color.a;
        return true;
    }
    const bool integers = value.Type <= EPT_INT4;
    for (core::u32 c = 0; c < size / 4 && c < 4; ++c)
    {
        if (integers)
        {
            core::s32 component;
            std::memcpy(&component, bytes + 4 * c, 4);
            out[c] = static_cast<core::f32>(component);
        }
        else
        {
            std::memcpy(&out[c], bytes + 4 * c, 4);
        }
    }
    return true;
}

bool isIdentity(const core::f32 m[16])
{
    for (core::u32 i = 0; i < 16; ++i)
    {
        const core::f32 expected = i % 5 == 0 ? 1.0f : 0.0f;
        if (std::fabs(m[i] - expected) > 1e-6f)
        {
            return false;
        }
    }
    return true;
}

/// Integer-stored colours count 0-255 per component.
core::f32 colorComponent(const SStoredValue& value, core::f32 component)
{
    return value.Type <= EPT_INT4 ? component / 255.0f : component;
}

/// Writes element e of value into parameter id of a material by the definition's value type.
bool writeElement(CMaterial& material, core::u16 id, core::u8 valueType, const res::File& file,
                  const SStoredValue& value, core::u32 e)
{
    core::f32 v[4];
    if (!readElement(file, value, e, v))
    {
        return false;
    }
    const auto i = [&](int c) { return static_cast<core::s32>(v[c]); };
    switch (valueType)
    {
        case ESPVT_INT:
            return material.setParameter(id, e, i(0));
        case ESPVT_INT2:
            return material.setParameter(id, e, core::vector2d<core::s32>(i(0), i(1)));
        case ESPVT_INT3:
            return material.setParameter(id, e, core::vector3d<core::s32>(i(0), i(1), i(2)));
        case ESPVT_INT4:
            return material.setParameter(id, e, core::vector4d<core::s32>(i(0), i(1), i(2), i(3)));
        case ESPVT_FLOAT:
            return material.setParameter(id, e, v[0]);
        case ESPVT_FLOAT2:
            return material.setParameter(id, e, core::vector2df(v[0], v[1]));
        case ESPVT_FLOAT3:
            return material.setParameter(id, e, core::vector3df(v[0], v[1], v[2]));
        case ESPVT_FLOAT4:
            return material.setParameter(id, e, core::vector4df(v[0], v[1], v[2], v[3]));
        case ESPVT_COLOR:
        case ESPVT_COLORF:
        {
            const bool opaque = value.Type == EPT_INT3 || value.Type == EPT_FLOAT3;
            const SColorf color(colorComponent(value, v[0]), colorComponent(value, v[1]),
                                colorComponent(value, v[2]),
                                opaque ? 1.0f : colorComponent(value, v[3]));
            return valueType == ESPVT_COLOR ? material.setParameterCvt(id, e, color.toSColor())
                                            : material.setParameter(id, e, color);
        }
        default:
            return false;
    }
}

/// The checks and writes shared by renderer defaults and material values; target is null for
/// a renderer, whose defaults hold colours and lights only (textures and matrices are values
/// of materials).
bool applyStored(const CColladaDatabase& database, const char* owner,
                 const SShaderParameterDef& def, core::u16 id, const SStoredValue& value,
                 CMaterial* target, CMaterialRenderer* renderer, CRootSceneNode* root)
{
    const res::File* file = database.getFile();
    if (file == nullptr)
    {
        return false;
    }
    if (def.ArraySize > value.ElementCount)
    {
        os::Printer::logf(ELL_ERROR, "Not enough elements in parameter array \"%s/%s\"", owner,
                          def.Name.c_str());
        return false;
    }
    if (value.Type >= EPT_COUNT || (acceptedTypes(def.ValueType) & (1u << value.Type)) == 0)
    {
        os::Printer::logf(ELL_ERROR,
                          "parameter type mismatch when setting \"%s/%s\": want %s, got %s", owner,
                          def.Name.c_str(), valueTypeName(def.ValueType),
                          value.Type < EPT_COUNT ? PARAM_TYPE_NAMES[value.Type] : "unknown");
        return false;
    }
    for (core::u32 e = 0; e < def.ArraySize; ++e)
    {
        switch (def.ValueType)
        {
            case ESPVT_FLOAT2X2:
            case ESPVT_FLOAT3X3:
                return true;
            case ESPVT_LIGHT:
            {
                // Light URLs wait for the lights of the whole tree. An empty URL or a bare "#"
                // ends the list.
                const auto* words = static_cast<const core::u32*>(
                    file->resolve(value.ValuesWord, 4ull * (e + 1), 4));
                const char* url =
                    words != nullptr ? file->getString(pointer<char>{words[e]}) : nullptr;
                if (url == nullptr || url[0] == '\0' || std::strcmp(url, "#") == 0)
                {
                    return true;
                }
                if (target != nullptr && root != nullptr)
                {
                    root->addURLToResolve(target, id, e, url);
                }
                else if (renderer != nullptr && root != nullptr)
                {
                    root->addURLToResolve(renderer, id, e, url);
                }
                break;
            }
            case ESPVT_FLOAT4X4:
            {
                const auto* m = static_cast<const core::f32*>(
                    file->resolve(value.ValuesWord, 64ull * (e + 1), 4));
                if (m != nullptr && !isIdentity(m + 16 * e) && target != nullptr)
                {
                    core::matrix4 matrix;
                    matrix.setM(m + 16 * e);
                    (void)target->setParameter(id, e, matrix);
                }
                break;
            }
            case ESPVT_SAMPLER2D:
            case ESPVT_SAMPLER3D:
            case ESPVT_SAMPLERCUBE:
            case ESPVT_SAMPLERRECT:
            {
                const auto* image = static_cast<const core::s32*>(
                    file->resolve(value.ValuesWord, 4ull * (e + 1), 4));
                const CResFile* resFile = database.getResFile();
                if (image != nullptr && image[e] >= 0 && target != nullptr && resFile != nullptr)
                {
                    if (const boost::intrusive_ptr<ITexture> texture =
                            resFile->getImageTexture(static_cast<core::u32>(image[e])))
                    {
                        (void)target->setParameter(id, e, texture);
                    }
                }
                break;
            }
            default:
                if (target != nullptr)
                {
                    (void)writeElement(*target, id, def.ValueType, *file, value, e);
                }
                else if (value.Type == EPT_COLOR && renderer != nullptr)
                {
                    core::f32 v[4];
                    if (readElement(*file, value, e, v))
                    {
                        (void)renderer->setParameterCvt(id, e,
                                                        SColorf(v[0], v[1], v[2], v[3]).toSColor());
                    }
                }
                break;
        }
    }
    return true;
}

core::u32 elementCount(const res::File& file, pointer<core::u32> dimensions)
{
    const core::u32* first = file.get(dimensions);
    return first != nullptr ? *first : 1;
}

}  // namespace

bool setMaterialParameter(const CColladaDatabase& database, CMaterialRenderer* renderer,
                          core::u16 index, const SNewParam& param, CRootSceneNode* root)
{
    const res::File* file = database.getFile();
    if (renderer == nullptr || file == nullptr || index >= renderer->getParameterCount())
    {
        return false;
    }
    const SStoredValue value{file->getString(param.Id), param.ParameterType,
                             elementCount(*file, param.Dimensions), param.Values.Word};
    return applyStored(database, renderer->getName().c_str(), renderer->getParameterDef(index),
                       index, value, nullptr, renderer, root);
}

boost::intrusive_ptr<CMaterial> createMaterial(
    const CColladaDatabase& database, IVideoDriver*,
    const boost::intrusive_ptr<CMaterialRenderer>& renderer, const SMaterial* material,
    CRootSceneNode* root)
{
    const res::File* file = database.getFile();
    if (!renderer || file == nullptr || material == nullptr)
    {
        return nullptr;
    }
    const char* id = file->getString(material->Id);
    boost::intrusive_ptr<CMaterial> result = CMaterial::allocate(renderer, id, 0);
    for (core::u32 k = 0; k < material->SetParams.Count; ++k)
    {
        const SSetParam* param = file->at(material->SetParams, k);
        if (param == nullptr)
        {
            continue;
        }
        const char* name = file->getString(param->Name);
        const core::u16 parameter = renderer->getParameterID(name, 0);
        if (parameter == 0xFFFF)
        {
            if (param->ParameterType == EPT_TECHNIQUE)
            {
                // The technique name is the value block's second word.
                const auto* words =
                    static_cast<const core::u32*>(file->resolve(param->Values.Word, 8, 4));
                const core::u8 technique =
                    words != nullptr
                        ? renderer->getTechniqueID(file->getString(pointer<char>{words[1]}))
                        : core::u8(255);
                if (technique != 255)
                {
                    result->setTechnique(technique);
                }
            }
            continue;
        }
        const SStoredValue value{name, param->ParameterType, elementCount(*file, param->Dimensions),
                                 param->Values.Word};
        (void)applyStored(database, id != nullptr ? id : "", renderer->getParameterDef(parameter),
                          parameter, value, result.get(), nullptr, root);
    }
    return result;
}

}  // namespace ferrix::collada
