// Focus and hover keep their own references, so an element told about a change may remove
// itself from the tree while it is being told. The root is never held by either.

#include "ferrix/IEventReceiver.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>

namespace ferrix::gui
{

bool CGUIEnvironment::tell(IGUIElement* element, EGUI_EVENT_KIND kind, IGUIElement* other)
{
    const boost::intrusive_ptr<IGUIElement> hold(element);
    SEvent event{};
    event.EventType = EET_GUI_EVENT;
    event.GUIEvent.Caller = element;
    event.GUIEvent.Element = other;
    event.GUIEvent.Kind = kind;
    return element->onEvent(event);
}

bool CGUIEnvironment::onRootEvent(const SEvent& event)
{
    if (m_userReceiver == nullptr || event.EventType == EET_MOUSE_INPUT_EVENT ||
        event.EventType == EET_KEY_INPUT_EVENT ||
        (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == m_root.get()))
    {
        return false;
    }
    return m_userReceiver->onEvent(event);
}

void CGUIEnvironment::drawAll()
{
    if (m_driver != nullptr)
    {
        const boost::intrusive_ptr<video::IRenderTarget> target =
            m_driver->getCurrentRenderTarget();
        const core::position2d<core::s32> corner =
            target ? core::position2d<core::s32>(target->getSize().width, target->getSize().height)
                   : core::position2d<core::s32>(0, 0);
        if (m_root->getAbsolutePosition().lowerRightCorner != corner)
        {
            m_root->setRelativePosition(
                core::rect<core::s32>(core::position2d<core::s32>(0, 0), corner));
        }
    }
    if (m_toolTip)
    {
        (void)m_root->bringToFront(m_toolTip.get());
    }
    m_root->draw();
    m_root->OnPostRender(os::Timer::getTime());
}

bool CGUIEnvironment::setFocus(IGUIElement* element)
{
    if (element == m_root.get())
    {
        element = nullptr;
    }
    if (element == m_focus.get())
    {
        return false;
    }
    const boost::intrusive_ptr<IGUIElement> next(element);
    if (m_focus && tell(m_focus.get(), EGUI_EVENT_KIND::focusLost, element))
    {
        return false;
    }
    if (next && tell(next.get(), EGUI_EVENT_KIND::focused, m_focus.get()))
    {
        return false;
    }
    m_focus = next;
    return true;
}

bool CGUIEnvironment::removeFocus(IGUIElement* element)
{
    if (m_focus && element == m_focus.get() &&
        tell(m_focus.get(), EGUI_EVENT_KIND::focusLost, nullptr))
    {
        return false;
    }
    m_focus.reset();
    return true;
}

void CGUIEnvironment::updateHoveredElement(core::position2d<core::s32> position)
{
    IGUIElement* const old = m_hovered;
    m_lastHoveredMousePos = position;
    IGUIElement* found = nullptr;
    if (m_root->isVisible())
    {
        const auto& children = m_root->getChildren();
        for (auto it = children.rbegin(); it != children.rend() && found == nullptr; ++it)
        {
            found = (*it)->getElementFromPoint(position);
        }
        if (found == nullptr && m_root->isPointInside(position))
        {
            found = m_root.get();
        }
    }
    if (found == nullptr)
    {
        m_hovered = nullptr;
        if (old != nullptr && old != m_root.get())
        {
            old->drop();
        }
        return;
    }
    if (found == old)
    {
        return;
    }
    const core::u32 now = os::Timer::getTime();
    if (found != m_root.get())
    {
        found->grab();
    }
    m_hovered = found;
    if (old != nullptr)
    {
        (void)tell(old, EGUI_EVENT_KIND::hoverLeft, nullptr);
    }
    // A shown tool tip goes and the next one comes sooner; otherwise the launch clock restarts,
    // unless it ran backwards.
    if (m_toolTip)
    {
        m_toolTip->remove();
        m_toolTip.reset();
        m_toolTipLastTimeMs += 500;
    }
    else if (now - m_toolTipLastTimeMs < m_toolTipLastTimeMs)
    {
        m_toolTipLastTimeMs += 500;
    }
    else
    {
        m_toolTipLastTimeMs = now;
    }
    (void)tell(m_hovered, EGUI_EVENT_KIND::hovered, nullptr);
    if (old != nullptr && old != m_root.get())
    {
        old->drop();
    }
}

bool CGUIEnvironment::moveFocusByTab(const SEvent& event)
{
    const bool reverse = event.KeyInput.Shift;
    const bool group = event.KeyInput.Control;
    IGUIElement* tabGroup = m_focus.get();
    while (tabGroup != nullptr && !tabGroup->isTabGroup())
    {
        tabGroup = tabGroup->getParent();
    }
    core::s32 startOrder = -1;
    IGUIElement* searchRoot = m_root.get();
    if (group)
    {
        startOrder = tabGroup != nullptr ? tabGroup->getTabOrder() : -1;
    }
    else
    {
        if (m_focus && !m_focus->isTabGroup())
        {
            for (IGUIElement* e = m_focus.get();
                 e != nullptr && e != m_root.get() && (startOrder = e->getTabOrder()) == -1;
                 e = e->getParent())
            {
            }
        }
        if (tabGroup != nullptr)
        {
            searchRoot = tabGroup;
        }
    }
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    (void)searchRoot->getNextElement(startOrder, reverse, group, first, closest, false);
    IGUIElement* next = closest != nullptr ? closest : first;
    if (next == nullptr && group)
    {
        next = m_root.get();
    }
    return next != nullptr && next != m_focus.get() && setFocus(next);
}

bool CGUIEnvironment::postEventFromUser(const SEvent& event)
{
    switch (event.EventType)
    {
        case EET_MOUSE_INPUT_EVENT:
        {
            updateHoveredElement({event.MouseInput.X, event.MouseInput.Y});
            if ((event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN && m_hovered != nullptr &&
                 m_hovered != m_focus.get()) ||
                (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN && !m_focus))
            {
                (void)setFocus(m_hovered);
            }
            if (m_focus)
            {
                const boost::intrusive_ptr<IGUIElement> focus = m_focus;
                return focus->onEvent(event);
            }
            if (m_hovered != nullptr)
            {
                const boost::intrusive_ptr<IGUIElement> hovered(m_hovered);
                return hovered->onEvent(event);
            }
            return false;
        }
        case EET_KEY_INPUT_EVENT:
            if (event.KeyInput.PressedDown && event.KeyInput.Key == KEY_TAB &&
                moveFocusByTab(event))
            {
                return true;
            }
            if (m_focus)
            {
                const boost::intrusive_ptr<IGUIElement> focus = m_focus;
                return focus->onEvent(event);
            }
            return false;
        default:
            return false;
    }
}

void CGUIEnvironment::clear()
{
    m_focus.reset();
    if (m_hovered != nullptr && m_hovered != m_root.get())
    {
        m_hovered->drop();
        m_hovered = nullptr;
    }
    while (m_root && !m_root->getChildren().empty())
    {
        m_root->getChildren().back()->remove();
    }
}

IGUIElement* CGUIEnvironment::getElementById(core::s32 id, IGUIElement* start) const
{
    IGUIElement* from = start != nullptr ? start : m_root.get();
    if (from->getID() == id)
    {
        return from;
    }
    for (const auto& child : from->getChildren())
    {
        if (IGUIElement* found = getElementById(id, child.get()))
        {
            return found;
        }
    }
    return nullptr;
}

IGUIElement* CGUIEnvironment::getElementByName(const char* name, IGUIElement* start) const
{
    IGUIElement* from = start != nullptr ? start : m_root.get();
    if (name != nullptr && std::strcmp(from->getName(), name) == 0)
    {
        return from;
    }
    for (const auto& child : from->getChildren())
    {
        if (IGUIElement* found = getElementByName(name, child.get()))
        {
            return found;
        }
    }
    return nullptr;
}

}  // namespace ferrix::gui
