// Screenshots of the game's window: the driver reads the handset frame, the picture is turned
// the way the window presents it, and the engine's writer of the format the file's name asks
// for stores it.
#include "Shell/Screenshot.h"

#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/GLView.h"

#include <cerrno>
#include <cstring>
#include <vector>

boost::intrusive_ptr<ferrix::video::CImage> TurnScreenshotUpright(
    const ferrix::video::CImage& shot, ferrix::video::E_ORIENTATION orientation)
{
    const ferrix::core::u8* pixels = shot.getData();
    if (pixels == nullptr)
    {
        return nullptr;
    }
    const int shotWidth = shot.getDimension().width;
    const int shotHeight = shot.getDimension().height;
    const bool quarter = (static_cast<int>(orientation) & 1) != 0;
    const int width = quarter ? shotHeight : shotWidth;
    const int height = quarter ? shotWidth : shotHeight;
    boost::intrusive_ptr<ferrix::video::CImage> upright =
        new (ferrix::memory::EMH_DEFAULT) ferrix::video::CImage(
            shot.getColorFormat(), ferrix::core::dimension2d<ferrix::core::s32>(width, height));
    ferrix::core::u8* out = upright->getData();
    if (out == nullptr)
    {
        return nullptr;
    }
    const std::size_t bytes = ferrix::video::CImage::getBytesPerPixel(shot.getColorFormat());
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            // The window's mapping works on rows bottom-up; the images' rows run top-down.
            int sourceX = 0;
            int sourceY = 0;
            platform::presentedSource(static_cast<int>(orientation), column, height - 1 - row,
                                      width, height, shotWidth, shotHeight, sourceX, sourceY);
            const ferrix::core::u8* from =
                pixels + static_cast<std::size_t>(shotHeight - 1 - sourceY) * shot.getPitch() +
                static_cast<std::size_t>(sourceX) * bytes;
            std::memcpy(out + static_cast<std::size_t>(row) * upright->getPitch() +
                            static_cast<std::size_t>(column) * bytes,
                        from, bytes);
        }
    }
    return upright;
}

boost::intrusive_ptr<ferrix::video::CImage> TakeScreenshot(ferrix::video::IVideoDriver& driver)
{
    const boost::intrusive_ptr<ferrix::video::CImage> shot = driver.createScreenShot();
    boost::intrusive_ptr<ferrix::video::CImage> upright =
        shot ? TurnScreenshotUpright(*shot, driver.getOrientation()) : nullptr;
    if (!upright)
    {
        ferrix::os::Printer::log("Screenshot: the driver gave no picture", ferrix::ELL_ERROR);
    }
    return upright;
}

boost::intrusive_ptr<ferrix::video::CImage> TakeWindowScreenshot(const platform::GLView& view)
{
    std::vector<std::uint8_t> rgba;
    const int width = view.backingWidthPx();
    const int height = view.backingHeightPx();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4u;
    if (!view.readPresentedPixels(rgba) ||
        rgba.size() != rowBytes * static_cast<std::size_t>(height))
    {
        return nullptr;
    }
    boost::intrusive_ptr<ferrix::video::CImage> image = new (ferrix::memory::EMH_DEFAULT)
        ferrix::video::CImage(ferrix::video::EPF_R8G8B8A8,
                              ferrix::core::dimension2d<ferrix::core::s32>(width, height));
    ferrix::core::u8* out = image->getData();
    if (out == nullptr)
    {
        return nullptr;
    }
    // The kept picture's rows run bottom-up, the image's top first.
    for (int row = 0; row < height; ++row)
    {
        std::memcpy(out + static_cast<std::size_t>(row) * image->getPitch(),
                    rgba.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    return image;
}

bool WriteScreenshot(const ferrix::video::CTextureManager& textures,
                     const boost::intrusive_ptr<ferrix::video::CImage>& image, const char* path)
{
    // The writers are asked about the name's own ending, not about the folders above it.
    const char* slash = std::strrchr(path, '/');
    const char* ending = std::strrchr(slash != nullptr ? slash : path, '.');
    ferrix::video::IImageWriter* writer =
        ending != nullptr ? textures.getImageWriter(ending) : nullptr;
    if (writer == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Screenshot: %s names no image format (.png, .jpg, .tga)", path);
        return false;
    }
    errno = 0;
    const boost::intrusive_ptr<ferrix::io::IWriteFile> file =
        ferrix::io::createWriteFile(path, false);
    if (file == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Screenshot: %s cannot be created: %s", path,
                                  errno != 0 ? std::strerror(errno) : "unknown reason");
        return false;
    }
    errno = 0;
    const bool written = writer->writeImage(file.get(), image);
    if (!written)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Screenshot: %s cannot be written: %s", path,
                                  errno != 0 ? std::strerror(errno) : "the image writer failed");
    }
    return written;
}
