// Sound (bookkeeping only: no sound handler exists in this player) and TextFormat.
#include "quire/as_sound.h"

#include "quire/as_environment.h"
#include "quire/character_def.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/sound_sample.h"

#include <iterator>

namespace quire
{

namespace
{

constexpr int MAX_VOLUME = 100;

void sound_attach(const fn_call& call)
{
    as_sound* sound = cast_to<as_sound>(call.this_ptr);
    if (call.nargs < 1)
    {
        log_error("attach sound needs one argument\n");
        return;
    }
    if (sound == nullptr)
    {
        return;
    }
    character* clip = sound->get_target();
    if (clip == nullptr && call.env != nullptr)
    {
        clip = cast_to<character>(call.env->get_target());
    }
    character_def* resource =
        clip != nullptr ? clip->find_exported_resource(call.arg(0).to_tu_string()) : nullptr;
    if (resource == nullptr)
    {
        return;
    }
    if (!resource->is(sound_sample::CLASS))
    {
        log_error("sound sample is NULL\n");
        return;
    }
    sound->attach(static_cast<sound_sample*>(resource)->get_sound_handler_id());
}

void sound_volume(const fn_call& call)
{
    if (call.nargs < 1)
    {
        log_error("set volume of sound needs one argument\n");
    }
    // A volume of 0 to 100 would go to the sound handler, and there is none.
}

/// start, stop and loadSound: each needs the sound handler, which this player never has.
void sound_without_handler(const fn_call&) {}

}  // namespace

as_sound::as_sound(player* owner, character* target) : as_object(owner), m_target(target)
{
    static constexpr struct
    {
        const char* name;
        void (*entry)(const fn_call&);
    } METHODS[] = {{"attachSound", sound_attach},
                   {"start", sound_without_handler},
                   {"stop", sound_without_handler},
                   {"setVolume", sound_volume},
                   {"loadSound", sound_without_handler}};
    for (const auto& method : METHODS)
    {
        as_value value;
        value.set_as_c_function(method.entry);
        builtin_member(qu_stringi(method.name), value);
    }
}

bool as_sound::get_member(const qu_stringi& name, as_value* value)
{
    if (name == qu_stringi("position"))
    {
        value->set_undefined();  // the play position comes from a sound handler
        return true;
    }
    return as_object::get_member(name, value);
}

void as_sound::attach(int soundId)
{
    m_sound_id = soundId;
}

void as_global_sound_ctor(const fn_call& call)
{
    player* owner = call.env != nullptr ? call.env->get_player() : nullptr;
    character* target = call.nargs > 0 && call.env != nullptr
                            ? cast_to<character>(call.env->find_target(call.arg(0)))
                            : nullptr;
    const smart_ptr<as_sound> sound(new as_sound(owner, target));
    if (call.result != nullptr)
    {
        *call.result = as_value(sound.get());
    }
}

void as_global_textformat_ctor(const fn_call& call)
{
    static const char* const NAMES[] = {"font",        "size",   "color",  "bold",  "italic",
                                        "underline",   "url",    "target", "align", "leftMargin",
                                        "rightMargin", "indent", "leading"};
    const smart_ptr<as_textformat> format(
        new as_textformat(call.env != nullptr ? call.env->get_player() : nullptr));
    for (int i = 0; i < call.nargs && i < static_cast<int>(std::size(NAMES)); ++i)
    {
        (void)format->set_member(qu_stringi(NAMES[i]), call.arg(i));
    }
    if (call.result != nullptr)
    {
        *call.result = as_value(format.get());
    }
}

}  // namespace quire
