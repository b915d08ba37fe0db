// Input of the movie facade: cursor samples of four controllers become focus, rollover, press,
// release, drag and click events and the buttons' small state animations. Every event goes to
// the listener first and then, unless handled, to the character's ActionScript handler.
#include "folio/Vellum.h"
#include "quire/as_value.h"
#include "quire/sprite_instance.h"

#include "ferrix/debugger/CProfileScope.h"

#include <cassert>
#include <cstring>
#include <iterator>

namespace
{

/// The ActionScript handler of each event type, null for none.
constexpr const char* HANDLERS[] = {"on_focus_in", "on_focus_out", "on_clicked", nullptr,
                                    "onPress",     nullptr,        "onRelease",  "onReleaseOutside",
                                    "onRollOver",  "onRollOut",    "onDragOver", "onDragOut"};

}  // namespace

// ---- Focus, events and enabling ----

Vellum::Controller& Vellum::GetController(int controller)
{
    assert(controller >= 0 && controller < CONTROLLER_COUNT);
    if (controller < 0 || controller >= CONTROLLER_COUNT)
    {
        return m_controllers[0];
    }
    return m_controllers[controller];
}

void Vellum::SendEvent(Event& event)
{
    // The listener may drop the movie; the character (and the name the event points into)
    // stays alive until the handler has run.
    const quire::smart_ptr<quire::character> held(event.character);
    assert(m_listener != nullptr);
    if (m_listener != nullptr)
    {
        m_listener->OnEvent(event);
    }
    const int type = static_cast<int>(event.type);
    if (event.handled || type < 0 || type >= static_cast<int>(std::size(HANDLERS)))
    {
        return;
    }
    if (const char* handler = HANDLERS[type])
    {
        (void)InvokeASCallback(event.character, handler, nullptr, 0);
    }
}

void Vellum::SetFocus(quire::character* target, int controller)
{
    Controller& state = GetController(controller);
    if (state.focus == target)
    {
        return;
    }
    const quire::smart_ptr<quire::character> oldFocus(state.focus);
    auto* oldClip = quire::cast_to<quire::sprite_instance>(oldFocus.get());
    if (!HasFlag(INPUT_NO_ANIMATIONS) && oldClip != nullptr && oldClip->get_enabled())
    {
        (void)PlayAnim(oldClip, "focus_out");
        Event focusOut(EVENT_FOCUS_OUT, oldClip, controller);
        SendEvent(focusOut);
    }
    state.focus = target;
    if (!HasFlag(INPUT_NO_ANIMATIONS) && target != nullptr)
    {
        Event focusIn(EVENT_FOCUS_IN, target, controller);
        if (m_listener == nullptr || m_listener->CanHandleEvent(focusIn))
        {
            (void)PlayAnim(target, "focus_in");
            SendEvent(focusIn);
        }
        else
        {
            state.focus = nullptr;
        }
    }
}

void Vellum::SetFocus(const char* path, int controller)
{
    SetFocus(Find(path), controller);
}

void Vellum::ResetFocus(int controller)
{
    SetFocus(static_cast<quire::character*>(nullptr), controller);
    GetController(controller).pressed = nullptr;
}

void Vellum::SetEnabled(quire::character* target, bool enabled)
{
    auto* clip = quire::cast_to<quire::sprite_instance>(target);
    if (clip == nullptr)
    {
        return;
    }
    if (clip->get_enabled() != enabled && !HasFlag(INPUT_NO_ANIMATIONS))
    {
        if (!enabled)
        {
            (void)PlayAnim(clip, "disabled");
        }
        else if (!PlayAnim(clip, "activated"))
        {
            (void)PlayAnim(clip, "focus_out");
        }
    }
    clip->set_enabled(enabled);
}

bool Vellum::CanHandleMouseEvent(quire::character* target)
{
    if (target == nullptr)
    {
        return false;
    }
    if (std::strstr(target->get_name().c_str(), "btn") == nullptr)
    {
        return target->has_mouse_handlers();
    }
    auto* clip = quire::cast_to<quire::sprite_instance>(target);
    return clip == nullptr || clip->get_enabled();
}

quire::point Vellum::GetLocalPosition(quire::character* target, float x, float y)
{
    quire::point local;
    target->get_world_matrix().transform_by_inverse(&local, quire::point{x * 20.0f, y * 20.0f});
    return local;
}

void Vellum::SendPositioned(EventType type, quire::character* target, int controller,
                            const quire::point& p, bool ask)
{
    // Held from before the listener is asked, which may already drop the movie.
    const quire::smart_ptr<quire::character> held(target);
    Event event(type, target, controller);
    const quire::point local = GetLocalPosition(target, p.m_x, p.m_y);
    event.localX = local.m_x;
    event.localY = local.m_y;
    event.cursorState = GetController(controller).cursor.state;
    if (!ask || m_listener == nullptr || m_listener->CanHandleEvent(event))
    {
        SendEvent(event);
    }
}

// ---- Cursor samples ----

