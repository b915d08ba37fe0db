#include "ferrix/video/CMaterialRenderer.h"

#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>

namespace ferrix::video
{

CMaterialRenderer::~CMaterialRenderer()
{
    countGlobalBindings(false);
}

void CMaterialRenderer::setDriver(IVideoDriver* driver)
{
    if (driver == m_driver)
    {
        return;
    }
    countGlobalBindings(false);
    m_driver = driver;
    countGlobalBindings(true);
}

void CMaterialRenderer::countGlobalBindings(bool grab) const
{
    CGlobalMaterialParameterManager* globals =
        m_driver != nullptr ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    if (globals == nullptr)
    {
        return;
    }
    for (const STechnique& technique : m_techniques)
    {
        for (const SRenderPass& pass : technique.Passes)
        {
            for (std::size_t i = pass.getLocalBindingCount(); i < pass.Bindings.size(); ++i)
            {
                const core::u16 id = pass.Bindings[i].SourceParameter;
                if (grab)
                {
                    globals->grabInternal(id);
                }
                else
                {
                    globals->dropInternal(id);
                }
            }
        }
    }
}

void CMaterialRenderer::setRenderState(core::u8 technique, core::u8 pass,
                                       const detail::renderpass::SRenderState& state)
{
    SRenderPass* target = getRenderPass(technique, pass);
    static_assert(sizeof(state) == 32, "a render state is compared as one 32-byte block");
    // Compared as raw bytes, as the drivers and the draw sorting compare states.
    if (target != nullptr && std::memcmp(&target->RenderState, &state, sizeof(state)) != 0)
    {
        target->RenderState = state;
        target->Changed = 1;
    }
}

core::u16 CMaterialRenderer::getBindedLightCount(core::u8 technique, core::u8 pass) const
{
    if (pass >= getPassCount(technique))
    {
        return 0;
    }
    const SRenderPass& source = m_techniques[technique].Passes[pass];
    const std::size_t localCount = source.getLocalBindingCount();
    Array<core::u16> lights;
    for (std::size_t i = 0; i < localCount; ++i)
    {
        const core::u16 id = source.Bindings[i].SourceParameter;
        if (id < getParameterCount() && getParameterDef(id).Type == ESPT_LIGHT &&
            std::find(lights.begin(), lights.end(), id) == lights.end())
        {
            lights.push_back(id);
        }
    }
    return static_cast<core::u16>(lights.size());
}

}  // namespace ferrix::video
