#include "ferrix/core/computeBoundingBox.h"

#include "ferrix/video/EVertexAttribute.h"

#include <cstring>

namespace ferrix::core
{

namespace
{

template <class T>
void extentOf(const u8* bytes, u32 components, u32 stride, u32 count, aabbox3df& box)
{
    T low[3] = {0, 0, 0};
    T high[3] = {0, 0, 0};
    for (u32 v = 0; v < count; ++v)
    {
        const u8* value = bytes + static_cast<std::size_t>(v) * stride;
        for (u32 c = 0; c < components; ++c)
        {
            T x;
            std::memcpy(&x, value + c * sizeof(T), sizeof(T));
            if (v == 0)
            {
                low[c] = high[c] = x;
            }
            else if (x < low[c])
            {
                low[c] = x;
            }
            else if (x > high[c])
            {
                high[c] = x;
            }
        }
    }
    box.minEdge =
        vector3df(static_cast<f32>(low[0]), static_cast<f32>(low[1]), static_cast<f32>(low[2]));
    box.maxEdge =
        vector3df(static_cast<f32>(high[0]), static_cast<f32>(high[1]), static_cast<f32>(high[2]));
}

}  // namespace

void computeBoundingBox(const void* first, u32 valueType, u32 componentCount, u32 stride, u32 count,
                        aabbox3df& box)
{
    if (valueType > video::EVAVT_FLOAT)
    {
        return;
    }
    if (count == 0 || first == nullptr)
    {
        box.reset(0.0f, 0.0f, 0.0f);
        return;
    }
    const u32 components = componentCount < 3 ? componentCount : 3u;
    const auto* bytes = static_cast<const u8*>(first);
    switch (valueType)
    {
        case video::EVAVT_BYTE:
            extentOf<s8>(bytes, components, stride, count, box);
            break;
        case video::EVAVT_UBYTE:
            extentOf<u8>(bytes, components, stride, count, box);
            break;
        case video::EVAVT_SHORT:
            extentOf<s16>(bytes, components, stride, count, box);
            break;
        case video::EVAVT_USHORT:
            extentOf<u16>(bytes, components, stride, count, box);
            break;
        case video::EVAVT_INT:
            extentOf<s32>(bytes, components, stride, count, box);
            break;
        case video::EVAVT_UINT:
            extentOf<u32>(bytes, components, stride, count, box);
            break;
        default:
            extentOf<f32>(bytes, components, stride, count, box);
            break;
    }
}

}  // namespace ferrix::core
