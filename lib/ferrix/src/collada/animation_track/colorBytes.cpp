#include "ferrix/collada/animation_track/colorBytes.h"

namespace ferrix::collada::animation_track
{

core::u8 wrapToByte(core::f32 v)
{
    constexpr core::f32 LIMIT = 4294967296.0f;
    if (!(v > 0.0f))
    {
        return 0;
    }
    const core::u32 whole = v >= LIMIT ? 0xffffffffu : static_cast<core::u32>(v);
    return static_cast<core::u8>(whole & 0xffu);
}

}  // namespace ferrix::collada::animation_track
