#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ICameraSceneNode.h"

#include <cstring>

namespace ferrix::scene
{

/// Milliseconds from startMs to nowMs on the wrapping virtual clock, as a float.
inline core::f32 elapsedMs(core::u32 nowMs, core::u32 startMs)
{
    return static_cast<core::f32>(nowMs - startMs);
}

/// Scales v to unit length; the zero vector stays zero.
inline void normalizeNonZero(core::vector3df& v)
{
    if (v.getLengthSQ() != 0.0f)
    {
        v.normalize();
    }
}

/// node as a camera when its type code is the camera's, else null.
inline ICameraSceneNode* asCamera(ISceneNode* node)
{
    return node != nullptr && node->getType() == ESNT_CAMERA ? dynamic_cast<ICameraSceneNode*>(node)
                                                             : nullptr;
}

/// A list attribute names its entries by the base word followed by one byte, the entry's
/// 1-based position; so a list holds at most this many entries.
constexpr core::u32 MAX_LIST_ATTRIBUTES = 255;

/// The attribute name of list entry position (1 to MAX_LIST_ATTRIBUTES) under base.
struct SListAttributeName
{
    SListAttributeName(const char* base, core::u32 position)
    {
        const std::size_t length = std::strlen(base);
        const std::size_t kept = length < sizeof(Text) - 2 ? length : sizeof(Text) - 2;
        std::memcpy(Text, base, kept);
        Text[kept] = static_cast<char>(position & 0xFFu);
        Text[kept + 1] = '\0';
    }
    char Text[32] = {};
};

}  // namespace ferrix::scene
