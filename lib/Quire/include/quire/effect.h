#pragma once

#include "quire/filter_engine.h"

#include <vector>

namespace quire
{

/// How a character is composited: its SWF blend mode (0 and 1 normal) and the drop shadows,
/// blurs and glows of its filter list.
struct effect
{
    int m_blend_mode = 0;
    std::vector<filter> m_filters;

    /// Normal blending, never to be modified.
    static effect identity;
};

}  // namespace quire
