#pragma once

#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUISkin.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
struct SEvent;
namespace gui
{

class IGUIEnvironment;
class IGUIElement;

/// Title-bar button width without a skin.
constexpr core::s32 FALLBACK_TITLE_BUTTON_WIDTH_PX = 15;

/// Where a title-bar button sits and what it shows.
struct STitleButton
{
    /// Distance of the right edge from the window's right edge, without the button widths.
    core::s32 rightInsetPx;
    /// How many button widths lie between the right edge and the window's right edge.
    core::s32 widthsRight;
    EGUI_DEFAULT_TEXT toolTip;
    const wchar_t* fallbackToolTip;
    bool visible;
    EGUI_DEFAULT_ICON icon;
};

/// The close button of windows and dialogs.
constexpr STitleButton CLOSE_TITLE_BUTTON{4,        0,    EGDT_WINDOW_CLOSE,
                                          L"Close", true, EGDI_WINDOW_CLOSE};

/// The skin's title-bar button width, the fallback without a skin.
core::s32 titleButtonWidth(IGUIEnvironment* environment);

/// A title-bar button of window (not held by the caller), kept at its distance from the
/// window's right edge: a sub-element, no tab stop, the skin's icon when it has a sprite bank.
IGUIButton* addTitleButton(IGUIEnvironment* environment, IGUIElement* window,
                           const STitleButton& kind, core::s32 buttonWidthPx);

/// A rectangle of width × height centred in parent's absolute rectangle, relative to it.
core::rect<core::s32> centredIn(const IGUIElement* parent, core::s32 width, core::s32 height);

/// True when point lies inside element's parent shrunk by one pixel (always without a
/// parent): where a dragged window or dialog follows the pointer.
bool dragFollows(const IGUIElement& element, core::position2d<core::s32> point);

/// The title-bar close, OK and Cancel buttons of a dialog; the dialog holds them.
struct SDialogButtons
{
    /// Adds the three buttons to dialog, which is widthPx wide; the skin's texts or the
    /// English fallbacks.
    void add(IGUIEnvironment* environment, IGUIElement* dialog, core::s32 widthPx);
    /// The event kind a click of button posts: dialogCancelled, fileSelected, or -1 for a
    /// button of someone else.
    core::s32 answerOf(const IGUIElement* button) const;

    boost::intrusive_ptr<IGUIButton> close;
    boost::intrusive_ptr<IGUIButton> ok;
    boost::intrusive_ptr<IGUIButton> cancel;
};

/// The left-button drag of a dialog: press starts it (the dialog takes the focus), release ends
/// it, moves while dragging move the dialog inside its parent.
class CDialogDrag
{
public:
    /// Handles a mouse event for dialog; true when it was one of those three.
    bool onMouse(IGUIElement& dialog, IGUIEnvironment* environment, const SEvent& event,
                 bool removeFocusOnRelease);
    void stop() { m_dragging = false; }

private:
    core::position2d<core::s32> m_dragStart{0, 0};
    bool m_dragging = false;
};

/// Draws a dialog's window background and its caption (the element text, in the skin's
/// window font) in the title bar. Needs the skin.
void drawDialogFrame(IGUIElement& dialog, IGUISkin& skin, const wchar_t* caption);

}  // namespace gui
}  // namespace ferrix
