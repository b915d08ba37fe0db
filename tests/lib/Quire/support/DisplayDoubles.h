#pragma once

#include "quire/character.h"
#include "quire/display_list.h"
#include "quire/event_id.h"
#include "quire/player.h"
#include "quire/render_handler.h"

#include <functional>
#include <string>
#include <vector>

namespace quire_test
{

/// A display instance that writes what happens to it into a shared log: "display NAME",
/// "advance NAME", "event NAME ID". Its advance runs an optional script; it handles key presses
/// when told to. Kind: movie clip.
class LoggedCharacter : public quire::character
{
public:
    LoggedCharacter(quire::player* owner, quire::character* parent, int id,
                    std::vector<std::string>* log, const char* name)
        : character(owner, parent, id, KIND_MOVIE_CLIP), m_log(log), m_label(name)
    {
    }
    void display() override { m_log->push_back("display " + m_label); }
    void advance(float deltaSeconds) override
    {
        m_log->push_back("advance " + m_label);
        character::advance(deltaSeconds);
        if (m_script)
        {
            m_script();
        }
    }
    bool on_event(const quire::event_id& id) override
    {
        m_log->push_back("event " + m_label + " " + std::to_string(id.m_id));
        if (m_onEvent)
        {
            m_onEvent();
        }
        return true;
    }
    bool has_keypress_event() override { return m_keypress; }

    std::vector<std::string>* m_log;
    std::string m_label;
    std::function<void()> m_script;
    std::function<void()> m_onEvent;
    bool m_keypress = false;
};

/// Stands in for a movie clip: a character with its own display list that refreshes its
/// children's world transforms with its own and draws them; as the root it answers the stage
/// mouse and keeps the drag state.
class TestClip : public quire::character
{
public:
    TestClip(quire::player* owner, quire::character* parent)
        : character(owner, parent, -1, KIND_MOVIE_CLIP)
    {
    }
    void update_world_matrix() override
    {
        character::update_world_matrix();
        for (int i = 0; i < m_list.size(); ++i)
        {
            m_list.get_character(i)->update_world_matrix();
        }
    }
    void update_world_cxform() override
    {
        character::update_world_cxform();
        for (int i = 0; i < m_list.size(); ++i)
        {
            m_list.get_character(i)->update_world_cxform();
        }
    }
    void display() override { m_list.display(); }
    void clear_display_objects() override { m_list.clear(); }
    quire::character* get_root_movie() override
    {
        return get_parent() != nullptr ? get_parent()->get_root_movie() : this;
    }
    int get_movie_width() override { return 480; }
    int get_movie_height() override { return 320; }
    void get_mouse_state(int* x, int* y, int* buttons) override
    {
        *x = m_mouseX;
        *y = m_mouseY;
        *buttons = 0;
    }
    void get_drag_state(drag_state* state) override
    {
        get_parent() != nullptr ? get_parent()->get_drag_state(state) : void(*state = m_drag);
    }
    void set_drag_state(const drag_state& state) override
    {
        get_parent() != nullptr ? get_parent()->set_drag_state(state) : void(m_drag = state);
    }

    quire::display_list m_list;
    int m_mouseX = 0;
    int m_mouseY = 0;
    drag_state m_drag;
};

}  // namespace quire_test
