#pragma once

#include "ferrix/video/CImage.h"
#include "ferrix/video/EOrientation.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class IVideoDriver;
}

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

/// Writes image to path as a TGA file through the engine's TGA writer. False after a log line
/// when the file cannot be opened or written.
[[nodiscard]] bool WriteScreenshot(const boost::intrusive_ptr<ferrix::video::CImage>& image,
                                   const char* path);
