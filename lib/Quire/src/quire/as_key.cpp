// The Key and Selection objects.
#include "quire/as_key.h"

#include "native_calls.h"
#include "quire/as_environment.h"
#include "quire/character.h"
#include "quire/event_id.h"
#include "quire/fn_call.h"
#include "quire/log.h"

namespace quire
{

namespace
{

/// The listener object of a call's first argument, or null.
as_object* listener_arg(const fn_call& call)
{
    return call.arg(0).is_object() ? call.arg(0).to_object() : nullptr;
}

}  // namespace

bool as_key::is_key_down(int code) const
{
    if (code < 0 || code >= KEY_COUNT - 1)
    {
        return false;
    }
    return (m_keymap[code >> 3] & (1u << (code & 7))) != 0;
}

void key_add_listener(const fn_call& call)
{
    as_key* key = cast_to<as_key>(call.this_ptr);
    if (call.nargs < 1)
    {
        log_error("key_add_listener needs one argument (the listener object)\n");
        return;
    }
    as_object* object = listener_arg(call);
    if (object == nullptr)
    {
        log_error("key_add_listener passed a NULL object; ignored\n");
        return;
    }
    if (key != nullptr)
    {
        key->get_listeners().add(object);
    }
}

void key_remove_listener(const fn_call& call)
{
    as_key* key = cast_to<as_key>(call.this_ptr);
    if (call.nargs < 1)
    {
        log_error("key_remove_listener needs one argument (the listener object)\n");
        return;
    }
    as_object* object = listener_arg(call);
    if (key != nullptr && object != nullptr)
    {
        key->get_listeners().remove(object);
    }
}

void key_get_ascii(const fn_call& call)
{
    const as_key* key = cast_to<as_key>(call.this_ptr);
    if (key != nullptr && key->get_last_key_code() > 0 && call.result != nullptr)
    {
        const char text[2] = {static_cast<char>(key->get_last_key_code()), 0};
        call.result->set_tu_string(qu_string(text));
    }
}

void key_get_code(const fn_call& call)
{
    const as_key* key = cast_to<as_key>(call.this_ptr);
    if (key != nullptr && call.result != nullptr)
    {
        call.result->set_double(key->get_last_key_code());
    }
}

void key_is_down(const fn_call& call)
{
    if (call.nargs < 1)
    {
        log_error("key_is_down needs one argument (the key code)\n");
        return;
    }
    const as_key* key = cast_to<as_key>(call.this_ptr);
    if (call.result != nullptr)
    {
        call.result->set_bool(key != nullptr &&
                              key->is_key_down(to_int32(call.arg(0).to_number())));
    }
}

void key_is_toggled(const fn_call& call)
{
    if (call.result != nullptr)
    {
        call.result->set_bool(false);
    }
}

void as_selection_setfocus(const fn_call& call)
{
    bool focused = false;
    if (cast_to<as_selection>(call.this_ptr) != nullptr && call.nargs > 0 && call.env != nullptr)
    {
        character* target = cast_to<character>(call.env->find_target(call.arg(0)));
        if (target != nullptr)
        {
            event_id id;
            id.m_id = event_id::SETFOCUS;
            (void)target->on_event(id);
            focused = true;
        }
    }
    if (call.result != nullptr)
    {
        call.result->set_bool(focused);
    }
}

smart_ptr<as_object> key_init(player* owner)
{
    smart_ptr<as_object> key(new as_key(owner));
    static constexpr struct
    {
        const char* name;
        int code;
    } CODES[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
        {"LEFT", 37},     {"PGDN", 33},     {"PGUP", 34},    {"RIGHT", 39},     {"SHIFT", 16},
        {"SPACE", 32},    {"TAB", 9},       {"UP", 38},
    };
    for (const auto& code : CODES)
    {
        (void)key->set_member(qu_stringi(code.name), as_value(code.code));
    }
    add_natives(key.get(), {{"addListener", key_add_listener},
                            {"getAscii", key_get_ascii},
                            {"getCode", key_get_code},
                            {"isDown", key_is_down},
                            {"isToggled", key_is_toggled},
                            {"removeListener", key_remove_listener}});
    return key;
}

smart_ptr<as_object> selection_init(player* owner)
{
    smart_ptr<as_object> selection(new as_selection(owner));
    add_natives(selection.get(), {{"setFocus", as_selection_setfocus}});
    return selection;
}

}  // namespace quire
