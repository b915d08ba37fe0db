#pragma once

#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIWindow.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{

/// A window: a skin background with a title bar and the caption, dragged by any left press
/// that reaches it. Of the three title-bar buttons only the close button shows.
class CGUIWindow : public IGUIWindow
{
public:
    /// rectangle is relative to parent; the title-bar buttons use the skin's sizes and icons
    /// (15-pixel buttons without sprites without a skin). A tab stop and tab group.
    CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
               const core::rect<core::s32>& rectangle);
    ~CGUIWindow() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;

    IGUIButton* getCloseButton() const override { return m_closeButton.get(); }
    IGUIButton* getMinimizeButton() const override { return m_minimizeButton.get(); }
    IGUIButton* getMaximizeButton() const override { return m_restoreButton.get(); }

protected:
    /// Set once the window found no skin to draw with.
    bool m_reportedNoSkin = false;

private:
    /// Asks the parent with closeRequested, then removes the window unless the parent kept it.
    void close();
    /// One step of a drag with the pointer at point.
    void dragTo(core::position2d<core::s32> point);

    core::position2d<core::s32> m_dragStart{0, 0};
    bool m_dragging = false;
    boost::intrusive_ptr<IGUIButton> m_closeButton;
    boost::intrusive_ptr<IGUIButton> m_minimizeButton;
    boost::intrusive_ptr<IGUIButton> m_restoreButton;
};

}  // namespace ferrix::gui
