// Hash codes, ordering and equality of materials, as the scene manager sorts draws and the
// batch bakers group them.
//
// A technique's hash code packs, for its single pass: the shader byte (bits 24-31), a hash of
// the texture addresses (bits 12-23), the source blend factor (bits 8-11) and a hash of the
// other bound values (bits 0-7). Both hashes are h = h × 13 + byte over what the pass binds of
// the material's own parameters, in binding order; skinning data (bone matrices, weight mask)
// changes per draw and is left out. A technique of several passes hashes to all bits set, so
// that it never joins another material's batch by its hash alone.
#include "ferrix/video/CMaterial.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ferrix::video
{

namespace
{

constexpr core::u32 MULTI_PASS_HASH = 0xFFFFFFFFu;

void hashBytes(core::u32& hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const core::u8*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash = hash * 13u + bytes[i];
    }
}

/// The address of object, least significant byte first.
void hashAddress(core::u32& hash, const void* object)
{
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    for (std::size_t i = 0; i < sizeof(void*); ++i, bits >>= 8)
    {
        hash = hash * 13u + static_cast<core::u8>(bits);
    }
}

core::u16 shaderId(const SRenderPass& pass)
{
    return pass.Shader ? pass.Shader->getID() : 0xFFFF;
}

/// The material parameter pass binds to shaderParameter, or 0xFFFF when it binds a global
/// parameter or nothing there. Positions bound on one side only do not count.
core::u16 localSourceOf(const SRenderPass& pass, core::u16 shaderParameter)
{
    for (std::size_t i = 0; i < pass.getLocalBindingCount(); ++i)
    {
        if (pass.Bindings[i].ShaderParameter == shaderParameter)
        {
            return pass.Bindings[i].SourceParameter;
        }
    }
    return 0xFFFF;
}

/// The material parameters that binding i of pass and the same shader parameter of otherPass
/// read; false when either side binds a global parameter or nothing valid there.
bool sharedSources(const CMaterialRenderer& renderer, const SRenderPass& pass, std::size_t i,
                   const CMaterialRenderer& otherRenderer, const SRenderPass& otherPass,
                   core::u16& id, core::u16& otherId)
{
    id = pass.Bindings[i].SourceParameter;
    otherId = localSourceOf(otherPass, pass.Bindings[i].ShaderParameter);
    return id < renderer.getParameterCount() && otherId < otherRenderer.getParameterCount();
}

template <class T>
int compareAddresses(const T* a, const T* b)
{
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

constexpr std::size_t MATRIX_FLOATS = 16;

/// Whether a stored matrix element (16 floats, then the identity mark) is the identity.
bool isIdentityElement(const core::u8* element)
{
    core::u32 mark = 0;
    std::memcpy(&mark, element + MATRIX_FLOATS * sizeof(core::f32), sizeof mark);
    if (mark != 0)
    {
        return true;
    }
    core::f32 floats[MATRIX_FLOATS];
    std::memcpy(floats, element, sizeof floats);
    for (std::size_t i = 0; i < MATRIX_FLOATS; ++i)
    {
        if (floats[i] != (i % 5 == 0 ? 1.0f : 0.0f))
        {
            return false;
        }
    }
    return true;
}

bool matrixElementsEqual(const core::u8* a, const core::u8* b)
{
    const bool identityA = isIdentityElement(a);
    const bool identityB = isIdentityElement(b);
    if (identityA || identityB)
    {
        return identityA == identityB;
    }
    core::f32 x[MATRIX_FLOATS];
    core::f32 y[MATRIX_FLOATS];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    return std::equal(x, x + MATRIX_FLOATS, y);
}

}  // namespace

const core::u8* CMaterial::valueBytes(core::u16 id) const
{
    return m_parameterValues.Bytes.data() + m_renderer->getParameterDef(id).Location;
}

std::size_t CMaterial::valueSize(core::u16 id) const
{
    const SShaderParameterDef& def = m_renderer->getParameterDef(id);
    return static_cast<std::size_t>(def.ArraySize) * getShaderParameterValueSize(def.ValueType);
}

void CMaterial::updateHashCode(core::u8 technique)
{
    if (m_hashCodes.size() <= technique)
    {
        m_hashCodes.resize(technique + 1u, 0u);
    }
    if (!m_renderer || m_renderer->getPassCount(technique) != 1)
    {
        m_hashCodes[technique] = MULTI_PASS_HASH;
        m_hashMask &= ~(1u << (technique & 31u));
        return;
    }
    updateParametersHashCode(technique);
}

void CMaterial::updateParametersHashCode(core::u8 technique)
{
    if (m_hashCodes.size() <= technique)
    {
        m_hashCodes.resize(technique + 1u, 0u);
    }
    const SRenderPass* pass = m_renderer ? m_renderer->getRenderPass(technique, 0) : nullptr;
    if (pass == nullptr || m_renderer->getPassCount(technique) != 1)
    {
        m_hashCodes[technique] = MULTI_PASS_HASH;
        m_hashMask &= ~(1u << (technique & 31u));
        return;
    }
    core::u32 textures = 0;
    core::u32 values = 0;
    for (std::size_t i = 0; i < pass->getLocalBindingCount(); ++i)
    {
        const core::u16 id = pass->Bindings[i].SourceParameter;
        if (id >= m_renderer->getParameterCount())
        {
            continue;
        }
        const SShaderParameterDef& def = m_renderer->getParameterDef(id);
        if (def.Type == ESPT_TEXTURE)
        {
            for (const boost::intrusive_ptr<ITexture>& texture : m_textures[id])
            {
                hashAddress(textures, texture.get());
            }
        }
        else if (def.Type == ESPT_BONE_MATRICES || def.Type == ESPT_WEIGHT_MASK)
        {
            continue;
        }
        else if (def.ValueType == ESPVT_LIGHT)
        {
            for (const boost::intrusive_ptr<CLight>& light : m_parameterValues.Lights[id])
            {
                hashAddress(values, light.get());
            }
        }
        else
        {
            hashBytes(values, valueBytes(id), valueSize(id));
        }
    }
    const core::u16 shader = shaderId(*pass);
    const core::u32 shaderByte = (shader & 0xFFu) ^ (shader >> 8);
    m_hashCodes[technique] = shaderByte << 24 | (textures % 4096u) << 12 |
                             (pass->RenderState.Word0 & 0xFu) << 8 | (values % 256u);
    m_hashMask &= ~(1u << (technique & 31u));
}

int CMaterial::compareValues(core::u16 id, const CMaterial& other, core::u16 otherId) const
{
    const SShaderParameterDef& def = m_renderer->getParameterDef(id);
    const SShaderParameterDef& otherDef = other.m_renderer->getParameterDef(otherId);
    if (def.ValueType != otherDef.ValueType)
    {
        return def.ValueType < otherDef.ValueType ? -1 : 1;
    }
    if (def.ValueType == ESPVT_LIGHT)
    {
        const auto& mine = m_parameterValues.Lights[id];
        const auto& theirs = other.m_parameterValues.Lights[otherId];
        for (std::size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i)
        {
            if (const int order = compareAddresses(mine[i].get(), theirs[i].get()); order != 0)
            {
                return order;
            }
        }
        return 0;
    }
    const std::size_t size = std::min(valueSize(id), other.valueSize(otherId));
    const int order = std::memcmp(valueBytes(id), other.valueBytes(otherId), size);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool CMaterial::compare(core::u8 technique, core::u8 passCount, const CMaterial& other,
                        core::u8 otherTechnique) const
{
    for (core::u8 index = 0; index < passCount; ++index)
    {
        const SRenderPass* pass = m_renderer->getRenderPass(technique, index);
        const SRenderPass* otherPass = other.m_renderer->getRenderPass(otherTechnique, index);
        if (pass == nullptr || otherPass == nullptr)
        {
            return pass == nullptr && otherPass != nullptr;
        }
        if (shaderId(*pass) != shaderId(*otherPass))
        {
            return shaderId(*pass) < shaderId(*otherPass);
        }
        // Textures decide at once; among the other values the first difference is kept for
        // after the blend factors.
        int valueOrder = 0;
        for (std::size_t i = 0; i < pass->getLocalBindingCount(); ++i)
        {
            core::u16 id = 0;
            core::u16 otherId = 0;
            if (!sharedSources(*m_renderer, *pass, i, *other.m_renderer, *otherPass, id, otherId))
            {
                continue;
            }
            if (m_renderer->getParameterDef(id).Type == ESPT_TEXTURE)
            {
                const TextureArray& mine = m_textures[id];
                const TextureArray& theirs = other.m_textures[otherId];
                for (std::size_t e = 0; e < std::min(mine.size(), theirs.size()); ++e)
                {
                    if (const int order = compareAddresses(mine[e].get(), theirs[e].get());
                        order != 0)
                    {
                        return order < 0;
                    }
                }
            }
            else if (valueOrder == 0)
            {
                valueOrder = compareValues(id, other, otherId);
            }
        }
        const core::u32 blend = pass->RenderState.Word0 & 0xFFu;
        const core::u32 otherBlend = otherPass->RenderState.Word0 & 0xFFu;
        if (blend != otherBlend)
        {
            return blend < otherBlend;
        }
        if (valueOrder != 0)
        {
            return valueOrder < 0;
        }
    }
    return false;
}

bool CMaterial::areParametersEqual(core::u8 technique, core::u8 passCount, const CMaterial& other,
                                   core::u8 otherTechnique) const
{
    for (core::u8 index = 0; index < passCount; ++index)
    {
        const SRenderPass* pass = m_renderer->getRenderPass(technique, index);
        const SRenderPass* otherPass = other.m_renderer->getRenderPass(otherTechnique, index);
        if (pass == nullptr || otherPass == nullptr)
        {
            return pass == otherPass;
        }
        for (std::size_t i = 0; i < pass->getLocalBindingCount(); ++i)
        {
            core::u16 id = 0;
            core::u16 otherId = 0;
            if (!sharedSources(*m_renderer, *pass, i, *other.m_renderer, *otherPass, id, otherId))
            {
                continue;
            }
            const SShaderParameterDef& def = m_renderer->getParameterDef(id);
            if (def.ValueType != other.m_renderer->getParameterDef(otherId).ValueType)
            {
                return false;
            }
            if (def.ValueType >= ESPVT_SAMPLER2D && def.ValueType <= ESPVT_SAMPLERRECT)
            {
                if (m_textures[id] != other.m_textures[otherId])
                {
                    return false;
                }
            }
            else if (def.ValueType == ESPVT_FLOAT4X4)
            {
                const std::size_t element = getShaderParameterValueSize(ESPVT_FLOAT4X4);
                for (std::size_t e = 0; e < def.ArraySize; ++e)
                {
                    if (!matrixElementsEqual(valueBytes(id) + e * element,
                                             other.valueBytes(otherId) + e * element))
                    {
                        return false;
                    }
                }
            }
            else if (compareValues(id, other, otherId) != 0)
            {
                return false;
            }
        }
    }
    return true;
}

}  // namespace ferrix::video
