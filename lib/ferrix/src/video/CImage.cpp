#include "ferrix/video/CImage.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "video/mipmapSide.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Design note. The data block is one engine array allocation; an image built with a mip level
// count finds its further levels inside that block, while an image asking for own mip levels
// allocates each level as a separate block. Sizes are worked out in 64 bits: a size that does
// not fit the 32-bit data size leaves the image without data instead of wrapping.

namespace ferrix::video
{

namespace
{

core::u8* allocateBytes(core::u64 size)
{
    return size == 0 ? nullptr : new (memory::EMH_DEFAULT) core::u8[size];
}

/// Sides of mip level of a side; sides of 0 stay 0.
core::u32 levelSide(core::s32 side, core::u32 level)
{
    if (side <= 0)
    {
        return 0;
    }
    return mipmapSide(static_cast<core::u32>(side), level);
}

bool isFourByteColour(E_PIXEL_FORMAT format)
{
    return format == EPF_A8R8G8B8 || format == EPF_B8G8R8A8 || format == EPF_R8G8B8A8 ||
           format == EPF_A8B8G8R8;
}

}  // namespace

// ---- Construction ----

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size)
    : CImage(format, size, false)
{
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size, bool ownMipLevels)
    : IReferenceCounted(0), m_size(size), m_format(format), m_wantsOwnMipLevels(ownMipLevels)
{
    initData(true);
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size, void* data,
               bool adopt, bool ownsData)
    : CImage(format, size, data, 0, 0, adopt, ownsData)
{
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size, void* data,
               unsigned int dataSize, unsigned int mipLevelCount, bool adopt, bool ownsData)
    : IReferenceCounted(0),
      m_size(size),
      m_dataSize(dataSize),
      m_format(format),
      m_ownsData(ownsData)
{
    if (adopt)
    {
        // initData must not allocate: it sees a data pointer already.
        m_data = static_cast<core::u8*>(data);
        initData(false);
        if (m_data == nullptr && ownsData)
        {
            // The block was refused (the size does not fit); it still belongs to the image.
            FerrixFree(data);
        }
    }
    else
    {
        m_ownsData = true;
        initData(false);
        if (m_data != nullptr && data != nullptr)
        {
            std::memcpy(m_data, data, m_dataSize);
        }
    }
    if (m_data == nullptr || mipLevelCount == 0)
    {
        return;
    }
    // Levels follow each other in the block; a table entry past the block's end is left null.
    m_mipLevels = new (memory::EMH_DEFAULT) core::u8*[mipLevelCount + 1];
    core::u64 offset = 0;
    const auto width = static_cast<core::u32>(m_size.width);
    const auto height = static_cast<core::u32>(m_size.height);
    for (core::u32 k = 0; k < mipLevelCount; ++k)
    {
        offset += pixel_format::computeMipmapSizeInBytes(
            m_format, width, height, static_cast<core::u8>(std::min<core::u32>(k, 255)), false);
        m_mipLevels[k] = offset < m_dataSize ? m_data + offset : nullptr;
    }
    m_mipLevels[mipLevelCount] = nullptr;
    m_mipLevelCount = mipLevelCount;
}

CImage::CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source)
    : IReferenceCounted(0), m_format(format)
{
    if (!source || source->getData() == nullptr)
    {
        m_format = EPF_UNKNOWN;
        m_ownsData = false;
        return;
    }
    m_size = source->m_size;
    m_wantsOwnMipLevels = source->m_hasOwnMipLevels;
    initData(true);
    if (m_data == nullptr ||
        !pixel_format::convert(source->m_format, source->m_data, source->m_pitch, m_format, m_data,
                               m_pitch, static_cast<core::u32>(m_size.width),
                               static_cast<core::u32>(m_size.height), false))
    {
        releaseData();
        m_format = EPF_UNKNOWN;
        m_size = core::dimension2d<core::s32>(0, 0);
        m_pitch = 0;
        m_dataSize = 0;
        m_ownsData = false;
    }
}

CImage::~CImage()
{
    releaseData();
}

