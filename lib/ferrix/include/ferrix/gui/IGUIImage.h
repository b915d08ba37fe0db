#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace video
{
class ITexture;
}  // namespace video

namespace gui
{

/// A texture shown at its own size at the upper-left corner or stretched over the element,
/// tinted; without one a dark-shadow rectangle.
class IGUIImage : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Holds image (may be null).
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setColor(video::SColor color) = 0;
    virtual void setScaleImage(bool scale) = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isImageScaled() const = 0;
    virtual bool isAlphaChannelUsed() const = 0;
};

}  // namespace gui
}  // namespace ferrix
