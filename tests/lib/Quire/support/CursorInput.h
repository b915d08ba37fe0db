#pragma once

#include "quire/character.h"
#include "quire/event_id.h"
#include "quire/ref_counted.h"
#include "quire/root.h"

namespace quire_test
{

/// Stands in for the menu layer's cursor handling: takes one cursor sample at a time (movie
/// pixels, pressed or not), finds the character under it from the root clip and sends it the
/// press, release, release-outside, roll and drag events a finger makes.
class CursorInput
{
public:
    explicit CursorInput(quire::root* movieRoot) : m_root(movieRoot) {}

    void Sample(float x, float y, bool down)
    {
        using quire::event_id;
        quire::smart_ptr<quire::character> hit(
            m_root->get_root_movie()->get_topmost_mouse_entity(x * 20.0f, y * 20.0f));
        if (down && !m_down)
        {
            m_pressed = hit;
            m_inside = true;
            Send(hit.get(), event_id::PRESS);
        }
        else if (down && m_pressed)
        {
            if (m_inside && hit != m_pressed)
            {
                m_inside = false;
                Send(m_pressed.get(), event_id::DRAG_OUT);
            }
            else if (!m_inside && hit == m_pressed)
            {
                m_inside = true;
                Send(m_pressed.get(), event_id::DRAG_OVER);
            }
        }
        else if (!down && m_down && m_pressed)
        {
            Send(m_pressed.get(), hit == m_pressed ? event_id::RELEASE : event_id::RELEASE_OUTSIDE);
            m_pressed = nullptr;
        }
        else if (!down && hit != m_hover)
        {
            Send(m_hover.get(), event_id::ROLL_OUT);
            Send(hit.get(), event_id::ROLL_OVER);
        }
        m_hover = hit;
        m_down = down;
    }

private:
    static void Send(quire::character* target, quire::event_id::id_code id)
    {
        if (target != nullptr)
        {
            target->on_event(quire::event_id{id, 0});
        }
    }

    quire::root* m_root;
    quire::smart_ptr<quire::character> m_pressed;
    quire::smart_ptr<quire::character> m_hover;
    bool m_down = false;
    bool m_inside = false;
};

}  // namespace quire_test
