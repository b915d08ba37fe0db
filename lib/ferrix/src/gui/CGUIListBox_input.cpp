// Pointer, key and type-ahead selection of the list box. Selections are timed in virtual time:
// choosing the selected item again within 500 ms posts listBoxSelectedAgain, and typed
// characters more than 500 ms apart start a new search.

#include "ferrix/SEvent.h"
#include "ferrix/os/Timer.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollBar.h"
#include "gui/GUIEventPost.h"

#include <cwctype>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

constexpr u32 SELECT_AGAIN_MS = 500;
constexpr u32 TYPE_AHEAD_PAUSE_MS = 500;
constexpr s32 WHEEL_STEP_PX = 10;

/// Characters equal for the search: the same letter in either case.
bool sameCharacter(wchar_t a, wchar_t b)
{
    return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}

}  // namespace

bool CGUIListBox::onEvent(const SEvent& event)
{
    if (IsEnabled)
    {
        switch (event.EventType)
        {
            case EET_MOUSE_INPUT_EVENT:
                if (onMouse(event))
                    return true;
                break;
            case EET_KEY_INPUT_EVENT:
                if (event.KeyInput.PressedDown)
                {
                    if (onKeyDown(event))
                        return true;
                }
                else if (event.KeyInput.Key == KEY_SPACE || event.KeyInput.Key == KEY_RETURN)
                {
                    postToParent(this, EGUI_EVENT_KIND::listBoxSelectedAgain);
                    return true;
                }
                break;
            case EET_GUI_EVENT:
                if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost &&
                    event.GUIEvent.Caller == this)
                    m_pointerDown = false;
                if (event.GUIEvent.Kind == EGUI_EVENT_KIND::scrollBarChanged &&
                    event.GUIEvent.Caller == m_scrollBar.get())
                    return true;
                break;
            default:
                break;
        }
    }
    return IGUIElement::onEvent(event);
}

bool CGUIListBox::onMouse(const SEvent& event)
{
    const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            m_pointerDown = true;
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            m_pointerDown = false;
            if (isPointInside(point))
                selectNew(point.y, false);
            return true;
        case EMIE_MOUSE_MOVED:
            if ((m_pointerDown || m_moveOverSelect) && isPointInside(point))
            {
                selectNew(point.y, true);
                return true;
            }
            return false;
        case EMIE_MOUSE_WHEEL:
            m_scrollBar->setPos(m_scrollBar->getPos() -
                                static_cast<s32>(event.MouseInput.Wheel) * WHEEL_STEP_PX);
            return true;
        default:
            return false;
    }
}

void CGUIListBox::selectNew(s32 y, bool onlyHover)
{
    const u32 nowMs = os::Timer::getTime();
    const s32 old = m_selected;
    if (m_itemHeight != 0)
        m_selected =
            (y - AbsoluteRect.upperLeftCorner.y - 1 + m_scrollBar->getPos()) / m_itemHeight;
    const s32 count = static_cast<s32>(m_items.size());
    if (m_selected < 0)
        m_selected = 0;
    else if (m_selected >= count)
        m_selected = count - 1;
    recalculateScrollPos();
    if (!onlyHover)
        postToParent(this, m_selected == old && nowMs < m_selectTimeMs + SELECT_AGAIN_MS
                               ? EGUI_EVENT_KIND::listBoxSelectedAgain
                               : EGUI_EVENT_KIND::listBoxChanged);
    m_selectTimeMs = nowMs;
}

bool CGUIListBox::onKeyDown(const SEvent& event)
{
    const s32 old = m_selected;
    const s32 count = static_cast<s32>(m_items.size());
    const s32 page = m_itemHeight != 0 ? AbsoluteRect.getHeight() / m_itemHeight : 0;
    switch (event.KeyInput.Key)
    {
        case KEY_PRIOR:
            m_selected -= page;
            break;
        case KEY_NEXT:
            m_selected += page;
            break;
        case KEY_END:
            m_selected = count - 1;
            break;
        case KEY_HOME:
            m_selected = 0;
            break;
        case KEY_UP:
            m_selected -= 1;
            break;
        case KEY_DOWN:
            m_selected += 1;
            break;
        default:
            if (event.KeyInput.Char == 0)
                return false;
            typeAhead(static_cast<wchar_t>(event.KeyInput.Char));
            return true;
    }
    if (m_selected >= count)
        m_selected = count - 1;
    else if (m_selected < 0)
        m_selected = 0;
    recalculateScrollPos();
    if (m_selected != old && mayPostChange())
        postToParent(this, EGUI_EVENT_KIND::listBoxChanged);
    return true;
}

bool CGUIListBox::matchesTypeAhead(const ListItem& item) const
{
    if (item.ItemText.size() < m_typeAheadText.size())
        return false;
    for (size_t i = 0; i < m_typeAheadText.size(); ++i)
    {
        if (!sameCharacter(item.ItemText[i], m_typeAheadText[i]))
            return false;
    }
    return true;
}

void CGUIListBox::typeAhead(wchar_t character)
{
    const u32 nowMs = os::Timer::getTime();
    if (nowMs - m_lastTypeTimeMs >= TYPE_AHEAD_PAUSE_MS)
        m_typeAheadText.assign(1, character);
    else if (!(m_typeAheadText.size() == 1 && m_typeAheadText[0] == character))
        m_typeAheadText += character;
    m_lastTypeTimeMs = nowMs;

    const s32 count = static_cast<s32>(m_items.size());
    if (m_selected >= 0 && m_typeAheadText.size() >= 2 &&
        matchesTypeAhead(m_items[static_cast<size_t>(m_selected)]))
        return;
    for (s32 i = m_selected + 1; i < count; ++i)
    {
        if (matchesTypeAhead(m_items[static_cast<size_t>(i)]))
        {
            if (i != m_selected && mayPostChange())
                postToParent(this, EGUI_EVENT_KIND::listBoxChanged);
            setSelected(i);
            return;
        }
    }
    if (m_selected < 0)
        return;
    for (s32 i = 0; i <= m_selected; ++i)
    {
        if (matchesTypeAhead(m_items[static_cast<size_t>(i)]))
        {
            if (i != m_selected && mayPostChange())
            {
                m_selected = i;
                postToParent(this, EGUI_EVENT_KIND::listBoxChanged);
            }
            setSelected(i);
            return;
        }
    }
}

}  // namespace ferrix::gui
