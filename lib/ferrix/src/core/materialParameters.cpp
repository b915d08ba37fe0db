#include "ferrix/core/materialParameters.h"

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/core/vector4d.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SColorf.h"

#include <algorithm>
#include <cmath>

namespace ferrix::core
{

namespace
{

using video::CMaterial;

// Colour channels within this distance (inclusive) count as equal.
constexpr f32 COLORF_TOLERANCE = 0.000001f;

// Reads each element from the source and writes it into the destination; the value starts as
// initial, so a 4×4 matrix is read into an identity.
template <class T>
void copyElements(CMaterial& destination, u16 destinationIndex, const CMaterial& source,
                  u16 sourceIndex, u32 count, const T& initial = T())
{
    for (u32 i = 0; i < count; ++i)
    {
        T value = initial;
        (void)source.getParameter(sourceIndex, i, value);
        (void)destination.setParameter(destinationIndex, i, value);
    }
}

template <class T, class Equal>
bool compareElements(const CMaterial& a, u16 indexA, const CMaterial& b, u16 indexB, u32 count,
                     Equal equal)
{
    for (u32 i = 0; i < count; ++i)
    {
        T valueA{};
        T valueB{};
        (void)a.getParameter(indexA, i, valueA);
        (void)b.getParameter(indexB, i, valueB);
        if (!equal(valueA, valueB))
        {
            return false;
        }
    }
    return true;
}

template <class T>
bool compareElements(const CMaterial& a, u16 indexA, const CMaterial& b, u16 indexB, u32 count)
{
    return compareElements<T>(a, indexA, b, indexB, count,
                              [](const T& x, const T& y) { return x == y; });
}

bool colorfEqual(const video::SColorf& x, const video::SColorf& y)
{
    return std::fabs(x.r - y.r) <= COLORF_TOLERANCE && std::fabs(x.g - y.g) <= COLORF_TOLERANCE &&
           std::fabs(x.b - y.b) <= COLORF_TOLERANCE && std::fabs(x.a - y.a) <= COLORF_TOLERANCE;
}

bool matrixEqual(const matrix4& x, const matrix4& y)
{
    if (x.getDefinitelyIdentityMatrix() && y.getDefinitelyIdentityMatrix())
    {
        return true;
    }
    return std::equal(x.pointer(), x.pointer() + 16, y.pointer());
}

// The definition of index in material's renderer, or null when there is none.
const video::SShaderParameterDef* findDef(const CMaterial& material, u16 index)
{
    const video::CMaterialRenderer* renderer = material.getRenderer().get();
    if (renderer == nullptr || index >= renderer->getParameterCount())
    {
        return nullptr;
    }
    return &renderer->getParameterDef(index);
}

}  // namespace

bool copyParameter(const boost::intrusive_ptr<video::CMaterial>& destination, u16 destinationIndex,
                   const boost::intrusive_ptr<const video::CMaterial>& source, u16 sourceIndex)
{
    const video::SShaderParameterDef* to =
        destination ? findDef(*destination, destinationIndex) : nullptr;
    const video::SShaderParameterDef* from = source ? findDef(*source, sourceIndex) : nullptr;
    if (to == nullptr || from == nullptr)
    {
        return true;
    }
    CMaterial& d = *destination;
    const CMaterial& s = *source;
    const u32 count = std::min(to->ArraySize, from->ArraySize);
    switch (from->ValueType)
    {
        case video::ESPVT_INT:
            copyElements<s32>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_INT2:
            copyElements<vector2d<s32>>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_INT3:
            copyElements<vector3d<s32>>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_INT4:
            copyElements<vector4d<s32>>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_FLOAT:
            copyElements<f32>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_FLOAT2:
            copyElements<vector2df>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_FLOAT3:
            copyElements<vector3df>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_FLOAT4:
            copyElements<vector4df>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_FLOAT4X4:
            copyElements<matrix4>(d, destinationIndex, s, sourceIndex, count, IdentityMatrix);
            break;
        case video::ESPVT_SAMPLER2D:
        case video::ESPVT_SAMPLER3D:
        case video::ESPVT_SAMPLERCUBE:
        case video::ESPVT_SAMPLERRECT:
            copyElements<boost::intrusive_ptr<video::ITexture>>(d, destinationIndex, s, sourceIndex,
                                                                count);
            break;
        case video::ESPVT_COLOR:
            copyElements<video::SColor>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_COLORF:
            copyElements<video::SColorf>(d, destinationIndex, s, sourceIndex, count);
            break;
        case video::ESPVT_LIGHT:
            copyElements<boost::intrusive_ptr<video::CLight>>(d, destinationIndex, s, sourceIndex,
                                                              count);
            break;
        default:
            // "ubyte", "float2x2" and "float3x3" have no typed accessor and are not copied.
            break;
    }
    return true;
}

void copyMaterialParameters(const boost::intrusive_ptr<video::CMaterial>& destination,
                            const boost::intrusive_ptr<const video::CMaterial>& source)
{
    if (!destination || !source || !destination->getRenderer() || !source->getRenderer())
    {
        return;
    }
    video::CMaterialRenderer& toRenderer = *destination->getRenderer();
    video::CMaterialRenderer& fromRenderer = *source->getRenderer();
    const video::SRenderPass* to = toRenderer.getRenderPass(destination->getTechnique(), 0);
    const video::SRenderPass* from = fromRenderer.getRenderPass(source->getTechnique(), 0);
    if (to == nullptr || from == nullptr || !to->Shader)
    {
        return;
    }
    // The first stage's entries come first, then the second's; both lists are walked side by
    // side, never past the end of either.
    const std::size_t stageCounts = static_cast<std::size_t>(to->Shader->getParameterCount(0)) +
                                    to->Shader->getParameterCount(1);
    const std::size_t count = std::min({stageCounts, to->Bindings.size(), from->Bindings.size()});
    for (std::size_t i = 0; i < count; ++i)
    {
        const u16 toId = to->Bindings[i].SourceParameter;
        const u16 fromId = from->Bindings[i].SourceParameter;
        if (toId < toRenderer.getParameterCount() && fromId < fromRenderer.getParameterCount())
        {
            (void)copyParameter(destination, toId, source, fromId);
        }
    }
}

bool compareParameter(const boost::intrusive_ptr<const video::CMaterial>& a, u16 indexA,
                      const boost::intrusive_ptr<const video::CMaterial>& b, u16 indexB)
{
    const video::SShaderParameterDef* defA = a ? findDef(*a, indexA) : nullptr;
    const video::SShaderParameterDef* defB = b ? findDef(*b, indexB) : nullptr;
    if (defA == nullptr || defB == nullptr)
    {
        return false;
    }
    if (defA->ArraySize != defB->ArraySize || defA->ValueType != defB->ValueType)
    {
        return false;
    }
    const u32 count = defA->ArraySize;
    if (count == 0)
    {
        return true;
    }
    const CMaterial& x = *a;
    const CMaterial& y = *b;
    switch (defA->ValueType)
    {
        case video::ESPVT_INT:
            return compareElements<s32>(x, indexA, y, indexB, count);
        case video::ESPVT_INT2:
            return compareElements<vector2d<s32>>(x, indexA, y, indexB, count);
        case video::ESPVT_INT3:
            return compareElements<vector3d<s32>>(x, indexA, y, indexB, count);
        case video::ESPVT_INT4:
            return compareElements<vector4d<s32>>(x, indexA, y, indexB, count);
        case video::ESPVT_FLOAT:
            return compareElements<f32>(x, indexA, y, indexB, count);
        case video::ESPVT_FLOAT2:
            return compareElements<vector2df>(x, indexA, y, indexB, count);
        case video::ESPVT_FLOAT3:
            return compareElements<vector3df>(x, indexA, y, indexB, count);
        case video::ESPVT_FLOAT4:
            return compareElements<vector4df>(x, indexA, y, indexB, count);
        case video::ESPVT_FLOAT4X4:
            return compareElements<matrix4>(x, indexA, y, indexB, count, matrixEqual);
        case video::ESPVT_SAMPLER2D:
        case video::ESPVT_SAMPLER3D:
        case video::ESPVT_SAMPLERCUBE:
        case video::ESPVT_SAMPLERRECT:
            return compareElements<boost::intrusive_ptr<video::ITexture>>(x, indexA, y, indexB,
                                                                          count);
        case video::ESPVT_COLOR:
            return compareElements<video::SColor>(x, indexA, y, indexB, count);
        case video::ESPVT_COLORF:
            return compareElements<video::SColorf>(x, indexA, y, indexB, count, colorfEqual);
        case video::ESPVT_LIGHT:
            return compareElements<boost::intrusive_ptr<video::CLight>>(x, indexA, y, indexB,
                                                                        count);
        default:
            // "ubyte", "float2x2" and "float3x3" count as equal without being read.
            return true;
    }
}

}  // namespace ferrix::core
