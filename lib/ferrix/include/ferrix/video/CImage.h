#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"

#include <vector>

namespace ferrix::video
{

/// A CPU image that allocates and owns its pixels: rows of getPitch bytes, top row first,
/// without padding. Count 0 at creation (held through boost::intrusive_ptr).
class CImage : public IReferenceCounted
{
public:
    /// An image of size pixels in format; it has no pixels (getData null) when the format is
    /// block-compressed or unknown, or the size is empty or negative.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size);

    /// The pixels, or null; owned by the image.
    core::u8* getData() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const core::u8* getData() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    E_PIXEL_FORMAT getColorFormat() const { return m_format; }
    const core::dimension2d<core::s32>& getDimension() const { return m_size; }
    /// Bytes of one row; 0 without pixels.
    core::u32 getPitch() const { return m_pitch; }
    /// Bytes of one pixel of an uncompressed format; 0 for the others.
    static core::u32 getBytesPerPixel(E_PIXEL_FORMAT format);

private:
    E_PIXEL_FORMAT m_format;
    core::dimension2d<core::s32> m_size;
    core::u32 m_pitch = 0;
    std::vector<core::u8, core::SAllocator<core::u8>> m_pixels;
};

}  // namespace ferrix::video