void CImage::initData(bool setupMipLevels)
{
    const core::u32 width = m_size.width > 0 ? static_cast<core::u32>(m_size.width) : 0;
    const core::u32 height = m_size.height > 0 ? static_cast<core::u32>(m_size.height) : 0;
    m_pitch = pixel_format::computePitch(m_format, width);
    const core::u64 natural = static_cast<core::u64>(height) * m_pitch;
    const core::u64 size = m_dataSize != 0 ? m_dataSize : natural;
    // A row or an image past 32-bit sizes leaves the image without data.
    const bool tooLarge = pixel_format::computeSizeInBytes(m_format, width, height, 1) >
                              std::numeric_limits<core::u32>::max() ||
                          size > std::numeric_limits<core::u32>::max();
    if (width == 0 || height == 0 || size == 0 || tooLarge)
    {
        m_pitch = tooLarge ? 0 : m_pitch;
        m_dataSize = 0;
        m_data = nullptr;
        return;
    }
    m_dataSize = static_cast<core::u32>(size);
    if (m_data == nullptr)
    {
        m_data = allocateBytes(m_dataSize);
    }
    if (!setupMipLevels)
    {
        return;
    }
    m_mipLevelCount = 0;
    if (!m_wantsOwnMipLevels || m_mipLevels != nullptr)
    {
        return;
    }
    core::u32 count = 0;
    for (core::u32 w = width, h = height; w > 1 || h > 1; ++count)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    m_mipLevels = new (memory::EMH_DEFAULT) core::u8*[count + 1];
    const pixel_format::SPixelFormatDesc& desc = pixel_format::getDesc(m_format);
    for (core::u32 k = 0; k < count; ++k)
    {
        const core::u64 bytes = static_cast<core::u64>(desc.BytesPerPixel) *
                                levelSide(m_size.width, k + 1) * levelSide(m_size.height, k + 1);
        m_mipLevels[k] = allocateBytes(bytes);
        if (m_mipLevels[k] != nullptr)
        {
            std::memset(m_mipLevels[k], static_cast<int>((15 * k) % 256), bytes);
        }
    }
    m_mipLevels[count] = nullptr;
    m_mipLevelCount = count;
    m_hasOwnMipLevels = true;
}

void CImage::releaseData()
{
    if (m_ownsData)
    {
        FerrixFree(m_data);
        if (m_hasOwnMipLevels && m_mipLevels != nullptr)
        {
            for (core::u32 k = 0; k < m_mipLevelCount; ++k)
            {
                FerrixFree(m_mipLevels[k]);
            }
        }
    }
    FerrixFree(m_mipLevels);
    m_data = nullptr;
    m_mipLevels = nullptr;
    m_mipLevelCount = 0;
    m_hasOwnMipLevels = false;
}

core::u32 CImage::getBytesPerPixel(E_PIXEL_FORMAT format)
{
    return pixel_format::isCompressed(format) ? 0 : pixel_format::getBytesPerPixel(format);
}

// ---- Pixels ----

SColor CImage::getPixel(core::u32 x, core::u32 y) const
{
    if (m_data == nullptr || x >= static_cast<core::u32>(m_size.width) ||
        y >= static_cast<core::u32>(m_size.height))
    {
        return SColor();
    }
    const core::u32 bytes = pixel_format::getBytesPerPixel(m_format);
    const core::u8* p =
        m_data + (static_cast<core::u64>(y) * static_cast<core::u32>(m_size.width) + x) * bytes;
    const core::u32 word16 =
        bytes >= 2 ? static_cast<core::u32>(p[0]) | static_cast<core::u32>(p[1]) << 8 : 0;
    const auto five = [](core::u32 v) { return (v << 3) | (v >> 2); };
    switch (m_format)
    {
        case EPF_A8:
            return SColor(p[0], 0, 0, 0);
        case EPF_R5G6B5:
        {
            const core::u32 g = (word16 >> 5) & 0x3f;
            return SColor(255, five(word16 >> 11), (g << 2) | (g >> 4), five(word16 & 0x1f));
        }
        case EPF_A1R5G5B5:
            return SColor((word16 & 0x8000) != 0 ? 255 : 0, five((word16 >> 10) & 0x1f),
                          five((word16 >> 5) & 0x1f), five(word16 & 0x1f));
        case EPF_R8G8B8:
            return SColor(255, p[0], p[1], p[2]);
        case EPF_A8R8G8B8:
            return SColor(p[0], p[1], p[2], p[3]);
        case EPF_B8G8R8A8:
            return SColor(p[3], p[2], p[1], p[0]);
        default:
            return SColor();
    }
}

void CImage::fill(SColor color)
{
    if (m_data == nullptr)
    {
        return;
    }
    const core::u32 r = color.getRed(), g = color.getGreen(), b = color.getBlue(),
                    a = color.getAlpha();
    core::u32 word = 0;
    switch (m_format)
    {
        case EPF_R5G6B5:
            word = ((r & 0xf8) << 8) | ((g & 0xfc) << 3) | (b >> 3);
            word |= word << 16;
            break;
        case EPF_A1R5G5B5:
            word = ((a & 0x80) << 8) | ((r & 0xf8) << 7) | ((g & 0xf8) << 2) | (b >> 3);
            word |= word << 16;
            break;
        case EPF_A8R8G8B8:
            word = a | r << 8 | g << 16 | b << 24;
            break;
        case EPF_B8G8R8A8:
            word = b | g << 8 | r << 16 | a << 24;
            break;
        case EPF_R8G8B8A8:
            word = r | g << 8 | b << 16 | a << 24;
            break;
        default:
            return;
    }
    core::u8 bytes[4];
    std::memcpy(bytes, &word, 4);
    const core::u32 words = m_dataSize / 4;
    for (core::u32 i = 0; i < words; ++i)
    {
        std::memcpy(m_data + 4 * i, bytes, 4);
    }
    // A 16-bit image with an odd pixel count ends in half a word.
    if (m_dataSize % 4 >= 2)
    {
        std::memcpy(m_data + 4 * words, bytes, 2);
    }
}

