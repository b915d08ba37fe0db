#pragma once

#include "quire/as_object.h"
#include "quire/listener.h"

#include <cstdint>

namespace quire
{

/// The Key object: the key-code constants and the key queries. No key input reaches the
/// player (the menus are driven by touch), so no key is ever down and no listener is told.
class as_key : public as_object
{
public:
    static constexpr int CLASS = 15;
    static constexpr int KEY_COUNT = 224;
    explicit as_key(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }

    /// Whether key code is down; false outside 0 to 222.
    bool is_key_down(int code) const;
    int get_last_key_code() const { return m_last_key_code; }
    listener& get_listeners() { return m_listeners; }

private:
    std::uint8_t m_keymap[KEY_COUNT / 8] = {};
    int m_last_key_code = 0;
    listener m_listeners;
};

/// The Selection object: focus requests, no focus state.
class as_selection : public as_object
{
public:
    static constexpr int CLASS = 24;
    explicit as_selection(player* owner) : as_object(owner) {}
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
};

smart_ptr<as_object> key_init(player* owner);
smart_ptr<as_object> selection_init(player* owner);

void key_add_listener(const fn_call& call);
void key_remove_listener(const fn_call& call);
/// undefined unless a key code above 0 was seen: then its one-character string.
void key_get_ascii(const fn_call& call);
void key_get_code(const fn_call& call);
void key_is_down(const fn_call& call);
/// Always false.
void key_is_toggled(const fn_call& call);
/// setFocus(target): true when this is the Selection object and the target is a display
/// character, which then receives onSetFocus.
void as_selection_setfocus(const fn_call& call);

}  // namespace quire
