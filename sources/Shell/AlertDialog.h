#pragma once

#include "Core/IO/TapTargets.h"

#include "ferrix/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace ferrix::gui
{
class IGUIEnvironment;
}  // namespace ferrix::gui

class EventManager;
struct PushAlert;

/// A system alert over the game as the player sees it: a panel in the middle of the screen
/// with the title, the message and one button per answer (the cancel button first), drawn over
/// everything else through the GUI toolkit. While it lives it takes every touch; a tap on a
/// button is the answer. Main thread only.
class AlertDialog
{
public:
    /// The dialog of alert on gui's screen; events (may be null) brings the touches. Not owned;
    /// both must outlive the dialog.
    AlertDialog(const PushAlert& alert, ferrix::gui::IGUIEnvironment& gui, EventManager* events);
    AlertDialog(const AlertDialog&) = delete;
    AlertDialog& operator=(const AlertDialog&) = delete;

    /// The button index the player tapped since the last call (0 the cancel button, 1 the
    /// other), or -1.
    [[nodiscard]] int takeAnswer() { return m_touches.takeTapped(); }
    /// What draws the dialog; it lies outside the GUI's own tree, so the caller draws it last.
    [[nodiscard]] ferrix::gui::IGUIElement* layer() const { return m_layer.get(); }

private:
    TapTargets m_touches;
    boost::intrusive_ptr<ferrix::gui::IGUIElement> m_layer;
};
