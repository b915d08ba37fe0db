// Color and the flash.geom ColorTransform.
#include "quire/as_color.h"

#include "native_calls.h"
#include "quire/as_environment.h"
#include "quire/character.h"
#include "quire/fn_call.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace quire
{

namespace
{

constexpr int CHANNELS = 4;
constexpr float FULL = 255.0f;
constexpr float PERCENT = 100.0f;
constexpr int RGB_ID = 9;
constexpr int OTHER_ID = 10;

float finite(double value)
{
    const float narrowed = static_cast<float>(value);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

/// The multiplier of a channel as a byte: ceil(multiplier × 255), low 8 bits.
std::uint32_t channel_byte(const cxform& transform, int channel)
{
    return static_cast<std::uint32_t>(std::ceil(transform.m_[channel][0] * FULL)) & 0xFFu;
}

/// The id of a ColorTransform member name: 1 to 4 the multipliers, 5 to 8 the offsets, 9 "rgb",
/// 10 any other name.
int get_color_transform_member(const qu_stringi& name)
{
    static const char* const NAMES[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                        "alphaMultiplier", "redOffset",       "greenOffset",
                                        "blueOffset",      "alphaOffset",     "rgb"};
    for (int i = 0; i < static_cast<int>(std::size(NAMES)); ++i)
    {
        if (name == qu_stringi(NAMES[i]))
        {
            return i + 1;
        }
    }
    return OTHER_ID;
}

/// The field of member id 1 to 8.
float& field(cxform* transform, int id)
{
    return id <= CHANNELS ? transform->m_[id - 1][0] : transform->m_[id - 1 - CHANNELS][1];
}

/// The target of this Color, or null.
character* color_target(const fn_call& call, as_color** color)
{
    *color = cast_to<as_color>(call.this_ptr);
    return *color != nullptr ? (*color)->get_target() : nullptr;
}

void color_get_rgb(const fn_call& call)
{
    as_color* color = nullptr;
    if (character* target = color_target(call, &color))
    {
        const cxform& transform = target->get_cxform();
        set_result(call, as_value(static_cast<double>((channel_byte(transform, 0) << 16) |
                                                      (channel_byte(transform, 1) << 8) |
                                                      channel_byte(transform, 2))));
    }
}

void color_set_rgb(const fn_call& call)
{
    as_color* color = nullptr;
    character* target = color_target(call, &color);
    if (target == nullptr || call.nargs < 1)
    {
        return;
    }
    cxform transform = target->get_cxform();
    const std::int32_t value = to_int32(call.arg(0).to_number());
    transform.m_[0][0] = static_cast<float>((value >> 16) & 0xFF) / FULL;
    transform.m_[1][0] = static_cast<float>((value >> 8) & 0xFF) / FULL;
    transform.m_[2][0] = static_cast<float>(value & 0xFF) / FULL;
    target->set_cxform(transform);
}

void color_get_transform(const fn_call& call)
{
    as_color* color = nullptr;
    character* target = color_target(call, &color);
    if (target == nullptr)
    {
        return;
    }
    static const char* const NAMES[CHANNELS][2] = {
        {"ra", "rb"}, {"ga", "gb"}, {"ba", "bb"}, {"aa", "ab"}};
    const smart_ptr<as_object> result(new as_object(color->get_player()));
    for (int channel = 0; channel < CHANNELS; ++channel)
    {
        const std::uint32_t byte = channel_byte(target->get_cxform(), channel);
        (void)result->set_member(qu_stringi(NAMES[channel][0]),
                                 as_value(static_cast<float>(byte) / FULL * PERCENT));
        (void)result->set_member(qu_stringi(NAMES[channel][1]), as_value(static_cast<int>(byte)));
    }
    set_result(call, as_value(result.get()));
}

void color_set_transform(const fn_call& call)
{
    as_color* color = nullptr;
    character* target = color_target(call, &color);
    as_object* source =
        call.nargs > 0 && call.arg(0).is_object() ? call.arg(0).to_object() : nullptr;
    if (target == nullptr || source == nullptr)
    {
        return;
    }
    static const char* const NAMES[CHANNELS][2] = {
        {"ra", "rb"}, {"ga", "gb"}, {"ba", "bb"}, {"aa", "ab"}};
    cxform transform = color->get_stored();
    for (int channel = 0; channel < CHANNELS; ++channel)
    {
        as_value value;
        if (source->get_member(qu_stringi(NAMES[channel][0]), &value))
        {
            transform.m_[channel][0] =
                finite(value.to_number() / PERCENT * transform.m_[channel][0]);
        }
        else if (source->get_member(qu_stringi(NAMES[channel][1]), &value))
        {
            transform.m_[channel][0] = finite(value.to_number() / FULL);
        }
    }
    target->set_cxform(transform);
}

}  // namespace

as_color::as_color(player* owner, character* target)
    : as_object(owner), m_target(target), m_stored(target->get_cxform())
{
    static constexpr struct
    {
        const char* name;
        void (*entry)(const fn_call&);
    } METHODS[] = {{"getRGB", color_get_rgb},
                   {"setRGB", color_set_rgb},
                   {"getTransform", color_get_transform},
                   {"setTransform", color_set_transform}};
    for (const auto& method : METHODS)
    {
        as_value value;
        value.set_as_c_function(method.entry);
        builtin_member(qu_stringi(method.name), value);
    }
}

as_color_transform::as_color_transform(player* owner, const cxform& value)
    : as_object(owner), m_cxform(value)
{
}

bool as_color_transform::get_member(const qu_stringi& name, as_value* value)
{
    const int id = get_color_transform_member(name);
    if (id == OTHER_ID)
    {
        return as_object::get_member(name, value);
    }
    if (id == RGB_ID)
    {
        value->set_undefined();
    }
    else
    {
        value->set_double(field(&m_cxform, id));
    }
    return true;
}

bool as_color_transform::set_member(const qu_stringi& name, const as_value& value)
{
    const int id = get_color_transform_member(name);
    if (id == OTHER_ID)
    {
        return as_object::set_member(name, value);
    }
    if (id != RGB_ID)
    {
        field(&m_cxform, id) = finite(value.to_number());
        return true;
    }
    const std::int32_t colour = to_int32(value.to_number());
    for (int channel = 0; channel < CHANNELS; ++channel)
    {
        m_cxform.m_[channel][0] = 0.0f;
    }
    m_cxform.m_[0][1] = static_cast<float>((colour >> 16) & 0xFF);
    m_cxform.m_[1][1] = static_cast<float>((colour >> 8) & 0xFF);
    m_cxform.m_[2][1] = static_cast<float>(colour & 0xFF);
    m_cxform.m_[3][1] = FULL;
    return true;
}

void as_global_color_ctor(const fn_call& call)
{
    character* target = call.nargs == 1 && call.arg(0).is_object()
                            ? cast_to<character>(call.arg(0).to_object())
                            : nullptr;
    if (target == nullptr || call.env == nullptr)
    {
        return;
    }
    const smart_ptr<as_color> color(new as_color(call.env->get_player(), target));
    as_value ctor;
    ctor.set_as_c_function(as_global_color_ctor);
    color->set_ctor(ctor);
    set_result(call, as_value(color.get()));
}

void as_global_color_transform_ctor(const fn_call& call)
{
    cxform value;
    if (call.nargs >= 1 && call.nargs <= 2 * CHANNELS)
    {
        for (int i = 0; i < call.nargs; ++i)
        {
            field(&value, i + 1) = finite(call.arg(i).to_number());
        }
    }
    const smart_ptr<as_color_transform> created(
        new as_color_transform(call.env != nullptr ? call.env->get_player() : nullptr, value));
    set_result(call, as_value(created.get()));
}

}  // namespace quire
