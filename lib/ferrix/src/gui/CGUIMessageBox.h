#pragma once

#include "ferrix/gui/EMessageBoxFlags.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "gui/CGUIWindow.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{

/// A window with a word-wrapped message and a centred row of answer buttons. It sizes itself to
/// the text, centres itself vertically in its parent, and answers a button click or the keys
/// return, escape, Y and N with one event to its parent before removing itself.
class CGUIMessageBox : public CGUIWindow
{
public:
    /// caption may be null; flags is a set of EMESSAGE_BOX_FLAG. The environment must have a
    /// skin and parent must not be null (a box without them lays out nothing).
    CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text,
                   core::s32 flags, IGUIElement* parent, core::s32 id,
                   const core::rect<core::s32>& rectangle);
    ~CGUIMessageBox() override;

    bool onEvent(const SEvent& event) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    /// Lays out the text and the buttons the flags ask for, creating or removing them.
    void refreshControls();
    /// Moves button to r, creating it when missing; removes it when it is not wanted.
    void placeButton(boost::intrusive_ptr<IGUIButton>& button, bool wanted,
                     const core::rect<core::s32>& r, const wchar_t* text);
    bool onKey(const SEvent& event);
    /// Tells the parent the answer of kind and removes the box; true.
    bool answer(EGUI_EVENT_KIND kind);

    boost::intrusive_ptr<IGUIButton> m_okButton;
    boost::intrusive_ptr<IGUIButton> m_cancelButton;
    boost::intrusive_ptr<IGUIButton> m_yesButton;
    boost::intrusive_ptr<IGUIButton> m_noButton;
    boost::intrusive_ptr<IGUIStaticText> m_staticText;
    core::s32 m_flags;
    core::stringw m_messageText;
    /// An answer key went down and its button shows pressed.
    bool m_pressed = false;
};

}  // namespace ferrix::gui
