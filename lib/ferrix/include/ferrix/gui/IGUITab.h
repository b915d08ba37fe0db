#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

/// One page of a tab control: a container of the page's elements, numbered by its place in
/// the control's tab list. Main thread only.
class IGUITab : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// The index in the control's tab list; -1 before it joins one.
    virtual core::s32 getNumber() const = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual bool isDrawingBackground() const = 0;
    virtual video::SColor getBackgroundColor() const = 0;
    /// The colour of the caption on the tab's button.
    virtual void setTextColor(video::SColor color) = 0;
    virtual video::SColor getTextColor() const = 0;
};

}  // namespace ferrix::gui
