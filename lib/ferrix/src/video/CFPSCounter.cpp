#include "ferrix/video/CFPSCounter.h"

#include <cmath>

namespace ferrix::video
{

void CFPSCounter::registerFrame(core::u32 nowMs, core::u32 primitives, core::u32 drawCalls,
                                core::u32 drawCalls2D, core::u32 textureBindings)
{
    m_primitive = primitives;
    m_drawCalls = drawCalls;
    m_drawCalls2D = drawCalls2D;
    m_textureBindings = textureBindings;
    m_primitiveTotal += primitives;
    m_windowPrimitives += primitives;
    ++m_windowFrames;

    const core::u32 elapsedMs = nowMs - m_windowStartMs;
    if (elapsedMs <= 1499u)
    {
        return;
    }
    // Single precision on purpose: the published rates round up from the float product.
    const core::f32 inverse = 1.0f / static_cast<core::f32>(elapsedMs);
    m_fps = static_cast<core::u32>(
        std::ceil(inverse * (static_cast<core::f32>(m_windowFrames) * 1000.0f)));
    m_primitiveAverage = static_cast<core::u32>(
        std::ceil(inverse * (static_cast<core::f32>(m_windowPrimitives) * 1000.0f)));
    m_windowStartMs = nowMs;
    m_windowFrames = 0;
    m_windowPrimitives = 0;
}

}  // namespace ferrix::video
