// Writing a texture's client copy from the texture manager. New pixels always go into a new
// buffer handed over with setData, which marks every stored face and level changed for the
// next bind.
#include "video/textureData.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/EPixelFormat.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/pixelFormatConversion.h"

#include <algorithm>
#include <cstring>

namespace ferrix::video::detail::texturedata
{

namespace
{

/// The key pixel in the texture's format and the alpha bits of that format.
struct SKey
{
    core::u32 Value;
    core::u32 AlphaMask;
};

SKey keyFromColor(core::u32 format, SColor color)
{
    if (format == EPF_A8R8G8B8)
    {
        return {(color.getAlpha() << 24) | (color.getRed() << 16) | (color.getGreen() << 8) |
                    color.getBlue(),
                0xFF000000u};
    }
    return {((color.getAlpha() >> 7) << 15) | ((color.getRed() >> 3) << 10) |
                ((color.getGreen() >> 3) << 5) | (color.getBlue() >> 3),
            0x8000u};
}

core::u32 readPixel(const core::u8* pixel, core::u32 bytes)
{
    core::u32 value = 0;
    std::memcpy(&value, pixel, bytes);
    return value;
}

void writePixel(core::u8* pixel, core::u32 bytes, core::u32 value)
{
    std::memcpy(pixel, &value, bytes);
}

}  // namespace

core::u32 getFaceCount(const ITexture& texture)
{
    return texture.getType() == ETT_CUBE_MAP ? ITexture::MAX_FACES : 1;
}

core::u8* allocateClientData(ITexture& texture, bool level0Only)
{
    // Without data the texture takes the layout first, so that its size is the one to allocate.
    texture.setData(nullptr, true, level0Only);
    const core::u32 size = texture.getDataSize();
    auto* data = new (memory::EMH_DEFAULT) core::u8[std::max(size, 1u)];
    if (data == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "adding texture %s: out of memory", texture.getName().c_str());
        return nullptr;
    }
    std::memset(data, 0, size);
    texture.setData(data, true, level0Only);
    return data;
}

bool copyImage(ITexture& texture, const CImage& image, bool level0Only)
{
    core::u8* data = allocateClientData(texture, level0Only);
    if (data == nullptr)
    {
        return false;
    }
    const auto format = static_cast<E_PIXEL_FORMAT>(texture.getPixelFormat());
    const bool uniformPitch = texture.getDescription().Layout == ETL_LINEAR_UNIFORM_PITCH;
    const core::u32 levels =
        (texture.getState() & ITexture::ESF_LEVEL0_ONLY) != 0 ? 1 : texture.getLevelCount();
    auto width = static_cast<core::u32>(image.getDimension().width);
    auto height = static_cast<core::u32>(image.getDimension().height);
    const core::u32 levelPitchWidth = width;
    for (core::u32 level = 0; level < levels; ++level)
    {
        const core::u8* source = level == 0 ? image.getData()
                                 : level <= image.getMipLevelCount()
                                     ? image.getMipLevels()[level - 1]
                                     : nullptr;
        const core::u32 pitch =
            pixel_format::computePitch(format, uniformPitch ? levelPitchWidth : width);
        if (source == nullptr || !pixel_format::convert(image.getColorFormat(), source, 0, format,
                                                        data + texture.getDataOffset(0, level),
                                                        pitch, width, height, false))
        {
            return false;
        }
        width = std::max(width >> 1, 1u);
        height = std::max(height >> 1, 1u);
    }
    return true;
}

void makeColorKey(ITexture* texture, const SColor* color,
                  const core::position2d<core::s32>* position)
{
    if (texture == nullptr)
    {
        return;
    }
    const core::u32 format = texture->getPixelFormat();
    if (format != EPF_A1R5G5B5 && format != EPF_A8R8G8B8)
    {
        os::Printer::log("Error: Unsupported texture color format for making color key channel.",
                         ELL_ERROR);
        return;
    }
    const core::u8* source = texture->getData();
    if (source == nullptr)
    {
        os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
        return;
    }
    const core::u32 bytes = format == EPF_A8R8G8B8 ? 4 : 2;
    const auto width = static_cast<core::u32>(texture->getWidth());
    const auto height = static_cast<core::u32>(texture->getHeight());
    SKey key = keyFromColor(format, color != nullptr ? *color : SColor());
    if (color == nullptr)
    {
        if (position->x < 0 || position->y < 0 || static_cast<core::u32>(position->x) >= width ||
            static_cast<core::u32>(position->y) >= height)
        {
            os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
            return;
        }
        key.Value = readPixel(
            source + (static_cast<core::u32>(position->x) + width * position->y) * bytes, bytes);
    }
    // A copy of the whole client data: handing it back with setData marks it changed.
    const bool level0Only = (texture->getState() & ITexture::ESF_LEVEL0_ONLY) != 0;
    const core::u32 size = texture->getDataSize();
    auto* data = new (memory::EMH_DEFAULT) core::u8[std::max(size, 1u)];
    if (data == nullptr)
    {
        os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
        return;
    }
    std::memcpy(data, source, size);
    const core::u32 keyValue = key.Value | key.AlphaMask;
    for (core::u32 index = 0; index < width * height; ++index)
    {
        core::u8* pixel = data + index * bytes;
        const core::u32 value = readPixel(pixel, bytes) | key.AlphaMask;
        writePixel(pixel, bytes, value == keyValue ? 0u : value);
    }
    texture->setData(data, true, level0Only);
}

}  // namespace ferrix::video::detail::texturedata
