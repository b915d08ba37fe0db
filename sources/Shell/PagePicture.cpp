// A page's pictures come from the browser as PNG files: the size in the header is checked
// before anything is decoded (a small file may unpack to any size), then the engine's PNG loader
// decodes it and the result must have the size the header gave.
#include "Shell/PagePicture.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "platform/WebView.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace
{

/// The largest side of a page picture: a page is a few hundred pixels wide.
constexpr std::uint32_t MAX_PICTURE_SIDE = 4096;
constexpr std::size_t PNG_SIZE_END = 24;
constexpr unsigned char PNG_START[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) |
           (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

/// The width and height the PNG's header gives; false when it has no header of a PNG.
bool PngSize(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height)
{
    if (png.size() < PNG_SIZE_END ||
        !std::equal(std::begin(PNG_START), std::end(PNG_START), png.begin()))
    {
        return false;
    }
    width = BigEndian32(png.data() + 16);
    height = BigEndian32(png.data() + 20);
    return true;
}

}  // namespace

void PagePicture::Clear()
{
    m_png.clear();
    m_picture = RgbaPicture();
    m_badPicture = false;
}

bool PagePicture::Take(platform::WebView& page)
{
    if (!page.takeFrame(m_png) || m_badPicture)
    {
        return false;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    boost::intrusive_ptr<ferrix::video::CImage> image;
    if (PngSize(m_png, width, height) && width > 0 && height > 0 && width <= MAX_PICTURE_SIDE &&
        height <= MAX_PICTURE_SIDE && m_png.size() <= static_cast<std::size_t>(LONG_MAX))
    {
        const boost::intrusive_ptr<ferrix::io::IReadFile> file = ferrix::io::createMemoryReadFile(
            m_png.data(), static_cast<long>(m_png.size()), "page picture", false);
        if (file != nullptr)
        {
            image = ferrix::video::createImageLoaderPNG()->loadImage(file.get());
        }
    }
    if (image == nullptr || image->getData() == nullptr ||
        image->getDimension().width != static_cast<ferrix::core::s32>(width) ||
        image->getDimension().height != static_cast<ferrix::core::s32>(height))
    {
        m_badPicture = true;
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "web page: a picture of the page (%zu bytes, %ux%u) is not a "
                                  "readable PNG of at most %u pixels a side; the page is no "
                                  "longer drawn",
                                  m_png.size(), width, height, MAX_PICTURE_SIDE);
        return false;
    }
    m_picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    image->copyToScaling(m_picture.rgba.data(), width, height, ferrix::video::EPF_R8G8B8A8);
    m_picture.width = static_cast<int>(width);
    m_picture.height = static_cast<int>(height);
    return true;
}
