#include "ferrix/video/CMaterial.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

namespace ferrix::video
{

CMaterial::CMaterial(boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name,
                     core::u8 technique)
    : IReferenceCounted(0),
      m_renderer(std::move(renderer)),
      m_name(name != nullptr ? name : ""),
      m_technique(technique)
{
    const core::u16 count = m_renderer ? m_renderer->getParameterCount() : 0;
    m_textures.resize(count);
    for (core::u16 id = 0; id < count; ++id)
    {
        const SShaderParameterDef& def = m_renderer->getParameterDef(id);
        if (def.ValueType >= ESPVT_SAMPLER2D && def.ValueType <= ESPVT_SAMPLERRECT)
        {
            m_textures[id].resize(def.ArraySize);
        }
    }
}

void CMaterial::resetParameters()
{
    m_parameterValues = SParameterValues(m_renderer.get());
    for (TextureArray& textures : m_textures)
    {
        std::fill(textures.begin(), textures.end(), nullptr);
    }
    markChanged();
}

CMaterial::CMaterial(const CMaterial& other, const char* name)
    : IReferenceCounted(0),
      m_renderer(other.m_renderer),
      m_name(name != nullptr ? name : ""),
      m_technique(other.m_technique),
      m_dirtyMask(other.m_dirtyMask),
      m_hashMask(other.m_hashMask),
      m_textures(other.m_textures),
      m_hashCodes(other.m_hashCodes)
{
    m_parameterValues = other.m_parameterValues;
}

CMaterial::~CMaterial()
{
    if (m_renderer && m_renderer->getDriver() != nullptr)
    {
        m_renderer->getDriver()->onMaterialDestroyed(this);
    }
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(
    boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name, core::u8 technique)
{
    return new (memory::EMH_DEFAULT) CMaterial(std::move(renderer), name, technique);
}

CMaterial* CMaterial::cloneHeap(const char* name) const
{
    void* memory = core::allocProcessBuffer(static_cast<core::s32>(sizeof(CMaterial)));
    if (memory == nullptr)
    {
        return nullptr;
    }
    return new (memory) CMaterial(*this, name);
}

void CMaterial::destroyHeapClone(CMaterial* clone)
{
    if (clone == nullptr)
    {
        return;
    }
    clone->~CMaterial();
    core::releaseProcessBuffer(clone);
}

bool CMaterial::isTransparent() const
{
    const SRenderPass* first = m_renderer ? m_renderer->getRenderPass(m_technique, 0) : nullptr;
    return first != nullptr && first->RenderState.has(detail::renderpass::SRenderState::EF_BLEND);
}

bool CMaterial::isSampler(core::u16 id, core::u32 index) const
{
    return id < m_textures.size() && index < m_textures[id].size();
}

bool CMaterial::setParameter(core::u16 id, core::u32 index,
                             const boost::intrusive_ptr<ITexture>& texture)
{
    if (!isSampler(id, index))
    {
        return false;
    }
    if (m_textures[id][index] != texture)
    {
        m_textures[id][index] = texture;
        markChanged();
    }
    return true;
}

bool CMaterial::getParameter(core::u16 id, core::u32 index,
                             boost::intrusive_ptr<ITexture>& texture) const
{
    if (!isSampler(id, index))
    {
        return false;
    }
    texture = m_textures[id][index];
    return true;
}

// ---- Hash codes ----

namespace
{

// FNV-1a over the words that make up a technique's drawing state.
constexpr core::u32 FNV_OFFSET = 2166136261u;
constexpr core::u32 FNV_PRIME = 16777619u;

void hashWord(core::u32& hash, core::u32 word)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash = (hash ^ ((word >> shift) & 0xFFu)) * FNV_PRIME;
    }
}

void hashPointer(core::u32& hash, const void* pointer)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(pointer);
    hashWord(hash, static_cast<core::u32>(bits));
    hashWord(hash, static_cast<core::u32>(static_cast<std::uint64_t>(bits) >> 32));
}

void hashFloat(core::u32& hash, core::f32 value)
{
    core::u32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    hashWord(hash, bits);
}

}  // namespace

void CMaterial::updateHashCode(core::u8 technique)
{
    if (isHashStale(technique))
    {
        updateParametersHashCode(technique);
    }
}

void CMaterial::updateParametersHashCode(core::u8 technique)
{
    if (m_hashCodes.size() <= technique)
    {
        m_hashCodes.resize(technique + 1u, 0u);
    }
    core::u32 hash = FNV_OFFSET;
    hashPointer(hash, m_renderer.get());
    if (m_renderer)
    {
        const core::u8 passCount = m_renderer->getPassCount(technique);
        hashWord(hash, passCount);
        for (core::u8 pass = 0; pass < passCount; ++pass)
        {
            const SRenderPass& renderPass = *m_renderer->getRenderPass(technique, pass);
            const detail::renderpass::SRenderState& state = renderPass.RenderState;
            hashPointer(hash, renderPass.Shader.get());
            hashWord(hash, state.Word0);
            hashWord(hash, state.Flags);
            hashWord(hash, state.BlendColor.color);
            hashFloat(hash, state.LineWidth);
            hashFloat(hash, state.PointSize);
            hashFloat(hash, state.PolygonOffsetFactor);
            hashFloat(hash, state.PolygonOffsetUnits);
            hashFloat(hash, state.SampleCoverageValue);
        }
    }
    for (const TextureArray& textures : m_textures)
    {
        for (const boost::intrusive_ptr<ITexture>& texture : textures)
        {
            hashPointer(hash, texture.get());
        }
    }
    for (const core::u8 byte : m_parameterValues.Bytes)
    {
        hash = (hash ^ byte) * FNV_PRIME;
    }
    for (const auto& lights : m_parameterValues.Lights)
    {
        for (const boost::intrusive_ptr<CLight>& light : lights)
        {
            hashPointer(hash, light.get());
        }
    }
    m_hashCodes[technique] = hash;
    m_hashMask &= ~(1u << (technique & 31u));
}

bool CMaterial::compare(core::u8, core::u8, const CMaterial& other, core::u8) const
{
    if (m_renderer != other.m_renderer)
    {
        return std::less<const CMaterialRenderer*>()(m_renderer.get(), other.m_renderer.get());
    }
    const std::size_t count = std::min(m_textures.size(), other.m_textures.size());
    for (std::size_t id = 0; id < count; ++id)
    {
        const TextureArray& mine = m_textures[id];
        const TextureArray& theirs = other.m_textures[id];
        const std::size_t elements = std::min(mine.size(), theirs.size());
        for (std::size_t i = 0; i < elements; ++i)
        {
            if (mine[i] != theirs[i])
            {
                return std::less<const ITexture*>()(mine[i].get(), theirs[i].get());
            }
        }
    }
    if (const int order = compareParameterValues(other); order != 0)
    {
        return order < 0;
    }
    return false;
}

bool CMaterial::areParametersEqual(core::u8, core::u8, const CMaterial& other, core::u8) const
{
    if (m_parameterValues != other.m_parameterValues)
    {
        return false;
    }
    return m_renderer == other.m_renderer && m_textures == other.m_textures;
}

}  // namespace ferrix::video
