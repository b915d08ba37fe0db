#include "ferrix/video/CImage.h"

namespace ferrix::video
{

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size)
    : IReferenceCounted(0), m_format(format), m_size(size)
{
    const core::u32 bytes = getBytesPerPixel(format);
    if (bytes == 0 || size.width <= 0 || size.height <= 0)
    {
        return;
    }
    m_pitch = bytes * static_cast<core::u32>(size.width);
    m_pixels.resize(static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(size.height));
}

core::u32 CImage::getBytesPerPixel(E_PIXEL_FORMAT format)
{
    switch (format)
    {
        case EPF_L8:
        case EPF_A8:
        case EPF_STENCIL1:
        case EPF_STENCIL4:
        case EPF_STENCIL8:
            return 1;
        case EPF_L16:
        case EPF_A8L8:
        case EPF_L8A8:
        case EPF_R5G6B5:
        case EPF_A4R4G4B4:
        case EPF_R4G4B4A4:
        case EPF_A1R5G5B5:
        case EPF_R5G5B5A1:
        case EPF_DEPTH16:
            return 2;
        case EPF_R8G8B8:
        case EPF_B8G8R8:
        case EPF_DEPTH24:
            return 3;
        case EPF_A8R8G8B8:
        case EPF_B8G8R8A8:
        case EPF_R8G8B8A8:
        case EPF_A8B8G8R8:
        case EPF_A2B10G10R10:
        case EPF_DEPTH32:
        case EPF_DEPTH24_STENCIL8:
            return 4;
        case EPF_RGB16F:
            return 6;
        case EPF_RGBA16F:
            return 8;
        case EPF_RGB32F:
            return 12;
        case EPF_RGBA32F:
            return 16;
        default:
            return 0;
    }
}

}  // namespace ferrix::video
