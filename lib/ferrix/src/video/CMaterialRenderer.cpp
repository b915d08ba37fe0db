#include "ferrix/video/CMaterialRenderer.h"

#include <algorithm>
#include <cstring>

namespace ferrix::video
{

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
    const std::size_t localCount = std::min<std::size_t>(
        source.MaterialBindingCount + source.DrawBindingCount, source.Bindings.size());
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
