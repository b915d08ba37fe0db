#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

/// A picture in main memory: a pixel format, a size, packed rows of getPitch bytes (top row
/// first) and optionally mip levels. Count 0 at creation (held through boost::intrusive_ptr).
/// An image whose size is empty or negative, or whose data would not fit 32-bit sizes, has no
/// data (getData null). Main thread only.
class CImage : public IReferenceCounted
{
public:
    /// An image owning a new, uncleared block of height × pitch bytes; no mip levels.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size);
    /// As above; with ownMipLevels each mip level down to 1 × 1 is a separate block holding the
    /// marker byte 15 × level (mod 256) until someone writes it.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size, bool ownMipLevels);
    /// An image over caller pixels: adopted as they are (adopt) or copied (height × pitch
    /// bytes); ownsData frees the block with the image (it must come from the engine's array
    /// new). No mip levels.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size, void* data, bool adopt,
           bool ownsData);
    /// As above with the block's size in bytes (0: height × pitch; copies copy that many) and
    /// mipLevelCount further levels packed behind level 0 inside the block.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size, void* data,
           unsigned int dataSize, unsigned int mipLevelCount, bool adopt, bool ownsData);
    /// A copy of level 0 of source converted to format; empty (EPF_UNKNOWN, 0 × 0, no data) when
    /// source is null or the conversion is refused.
    CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source);
    ~CImage() override;

    /// The pixels of level 0 (further levels follow when built with a mip level count), or null.
    core::u8* getData() { return m_data; }
    const core::u8* getData() const { return m_data; }
    /// The pixel format; EPF_UNKNOWN after a refused conversion.
    E_PIXEL_FORMAT getColorFormat() const { return m_format; }
    /// Width and height of level 0 in pixels.
    const core::dimension2d<core::s32>& getDimension() const { return m_size; }
    /// Bytes of one row of level 0 (one row of blocks for compressed formats).
    core::u32 getPitch() const { return m_pitch; }
    /// Bytes of the data block; 0 without data.
    core::u32 getDataSize() const { return m_dataSize; }
    /// Levels after level 0.
    core::u32 getMipLevelCount() const { return m_mipLevelCount; }
    /// Entry k points at level k + 1; null-terminated; null without mip levels. Owned here.
    core::u8* const* getMipLevels() const { return m_mipLevels; }
    /// Each mip level is a block of its own (allocated by the image).
    bool hasOwnMipLevels() const { return m_hasOwnMipLevels; }
    /// The data block (and own mip levels) are freed with the image.
    bool ownsData() const { return m_ownsData; }
    /// Bytes of one pixel of an uncompressed format; 0 for compressed formats and EPF_UNKNOWN.
    static core::u32 getBytesPerPixel(E_PIXEL_FORMAT format);

    /// The colour of pixel (x, y) of level 0 for A8, R5G6B5, A1R5G5B5, R8G8B8, A8R8G8B8 and
    /// B8G8R8A8; all channels 0 outside the image or for other formats.
    SColor getPixel(core::u32 x, core::u32 y) const;
    /// Sets every pixel of the data block to color (R5G6B5, A1R5G5B5, A8R8G8B8, B8G8R8A8,
    /// R8G8B8A8; other formats are left alone).
    void fill(SColor color);
    /// Copies sourceRect of this image (kept inside it by the caller) to position in mip level
    /// of target, clipped to clipRect (or the whole level), converting the format.
    void copyTo(CImage* target, const core::position2d<core::s32>& position,
                const core::rect<core::s32>& sourceRect, const core::rect<core::s32>* clipRect,
                core::u32 level);
    /// The same with the whole image and no clip rectangle.
    void copyTo(CImage* target, const core::position2d<core::s32>& position, core::u32 level = 0);
    /// Writes this image box-filtered to width × height into target (format, pitch 0 =
    /// natural); bias is added to every byte sum before averaging.
    void copyToScaling(void* target, core::u32 width, core::u32 height, E_PIXEL_FORMAT format,
                       core::u32 pitch = 0, core::s32 bias = 0);
    /// Copies into target, box-filtering when the sizes differ (pitch passed on when they do).
    void copyToScalingBoxFilter(CImage* target, core::s32 pitch = 0);

private:
    void initData(bool setupMipLevels);
    void releaseData();

    core::u8* m_data = nullptr;
    core::u8** m_mipLevels = nullptr;
    core::dimension2d<core::s32> m_size;
    core::u32 m_pitch = 0;
    core::u32 m_dataSize = 0;
    E_PIXEL_FORMAT m_format;
    core::u32 m_mipLevelCount = 0;
    bool m_wantsOwnMipLevels = false;
    bool m_hasOwnMipLevels = false;
    bool m_ownsData = true;
};

}  // namespace ferrix::video
