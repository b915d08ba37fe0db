#include "gui/CGUIModalScreen.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIElementTree.h"
#include "gui/GUISkinCheck.h"

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

/// How long the outlines blink after a blocked click, and how long each on or off step lasts.
constexpr u32 BLINK_DURATION_MS = 300;
constexpr u32 BLINK_STEP_MS = 70;

core::rect<s32> coverOf(const IGUIElement* parent)
{
    return parent != nullptr ? core::rect<s32>(0, 0, parent->getAbsolutePosition().getWidth(),
                                               parent->getAbsolutePosition().getHeight())
                             : core::rect<s32>();
}

}  // namespace

CGUIModalScreen::CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, s32 id)
    : IGUIElement(EGUIET_MODAL_SCREEN, environment, parent, id, coverOf(parent))
{
    setAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::upperLeft,
                 EGUI_ALIGNMENT::lowerRight);
    setTabGroup(true);
}

bool CGUIModalScreen::passToParent(const SEvent& event) const
{
    return Parent != nullptr && Parent->onEvent(event);
}

bool CGUIModalScreen::onEvent(const SEvent& event)
{
    if (event.EventType == EET_GUI_EVENT)
    {
        switch (event.GUIEvent.Kind)
        {
            case EGUI_EVENT_KIND::focusLost:
                // A modal child lets the focus go only to something under the layer.
                if (!isSelfOrDescendant(event.GUIEvent.Element, this))
                {
                    m_mouseDownTimeMs = os::Timer::getTime();
                    return true;
                }
                return passToParent(event);
            case EGUI_EVENT_KIND::focused:
                if (!isSelfOrDescendant(event.GUIEvent.Caller, this))
                    (void)Environment->setFocus(this);
                return false;
            case EGUI_EVENT_KIND::closeRequested:
                return passToParent(event);
            default:
                (void)passToParent(event);
                return true;
        }
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT &&
        event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
        m_mouseDownTimeMs = os::Timer::getTime();
    (void)passToParent(event);
    return true;
}

void CGUIModalScreen::updateAbsolutePosition()
{
    DesiredRect = coverOf(Parent);
    IGUIElement::updateAbsolutePosition();
}

void CGUIModalScreen::addChild(IGUIElement* child)
{
    IGUIElement::addChild(child);
    (void)Environment->setFocus(child);
}

void CGUIModalScreen::removeChild(IGUIElement* child)
{
    // Removing the last child removes the layer, whose parent may hold its last reference.
    const boost::intrusive_ptr<IGUIElement> keep(this);
    IGUIElement::removeChild(child);
    if (Children.empty())
        remove();
}

void CGUIModalScreen::draw()
{
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    const u32 now = os::Timer::getTime();
    if (now - m_mouseDownTimeMs < BLINK_DURATION_MS && (now / BLINK_STEP_MS) % 2 == 1)
    {
        for (const auto& child : Children)
        {
            if (!child->isVisible())
                continue;
            core::rect<s32> r = child->getAbsolutePosition();
            r.upperLeftCorner -= core::position2d<s32>(1, 1);
            r.lowerRightCorner += core::position2d<s32>(1, 1);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), r,
                                  &AbsoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

void CGUIModalScreen::serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) const
{
}

void CGUIModalScreen::deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) {}

}  // namespace ferrix::gui
