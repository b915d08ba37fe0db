#pragma once

#include "ferrix/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
namespace video
{
class ITexture;
}  // namespace video

namespace gui
{

class IGUIButton;

/// A strip as wide as its parent, below its menu bar and earlier tool bars, holding image
/// buttons from left to right. Main thread only.
class IGUIToolBar : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// A button after the last one, sized to image (texts and images may be null); it belongs
    /// to the tool bar, the returned pointer is not held.
    virtual IGUIButton* addButton(
        core::s32 id = -1, const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr,
        const boost::intrusive_ptr<video::ITexture>& image = nullptr,
        const boost::intrusive_ptr<video::ITexture>& pressedImage = nullptr,
        bool isPushButton = false, bool useAlphaChannel = false) = 0;
};

}  // namespace gui
}  // namespace ferrix
