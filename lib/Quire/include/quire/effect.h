#pragma once

namespace quire
{

/// How a character is composited: its SWF blend mode (0 and 1 normal).
struct effect
{
    int m_blend_mode = 0;

    /// Normal blending, never to be modified.
    static effect identity;
};

}  // namespace quire
