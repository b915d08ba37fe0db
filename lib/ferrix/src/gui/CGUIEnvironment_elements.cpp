#include "ferrix/gui/CGUIEnvironment.h"
#include "gui/CGUIStaticText.h"

namespace ferrix::gui
{

IGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text,
                                               const core::rect<core::s32>& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, core::s32 id,
                                               bool fillBackground)
{
    // The parent took its reference in the constructor; this one goes at the end.
    const boost::intrusive_ptr<CGUIStaticText> element{
        new CGUIStaticText(text, border, this, parent != nullptr ? parent : m_root.get(), id,
                           rectangle, fillBackground),
        false};
    element->setWordWrap(wordWrap);
    return element.get();
}

}  // namespace ferrix::gui