// ---- Copies ----

void CImage::copyTo(CImage* target, const core::position2d<core::s32>& position,
                    const core::rect<core::s32>& sourceRect, const core::rect<core::s32>* clipRect,
                    core::u32 level)
{
    if (target == nullptr || m_data == nullptr || target->m_data == nullptr ||
        level > target->m_mipLevelCount)
    {
        return;
    }
    const auto levelWidth = static_cast<core::s32>(levelSide(target->m_size.width, level));
    const auto levelHeight = static_cast<core::s32>(levelSide(target->m_size.height, level));
    // The clip rectangle never reaches outside the target level, and the source rectangle never
    // outside this image: either would read or write past a buffer.
    core::rect<core::s32> clip(0, 0, levelWidth, levelHeight);
    if (clipRect != nullptr)
    {
        clip.upperLeftCorner.x = std::max(clip.upperLeftCorner.x, clipRect->upperLeftCorner.x);
        clip.upperLeftCorner.y = std::max(clip.upperLeftCorner.y, clipRect->upperLeftCorner.y);
        clip.lowerRightCorner.x = std::min(clip.lowerRightCorner.x, clipRect->lowerRightCorner.x);
        clip.lowerRightCorner.y = std::min(clip.lowerRightCorner.y, clipRect->lowerRightCorner.y);
    }
    if (position.x > clip.lowerRightCorner.x || position.y > clip.lowerRightCorner.y)
    {
        return;
    }
    core::rect<core::s32> source = sourceRect;
    core::s32 x = position.x;
    core::s32 y = position.y;
    if (source.upperLeftCorner.x < 0)
    {
        x -= source.upperLeftCorner.x;
        source.upperLeftCorner.x = 0;
    }
    if (source.upperLeftCorner.y < 0)
    {
        y -= source.upperLeftCorner.y;
        source.upperLeftCorner.y = 0;
    }
    source.lowerRightCorner.x = std::min(source.lowerRightCorner.x, m_size.width);
    source.lowerRightCorner.y = std::min(source.lowerRightCorner.y, m_size.height);
    if (x < clip.upperLeftCorner.x)
    {
        source.upperLeftCorner.x += clip.upperLeftCorner.x - x;
        x = clip.upperLeftCorner.x;
    }
    if (y < clip.upperLeftCorner.y)
    {
        source.upperLeftCorner.y += clip.upperLeftCorner.y - y;
        y = clip.upperLeftCorner.y;
    }
    core::s32 width = source.lowerRightCorner.x - source.upperLeftCorner.x;
    core::s32 height = source.lowerRightCorner.y - source.upperLeftCorner.y;
    width = std::min(width, clip.lowerRightCorner.x - x);
    height = std::min(height, clip.lowerRightCorner.y - y);
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const core::u32 sourceBytes = pixel_format::getBytesPerPixel(m_format);
    const core::u8* from = m_data + static_cast<core::u64>(m_pitch) * source.upperLeftCorner.y +
                           static_cast<core::u64>(sourceBytes) * source.upperLeftCorner.x;
    core::u8* base = target->m_data;
    core::u32 pitch = target->m_pitch;
    if (level > 0)
    {
        base = target->m_mipLevels[level - 1];
        pitch = pixel_format::computePitch(target->m_format, static_cast<core::u32>(levelWidth));
    }
    if (base == nullptr)
    {
        return;
    }
    core::u8* to = base + static_cast<core::u64>(pitch) * y +
                   static_cast<core::u64>(pixel_format::getBytesPerPixel(target->m_format)) * x;
    (void)pixel_format::convert(m_format, from, m_pitch, target->m_format, to, pitch,
                                static_cast<core::u32>(width), static_cast<core::u32>(height),
                                false);
}

void CImage::copyTo(CImage* target, const core::position2d<core::s32>& position, core::u32 level)
{
    copyTo(target, position, core::rect<core::s32>(0, 0, m_size.width, m_size.height), nullptr,
           level);
}

