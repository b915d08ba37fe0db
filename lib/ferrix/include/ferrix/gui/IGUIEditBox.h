#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

class IGUIFont;

/// A box that edits one text: typing, selection, cut, copy and paste through the OS operator,
/// word wrap and multi-line layout, password masking and a blinking cursor. Main thread only.
class IGUIEditBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Holds font (null: the skin's default font) and lays the text out again.
    virtual void setOverrideFont(IGUIFont* font) = 0;
    /// Draws the text in color from now on.
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    /// Takes effect at the next draw.
    virtual void setDrawBorder(bool border) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    /// Breaks lines at spaces to fit the width; lays the text out again.
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    /// Accepts and shows line breaks from the next layout on.
    virtual void setMultiLine(bool enable) = 0;
    virtual bool isMultiLineEnabled() const = 0;
    /// Keeps the cursor visible by scrolling.
    virtual void setAutoScroll(bool enable) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    /// Shows every character as mask; turning it on ends word wrap and multi-line mode.
    virtual void setPasswordBox(bool passwordBox, wchar_t mask = L'*') = 0;
    virtual bool isPasswordBox() const = 0;
    /// The size of the laid-out text in pixels.
    virtual core::dimension2d<core::s32> getTextDimension() = 0;
    /// At most max characters (0: no limit); a longer text is cut.
    virtual void setMax(core::u32 max) = 0;
    virtual core::u32 getMax() const = 0;
};

}  // namespace ferrix::gui
