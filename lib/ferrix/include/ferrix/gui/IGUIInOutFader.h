#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

/// An element covering its rectangle with one colour that moves, over a number of milliseconds
/// of engine time, from a source colour to a destination colour. Main thread only.
class IGUIInOutFader : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// The destination colour.
    virtual video::SColor getColor() const = 0;
    /// Source color with alpha 255, destination color with alpha 0.
    virtual void setColor(video::SColor color) = 0;
    /// Stores both colours; a running fade takes them at once.
    virtual void setColor(video::SColor source, video::SColor destination) = 0;
    /// Fades from opaque to transparent over timeMs, starting now.
    virtual void fadeIn(core::u32 timeMs) = 0;
    /// Fades from transparent to opaque over timeMs, starting now.
    virtual void fadeOut(core::u32 timeMs) = 0;
    /// True once engine time has passed the end of the fade.
    virtual bool isReady() const = 0;
};

}  // namespace ferrix::gui