void CImage::copyToScaling(void* target, core::u32 width, core::u32 height, E_PIXEL_FORMAT format,
                           core::u32 pitch, core::s32 bias)
{
    if (target == nullptr || width == 0 || height == 0 || m_data == nullptr)
    {
        return;
    }
    if (pitch == 0)
    {
        pitch = pixel_format::computePitch(format, width);
    }
    const auto sourceWidth = static_cast<core::u32>(m_size.width);
    const auto sourceHeight = static_cast<core::u32>(m_size.height);
    if (sourceWidth == width && sourceHeight == height && bias == 0)
    {
        (void)pixel_format::convert(m_format, m_data, m_pitch, format, target, pitch, width, height,
                                    false);
        return;
    }
    // Work in one 4-byte layout: this image's own when it is one, else an R8G8B8A8 copy.
    const bool sourceDirect = isFourByteColour(m_format);
    core::u8* sourceCopy = nullptr;
    const core::u8* source = m_data;
    core::u32 sourcePitch = m_pitch;
    E_PIXEL_FORMAT sourceFormat = m_format;
    if (!sourceDirect)
    {
        sourceCopy = allocateBytes(4ull * sourceWidth * sourceHeight);
        if (!pixel_format::convert(m_format, m_data, m_pitch, EPF_R8G8B8A8, sourceCopy,
                                   4 * sourceWidth, sourceWidth, sourceHeight, false))
        {
            FerrixFree(sourceCopy);
            return;
        }
        source = sourceCopy;
        sourcePitch = 4 * sourceWidth;
        sourceFormat = EPF_R8G8B8A8;
    }
    const bool targetDirect = isFourByteColour(format);
    core::u8* work =
        targetDirect ? static_cast<core::u8*>(target) : allocateBytes(4ull * width * height);
    const core::u32 workPitch = targetDirect ? pitch : 4 * width;
    const E_PIXEL_FORMAT workFormat = targetDirect ? format : EPF_R8G8B8A8;
    core::u8 table[4] = {0, 1, 2, 3};
    pixel_format::computeRelativeSwizzleTable(sourceFormat, workFormat, table);

    const float sx = static_cast<float>(sourceWidth) / static_cast<float>(width);
    const float sy = static_cast<float>(sourceHeight) / static_cast<float>(height);
    float y0 = 0.0f;
    for (core::u32 j = 0; j < height; ++j)
    {
        const float y1 = static_cast<float>(j + 1) * sy;
        float x0 = 0.0f;
        core::u8* out = work + static_cast<core::u64>(j) * workPitch;
        for (core::u32 i = 0; i < width; ++i)
        {
            const float x1 = static_cast<float>(i + 1) * sx;
            float sums[4] = {};
            float total = 0.0f;
            for (auto r = static_cast<core::u32>(std::floor(y0 + 0.0001f));
                 static_cast<float>(r) < y1 && r < sourceHeight; ++r)
            {
                const float fr = static_cast<float>(r);
                const float wy = y0 > fr ? fr + 1.0f - y0 : (y1 < fr + 1.0f ? y1 - fr : 1.0f);
                const core::u8* row = source + static_cast<core::u64>(r) * sourcePitch;
                for (auto c = static_cast<core::u32>(std::floor(x0 + 0.0001f));
                     static_cast<float>(c) < x1 && c < sourceWidth; ++c)
                {
                    const float fc = static_cast<float>(c);
                    const float wx = x0 > fc ? fc + 1.0f - x0 : (x1 < fc + 1.0f ? x1 - fc : 1.0f);
                    const float weight = wx * wy;
                    for (core::u32 k = 0; k < 4; ++k)
                    {
                        sums[k] += static_cast<float>(row[4 * c + k]) * weight;
                    }
                    total += weight;
                }
            }
            for (core::u32 k = 0; k < 4; ++k)
            {
                const float value =
                    total > 0.0f ? (static_cast<float>(bias) + sums[table[k]]) / total : 0.0f;
                // A bias may push the quotient past the byte: it saturates instead of wrapping.
                out[4 * i + k] = static_cast<core::u8>(std::clamp(value, 0.0f, 255.0f));
            }
            x0 = x1;
        }
        y0 = y1;
    }
    if (!targetDirect)
    {
        (void)pixel_format::convert(EPF_R8G8B8A8, work, workPitch, format, target, pitch, width,
                                    height, false);
        FerrixFree(work);
    }
    FerrixFree(sourceCopy);
}

void CImage::copyToScalingBoxFilter(CImage* target, core::s32 pitch)
{
    if (target == nullptr)
    {
        return;
    }
    if (target->m_size == m_size)
    {
        copyTo(target, core::position2d<core::s32>(0, 0),
               core::rect<core::s32>(0, 0, target->m_size.width, target->m_size.height), nullptr,
               0);
        return;
    }
    copyToScaling(target->m_data, static_cast<core::u32>(target->m_size.width),
                  static_cast<core::u32>(target->m_size.height), target->m_format,
                  static_cast<core::u32>(pitch), 0);
}

}  // namespace ferrix::video
