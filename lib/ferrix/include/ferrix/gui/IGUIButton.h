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

class IGUIFont;
class IGUISpriteBank;

/// The states a button keeps a sprite for; only up and down are drawn.
enum EGUI_BUTTON_STATE : core::s32
{
    EGBS_BUTTON_UP = 0,
    EGBS_BUTTON_DOWN,
    EGBS_BUTTON_MOUSE_OVER,
    EGBS_BUTTON_MOUSE_OFF,
    EGBS_BUTTON_FOCUSED,
    EGBS_BUTTON_NOT_FOCUSED,
    EGBS_COUNT
};

/// A clickable element with a caption: pressed while held and clicked on release, or a push
/// button that flips on each click. A click posts buttonClicked to the parent.
class IGUIButton : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Holds font (null: the skin's button font).
    virtual void setOverrideFont(IGUIFont* font) = 0;
    /// The released look: the whole texture, or its source part; also the pressed look while
    /// none is set.
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image,
                          const core::rect<core::s32>& source) = 0;
    virtual void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image,
                                 const core::rect<core::s32>& source) = 0;
    /// Holds bank (may be null).
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    /// The sprite of state; without a bank the state gets none.
    virtual void setSprite(EGUI_BUTTON_STATE state, core::s32 index, video::SColor color,
                           bool loop = false) = 0;
    virtual void setIsPushButton(bool isPushButton) = 0;
    /// Changes the state without posting; a change restarts the sprite animation.
    virtual void setPressed(bool pressed) = 0;
    virtual bool isPressed() const = 0;
    virtual void setUseAlphaChannel(bool useAlphaChannel) = 0;
    virtual bool isAlphaChannelUsed() const = 0;
    virtual bool isPushButton() const = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual bool isDrawingBorder() const = 0;
};

}  // namespace gui
}  // namespace ferrix
