// The movie-clip drawing methods: pixels in, the clip's canvas draws in twips.
#include "quire/as_sprite_methods.h"
#include "quire/canvas.h"
#include "quire/fn_call.h"
#include "quire/sprite_instance.h"
#include "twips.h"

#include <algorithm>

namespace quire
{

namespace
{

constexpr int OPAQUE = 255;
constexpr int PERCENT = 100;
constexpr float MAX_THICKNESS = 255.0f;

float twips_arg(const fn_call& call, int n)
{
    return static_cast<float>(call.arg(n).to_number()) * TWIPS_PER_PIXEL;
}

/// The opaque colour whose 0xRRGGBB is argument n (black when not passed).
rgba colour_arg(const fn_call& call, int n)
{
    const int value = call.nargs > n ? to_int32(call.arg(n).to_number()) : 0;
    rgba colour;
    colour.m_r = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    colour.m_g = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    colour.m_b = static_cast<std::uint8_t>(value & 0xFF);
    colour.m_a = OPAQUE;
    return colour;
}

}  // namespace

void sprite_begin_fill(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    rgba colour = colour_arg(call, 0);
    if (call.nargs > 1)
    {
        const int alpha = std::clamp(to_int32(call.arg(1).to_number()), 0, PERCENT);
        colour.m_a = static_cast<std::uint8_t>(alpha * OPAQUE / PERCENT);
    }
    clip->get_canvas()->begin_fill(colour);
}

void sprite_end_fill(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        clip->get_canvas()->end_fill();
    }
}

void sprite_line_to(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr && call.nargs >= 2)
    {
        clip->get_canvas()->line_to(twips_arg(call, 0), twips_arg(call, 1));
    }
}

void sprite_move_to(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr && call.nargs >= 2)
    {
        clip->get_canvas()->move_to(twips_arg(call, 0), twips_arg(call, 1));
    }
}

void sprite_curve_to(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip != nullptr && call.nargs >= 4)
    {
        clip->get_canvas()->curve_to(twips_arg(call, 0), twips_arg(call, 1), twips_arg(call, 2),
                                     twips_arg(call, 3));
    }
}

void sprite_clear(const fn_call& call)
{
    if (sprite_instance* clip = sprite_getptr(call))
    {
        clip->clear_canvas();
    }
}

void sprite_line_style(const fn_call& call)
{
    sprite_instance* clip = sprite_getptr(call);
    if (clip == nullptr)
    {
        return;
    }
    if (call.nargs == 0)
    {
        clip->get_canvas()->clear_line_style();
        return;
    }
    const float thickness =
        std::clamp(static_cast<float>(call.arg(0).to_number()), 0.0f, MAX_THICKNESS);
    rgba colour = colour_arg(call, 1);
    if (call.nargs > 2)
    {
        const float alpha =
            std::clamp(static_cast<float>(call.arg(2).to_number()), 0.0f, float(PERCENT));
        colour.m_a = static_cast<std::uint8_t>(alpha / PERCENT * OPAQUE);
    }
    clip->get_canvas()->set_line_style(static_cast<std::uint16_t>(thickness * TWIPS_PER_PIXEL),
                                       colour);
}

}  // namespace quire