void Vellum::UpdateCursor(const Cursor& cursor, int controller)
{
    const ferrix::debugger::CProfileScope scope("Vellum::UpdateCursor");
    Controller& state = GetController(controller);
    const Cursor previous = state.cursor;
    state.cursor = cursor;
    if (!m_root)
    {
        return;
    }
    m_root->set_raw_cursor(cursor.x, cursor.y, controller);
    quire::point p{cursor.x, cursor.y};
    m_root->screen_to_logical(&p);
    if (state.cursorClip)
    {
        quire::matrix placed;
        placed.m_[0][2] = p.m_x * 20.0f;
        placed.m_[1][2] = p.m_y * 20.0f;
        placed.set_scale_rotation(1.0f, 1.0f, cursor.rotation);
        state.cursorClip->set_matrix(placed);
    }
    if (!state.enabled || !m_context || (HasFlag(INPUT_LOCK_WHILE_CLICKING) && state.pendingClick))
    {
        return;
    }
    m_root->notify_mouse_state(static_cast<int>(p.m_x), static_cast<int>(p.m_y), 0);

    const bool contact = cursor.state != 0;
    const bool pressedNow = contact && previous.state == 0;
    const bool released = !contact && previous.state != 0;
    const bool moved = contact && (cursor.x != previous.x || cursor.y != previous.y);

    const quire::smart_ptr<quire::character> hitFrom(
        HasFlag(INPUT_HIT_FROM_ROOT) ? GetFlashRoot() : m_context.get());
    const quire::smart_ptr<quire::character> hit(
        hitFrom ? hitFrom->get_topmost_mouse_entity(p.m_x * 20.0f, p.m_y * 20.0f) : nullptr);
    const quire::smart_ptr<quire::character> oldFocus(state.focus);

    // The focus follows the cursor.
    if (!state.pressed)
    {
        if (pressedNow || !HasFlag(INPUT_FOCUS_ON_PRESS) ||
            (HasFlag(INPUT_ROLLOVER_FOCUS) && moved && hit))
        {
            SetFocus(hit.get(), controller);
        }
    }
    else if (HasFlag(INPUT_ROLLOVER_FOCUS) && hit && moved)
    {
        SetFocus(hit.get(), controller);
    }
    if ((pressedNow || released) && state.pendingClick != state.focus)
    {
        state.pendingClick = nullptr;
    }
    if (state.pressed && !CanHandleMouseEvent(state.pressed.get()))
    {
        state.pressed = nullptr;
    }

    // Rollover and drag notifications.
    if (state.focus != oldFocus)
    {
        if (CanHandleMouseEvent(state.hover.get()))
        {
            SendPositioned(EVENT_ROLL_OUT, state.hover.get(), controller, p, true);
        }
        if (hit && CanHandleMouseEvent(hit.get()))
        {
            SendPositioned(EVENT_ROLL_OVER, hit.get(), controller, p, true);
        }
    }
    if (moved && state.focus)
    {
        const bool focusHandles = CanHandleMouseEvent(state.focus.get());
        if (state.focus == state.hover && hit != state.focus && focusHandles)
        {
            SendPositioned(EVENT_DRAG_OUT, state.focus.get(), controller, p, true);
        }
        else if (state.hover != state.focus && hit == state.focus && focusHandles)
        {
            SendPositioned(EVENT_DRAG_OVER, state.focus.get(), controller, p, true);
        }
    }
    state.hover = hit;

    if (state.focus && CanHandleMouseEvent(state.focus.get()))
    {
        UpdatePressedFocus(state, controller, p, pressedNow, released, moved, hit.get());
    }
}

void Vellum::UpdatePressedFocus(Controller& state, int controller, const quire::point& p,
                                bool pressedNow, bool released, bool moved, quire::character* hit)
{
    const quire::smart_ptr<quire::character> focus(state.focus);
    const bool sticky = HasFlag(INPUT_STICKY_FOCUS);
    const bool noAnimations = HasFlag(INPUT_NO_ANIMATIONS);
    if (pressedNow)
    {
        if (!sticky && hit == nullptr)
        {
            ResetFocus(controller);
            return;
        }
        if (!noAnimations)
        {
            (void)PlayAnim(focus.get(), "pressed");
        }
        SendPositioned(EVENT_PRESS, focus.get(), controller, p, false);
        state.pressed = focus;
    }
    else if (released)
    {
        if (!sticky && hit != focus.get())
        {
            SendPositioned(EVENT_RELEASE_OUTSIDE, focus.get(), controller, p, false);
            ResetFocus(controller);
            state.pressed = nullptr;
            return;
        }
        Event release(EVENT_RELEASE, focus.get(), controller);
        const quire::point local = GetLocalPosition(focus.get(), p.m_x, p.m_y);
        release.localX = local.m_x;
        release.localY = local.m_y;
        release.cursorState = state.cursor.state;
        if (m_listener == nullptr || m_listener->CanHandleEvent(release))
        {
            bool clickNow = noAnimations;
            if (noAnimations)
            {
                SendEvent(release);
            }
            else if (PlayAnim(focus.get(), "released"))
            {
                SendEvent(release);
                state.pendingClick = focus;
            }
            else
            {
                const bool clickedPlays = PlayAnim(focus.get(), "clicked");
                SendEvent(release);
                if (clickedPlays)
                {
                    state.pendingClick = focus;
                }
                clickNow = !clickedPlays;
            }
            if (clickNow)
            {
                Event click(EVENT_CLICKED, focus.get(), controller);
                click.localX = local.m_x;
                click.localY = local.m_y;
                SendEvent(click);
            }
        }
        state.pressed = nullptr;
    }
    else if (moved)
    {
        if (!noAnimations)
        {
            SendPositioned(EVENT_DRAG, focus.get(), controller, p, false);
        }
        state.pressed = focus;
    }
    else if (!sticky && hit == nullptr && !state.pressed)
    {
        ResetFocus(controller);
    }
}

// ---- Clicks ----

void Vellum::DeliverClicks()
{
    for (int controller = 0; controller < CONTROLLER_COUNT; ++controller)
    {
        Controller& state = m_controllers[controller];
        if (state.pendingClick && state.pendingClick->get_play_state() == quire::character::STOP)
        {
            const quire::smart_ptr<quire::character> clicked(state.pendingClick);
            state.pendingClick = nullptr;
            Event click(EVENT_CLICKED, clicked.get(), controller);
            SendEvent(click);
        }
    }
}
