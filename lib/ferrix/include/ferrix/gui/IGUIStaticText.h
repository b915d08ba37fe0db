#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

class IGUIFont;

/// A text shown inside the element's rectangle, on one line or word-wrapped, aligned in both
/// directions, optionally over a filled background and inside a sunken border.
class IGUIStaticText : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Holds font (null: the skin's default font) and wraps again when it changed.
    virtual void setOverrideFont(IGUIFont* font) = 0;
    virtual IGUIFont* getOverrideFont() const = 0;
    /// Draws the text in color from now on.
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual video::SColor getOverrideColor() const = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual bool isOverrideColorEnabled() const = 0;
    /// Fills the rectangle with color from now on.
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setDrawBorder(bool draw) = 0;
    /// Only upperLeft, lowerRight and center differ; scale acts like upperLeft.
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    /// Line height in pixels (times the wrapped lines with word wrap); 0 without skin or font.
    virtual core::s32 getTextHeight() const = 0;
    /// Width of the text (widest wrapped line with word wrap); 0 without a font.
    virtual core::s32 getTextWidth() const = 0;
};

}  // namespace ferrix::gui
