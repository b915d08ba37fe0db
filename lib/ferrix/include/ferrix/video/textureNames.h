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

/// The text that names texture for driver: the path it was loaded from ("<null>" when it was
/// not loaded from a file or is not in the driver's texture cache), ';', its name. The empty
/// text when either is null. Neither argument is kept.
core::stringc toString(const boost::intrusive_ptr<video::ITexture>& texture,
                       video::IVideoDriver* driver);

/// The texture that text names for driver: the cached texture of the name after the first ';'
/// (the whole text without one), else loaded from the path before it. Null when the driver is
/// null, the text is empty or the texture cannot be found or loaded (logged).
boost::intrusive_ptr<video::ITexture> fromString(const core::stringc& text,
                                                 video::IVideoDriver* driver);

}  // namespace ferrix::io
