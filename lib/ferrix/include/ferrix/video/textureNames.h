#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::io
{

/// The text that names texture for driver ("<entry name>;<texture name>"); the empty text when
/// either is null. Neither argument is kept.
core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture,
                       video::IVideoDriver* driver);

/// The texture that text names for driver, loaded when needed; null when the driver is null, the
/// text is empty or no texture file is found (logged at error level).
boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text,
                                                 video::IVideoDriver* driver);

}  // namespace ferrix::io
