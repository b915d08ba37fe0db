#include "ferrix/core/overridePrimitiveStream.h"

#include <cstring>

namespace ferrix::core
{

namespace
{

void putTriangle(u16*& out, u32 a, u32 b, u32 c, s32 offset)
{
    out[0] = static_cast<u16>(a + static_cast<u32>(offset));
    out[1] = static_cast<u16>(b + static_cast<u32>(offset));
    out[2] = static_cast<u16>(c + static_cast<u32>(offset));
    out += 3;
}

}  // namespace

void overridePrimitiveStream(const video::CPrimitiveStream& source, u32 first, u32 end,
                             video::CPrimitiveStream& destination, u32 firstDestinationTriangle,
                             s32 vertexOffset)
{
    if (!destination.IndexBuffer)
    {
        return;
    }
    auto* base = static_cast<u8*>(destination.IndexBuffer->map(video::EBMA_WRITE));
    if (base == nullptr)
    {
        return;
    }
    u16* out = reinterpret_cast<u16*>(base + destination.IndexOffset +
                                      static_cast<std::size_t>(firstDestinationTriangle) * 6);
    if (source.IndexBuffer)
    {
        video::CPrimitiveStream::SMapBuffer<const u16> map(source, video::EBRMA_READ);
        const u16* in = map.get();
        if (in != nullptr && end > first)
        {
            switch (source.PrimitiveType)
            {
                case video::EPT_TRIANGLES:
                    if (vertexOffset == 0)
                    {
                        std::memcpy(out, in + 3 * first, static_cast<std::size_t>(end - first) * 6);
                        break;
                    }
                    for (u32 i = first; i < end; ++i)
                    {
                        putTriangle(out, in[3 * i], in[3 * i + 1], in[3 * i + 2], vertexOffset);
                    }
                    break;
                case video::EPT_TRIANGLE_FAN:
                    for (u32 i = first; i < end; ++i)
                    {
                        putTriangle(out, in[0], in[i + 1], in[i + 2], vertexOffset);
                    }
                    break;
                case video::EPT_TRIANGLE_STRIP:
                    for (u32 i = first; i < end; ++i)
                    {
                        if ((i & 1u) == 0)
                        {
                            putTriangle(out, in[i], in[i + 1], in[i + 2], vertexOffset);
                        }
                        else
                        {
                            putTriangle(out, in[i + 1], in[i], in[i + 2], vertexOffset);
                        }
                    }
                    break;
                default:
                    break;
            }
        }
    }
    else
    {
        const u32 n = source.VertexEnd - source.VertexStart;
        const u32 o = static_cast<u32>(vertexOffset);
        switch (source.PrimitiveType)
        {
            case video::EPT_TRIANGLES:
                for (u32 t = 0; t < n / 3; ++t)
                {
                    putTriangle(out, o + 3 * t, o + 3 * t + 1, o + 3 * t + 2, 0);
                }
                break;
            case video::EPT_TRIANGLE_FAN:
                for (u32 p = 0; n >= 3 && p < n - 2; ++p)
                {
                    putTriangle(out, o, o + p + 1, o + p + 2, 0);
                }
                break;
            case video::EPT_TRIANGLE_STRIP:
                for (u32 p = 0; n >= 3 && p < n - 2; ++p)
                {
                    if ((p & 1u) == 0)
                    {
                        putTriangle(out, o + p, o + p + 1, o + p + 2, 0);
                    }
                    else
                    {
                        putTriangle(out, o + p, o + p + 2, o + p + 1, 0);
                    }
                }
                break;
            default:
                break;
        }
    }
    destination.IndexBuffer->unmap();
}

}  // namespace ferrix::core
