#include "ferrix/video/ITexture.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>

namespace ferrix::video
{

namespace
{

constexpr const char* TEXTURE_TYPE_NAMES[ETT_COUNT + 1] = {"2D", "3D", "Cube Map", "Rectangle",
                                                           nullptr};

/// Bytes of one compression block of a block-compressed format; 0 for other formats.
core::u32 blockBytes(core::u32 format)
{
    switch (format)
    {
        case EPF_COMPRESSED_RGB_S3TC_DXT1:
        case EPF_COMPRESSED_RGBA_S3TC_DXT1:
        case EPF_COMPRESSED_RGB_PVRTC_2BPP:
        case EPF_COMPRESSED_RGBA_PVRTC_2BPP:
        case EPF_COMPRESSED_RGB_PVRTC_4BPP:
        case EPF_COMPRESSED_RGBA_PVRTC_4BPP:
            return 8;
        case EPF_COMPRESSED_RGBA_S3TC_DXT3:
        case EPF_COMPRESSED_RGBA_S3TC_DXT5:
            return 16;
        default:
            return 0;
    }
}

/// Bytes of a width × height × depth image of format (whole blocks for compressed formats).
core::u64 imageBytes(core::u32 format, core::u32 width, core::u32 height, core::u32 depth)
{
    const core::u32 block = blockBytes(format);
    if (block != 0)
    {
        const pixel_format::SBlockSize size = pixel_format::getBlockSize(format);
        return static_cast<core::u64>((width + size.width - 1) / size.width) *
               ((height + size.height - 1) / size.height) * depth * block;
    }
    return static_cast<core::u64>(CImage::getBytesPerPixel(static_cast<E_PIXEL_FORMAT>(format))) *
           width * height * depth;
}

}  // namespace

const char* const* getStringsInternal(E_TEXTURE_TYPE*)
{
    return TEXTURE_TYPE_NAMES;
}

const char* getTextureTypeName(core::u32 type)
{
    return type < ETT_COUNT ? TEXTURE_TYPE_NAMES[type] : "unknown";
}

ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
    : IReferenceCounted(0),
      m_name(name != nullptr ? name : ""),
      m_driver(driver),
      m_desc(desc),
      m_state(static_cast<core::u16>((desc.Type & 0x3) | ESF_UPLOAD_PENDING))
{
    core::u32 width = static_cast<core::u32>(std::max(desc.Width, 1));
    core::u32 height = static_cast<core::u32>(std::max(desc.Height, 1));
    core::u32 depth = desc.Type == ETT_3D ? std::max(desc.Depth, 1u) : 1u;
    if (desc.HasMipmaps)
    {
        core::u32 largest = std::max({width, height, depth});
        m_levelCount = 1;
        while (largest > 1 && m_levelCount < MAX_LEVELS)
        {
            largest >>= 1;
            ++m_levelCount;
        }
    }
    core::u64 offset = 0;
    for (core::u32 level = 0; level < m_levelCount; ++level)
    {
        m_levelOffsets[level] = static_cast<core::u32>(offset);
        offset += imageBytes(desc.PixelFormat, width, height, depth);
        width = std::max(width >> 1, 1u);
        height = std::max(height >> 1, 1u);
        depth = std::max(depth >> 1, 1u);
    }
    m_levelOffsets[m_levelCount] = static_cast<core::u32>(offset);
}

ITexture::~ITexture()
{
    releaseData();
}

void ITexture::setData(void* data, bool takeOwnership, bool level0Only)
{
    if (data != m_data)
    {
        releaseData();
    }
    m_data = static_cast<core::u8*>(data);
    m_state = static_cast<core::u16>(m_state & ~(ESF_OWNS_DATA | ESF_LEVEL0_ONLY));
    if (data != nullptr && takeOwnership)
    {
        m_state |= ESF_OWNS_DATA;
    }
    if (level0Only)
    {
        m_state |= ESF_LEVEL0_ONLY;
    }
    m_changedLevels.set();
    m_changes |= ECF_DATA;
}

core::u32 ITexture::getLevelSize(core::u32 level) const
{
    return level < m_levelCount ? m_levelOffsets[level + 1] - m_levelOffsets[level] : 0;
}

bool ITexture::isLevelChanged(core::u32 face, core::u32 level) const
{
    const core::u32 bit = m_levelCount * face + level;
    return bit < m_changedLevels.size() && m_changedLevels.test(bit);
}

void ITexture::markLevelChanged(core::u32 face, core::u32 level)
{
    const core::u32 bit = m_levelCount * face + level;
    if (bit < m_changedLevels.size())
    {
        m_changedLevels.set(bit);
    }
}

void ITexture::releaseData()
{
    if ((m_state & ESF_OWNS_DATA) != 0)
    {
        FerrixFree(m_data);
    }
    m_data = nullptr;
    m_state = static_cast<core::u16>(m_state & ~ESF_OWNS_DATA);
}

bool ITexture::bind(bool discard)
{
    if (!bindImpl(discard))
    {
        return false;
    }
    if (m_driver != nullptr && (m_driver->getFeatures() & EDF_FORCE_COMMIT_DATA) != 0 &&
        (m_driver->getStateFlags() &
         (IVideoDriver::ESF_IN_DRAW | IVideoDriver::ESF_PUSHING_RENDER_TARGET)) == 0)
    {
        const boost::intrusive_ptr<ITexture> self(this);
        m_driver->forceCommitTexture(self);
    }
    return true;
}

}  // namespace ferrix::video
