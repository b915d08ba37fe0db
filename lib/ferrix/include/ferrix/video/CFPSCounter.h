#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{

/// Frame rate and draw statistics, fed once per frame with the real time. Rates are computed
/// over windows of at least 1500 ms; before the first closed window the frame rate is 60.
class CFPSCounter
{
public:
    /// Frames per second over the last closed window.
    core::u32 getFPS() const { return m_fps; }
    /// Primitives of the last frame.
    core::u32 getPrimitive() const { return m_primitive; }
    /// Primitives per second over the last closed window.
    core::u32 getPrimitiveAverage() const { return m_primitiveAverage; }
    /// Primitives since construction.
    core::u32 getPrimitiveTotal() const { return m_primitiveTotal; }
    core::u32 getDrawCalls() const { return m_drawCalls; }
    core::u32 getDrawCalls2D() const { return m_drawCalls2D; }
    core::u32 getTextureBindings() const { return m_textureBindings; }

    /// Records one frame at nowMs of real time with its statistics.
    void registerFrame(core::u32 nowMs, core::u32 primitives, core::u32 drawCalls,
                       core::u32 drawCalls2D, core::u32 textureBindings);

private:
    core::u32 m_fps = 60;
    core::u32 m_primitive = 0;
    core::u32 m_windowStartMs = 0;
    core::u32 m_windowFrames = 0;
    core::u32 m_windowPrimitives = 0;
    core::u32 m_primitiveAverage = 0;
    core::u32 m_primitiveTotal = 0;
    core::u32 m_drawCalls = 0;
    core::u32 m_drawCalls2D = 0;
    core::u32 m_textureBindings = 0;
};

}  // namespace ferrix::video
