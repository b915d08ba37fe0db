#pragma once

#include "ferrix/video/CImage.h"
#include "ferrix/video/EOrientation.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class CTextureManager;
class IVideoDriver;
}  // namespace ferrix::video

namespace platform
{
class GLView;
}

/// The picture of a screenshot of the handset frame (rows top first) as the window shows it:
/// turned back by the driver orientation the game drew with. Null when shot has no pixels.
boost::intrusive_ptr<ferrix::video::CImage> TurnScreenshotUpright(
    const ferrix::video::CImage& shot, ferrix::video::E_ORIENTATION orientation);

/// The driver's screenshot of the screen turned upright (as the window shows it), or null after
/// a log line when the driver gives no picture.
boost::intrusive_ptr<ferrix::video::CImage> TakeScreenshot(ferrix::video::IVideoDriver& driver);

/// The window's last presented picture (kept by the view while it keeps pixels) as an upright
/// image, or null after a log line when none was kept.
boost::intrusive_ptr<ferrix::video::CImage> TakeWindowScreenshot(const platform::GLView& view);

/// Writes image to path in the format the ending of its name asks for (".png", ".jpg", ".tga"),
/// through the texture manager's image writer of that format. False after a log line when no
/// writer takes the name or the file cannot be opened or written.
[[nodiscard]] bool WriteScreenshot(const ferrix::video::CTextureManager& textures,
                                   const boost::intrusive_ptr<ferrix::video::CImage>& image,
                                   const char* path);
