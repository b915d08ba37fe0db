#include "ferrix/video/CMaterial.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>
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
    m_technique = 0;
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
      m_name(name != nullptr ? core::stringc(name) : other.m_name),
      m_technique(other.m_technique),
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

}  // namespace ferrix::video
