// The flash package: geom's Point, Matrix and Transform, and the Events constants.
#include "quire/as_geom.h"

#include "native_calls.h"
#include "quire/as_color.h"
#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/standard_member.h"

#include <cmath>

namespace quire
{

namespace
{

/// Argument n as a float; 0 when it is not finite.
float finite_arg(const fn_call& call, int n)
{
    const float value = static_cast<float>(call.arg(n).to_number());
    return std::isfinite(value) ? value : 0.0f;
}

as_point* point_arg(const fn_call& call)
{
    return call.nargs > 0 ? cast_to<as_point>(call.arg(0).to_object()) : nullptr;
}

as_value new_point(const fn_call& call, float x, float y)
{
    return as_value(smart_ptr<as_point>(new as_point(player_of(call), x, y)).get());
}

void point_add(const fn_call& call)
{
    const as_point* self = cast_to<as_point>(call.this_ptr);
    const as_point* other = point_arg(call);
    if (self != nullptr && other != nullptr)
    {
        set_result(call, new_point(call, self->m_point.m_x + other->m_point.m_x,
                                   self->m_point.m_y + other->m_point.m_y));
    }
}

void point_subtract(const fn_call& call)
{
    const as_point* self = cast_to<as_point>(call.this_ptr);
    const as_point* other = point_arg(call);
    if (self != nullptr && other != nullptr)
    {
        set_result(call, new_point(call, self->m_point.m_x - other->m_point.m_x,
                                   self->m_point.m_y - other->m_point.m_y));
    }
}

void point_normalize(const fn_call& call)
{
    as_point* self = cast_to<as_point>(call.this_ptr);
    if (self == nullptr || call.nargs < 1)
    {
        return;
    }
    const float length = static_cast<float>(call.arg(0).to_number());
    const float current = self->m_point.get_length();
    if (length != 0.0f && current != 0.0f)
    {
        self->m_point.m_x *= length / current;
        self->m_point.m_y *= length / current;
    }
}

/// Applies operation after this Matrix: a point goes through the old matrix first.
void apply_after(as_matrix* self, const matrix& operation)
{
    matrix result = operation;
    result.concatenate(self->m_matrix);
    self->m_matrix = result;
}

void matrix_translate(const fn_call& call)
{
    as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    if (self != nullptr && call.nargs >= 2)
    {
        matrix operation;
        operation.m_[0][2] = finite_arg(call, 0);
        operation.m_[1][2] = finite_arg(call, 1);
        apply_after(self, operation);
    }
}

void matrix_rotate(const fn_call& call)
{
    as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    if (self != nullptr && call.nargs >= 1)
    {
        matrix operation;
        operation.set_scale_rotation(1.0f, 1.0f, finite_arg(call, 0));
        apply_after(self, operation);
    }
}

void matrix_scale(const fn_call& call)
{
    as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    if (self != nullptr && call.nargs >= 2)
    {
        matrix operation;
        operation.m_[0][0] = finite_arg(call, 0);
        operation.m_[1][1] = finite_arg(call, 1);
        apply_after(self, operation);
    }
}

void matrix_concat(const fn_call& call)
{
    as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    const as_matrix* other = call.nargs > 0 ? cast_to<as_matrix>(call.arg(0).to_object()) : nullptr;
    if (self != nullptr && other != nullptr)
    {
        apply_after(self, other->m_matrix);
    }
}

void matrix_clone(const fn_call& call)
{
    const as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    if (self != nullptr)
    {
        const smart_ptr<as_matrix> copy(new as_matrix(player_of(call), self->m_matrix));
        set_result(call, as_value(copy.get()));
    }
}

void matrix_invert(const fn_call& call)
{
    as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    if (self != nullptr)
    {
        const matrix original = self->m_matrix;
        self->m_matrix.set_inverse(original);
    }
}

void matrix_transform_point(const fn_call& call)
{
    const as_matrix* self = cast_to<as_matrix>(call.this_ptr);
    const as_point* source = point_arg(call);
    if (self != nullptr && source != nullptr)
    {
        point result;
        self->m_matrix.transform(&result, source->m_point);
        set_result(call, new_point(call, result.m_x, result.m_y));
    }
}

}  // namespace

as_point::as_point(player* owner, float x, float y) : as_object(owner)
{
    m_point.m_x = x;
    m_point.m_y = y;
    add_natives(this,
                {{"add", point_add}, {"subtract", point_subtract}, {"normalize", point_normalize}});
}

bool as_point::get_member(const qu_stringi& name, as_value* value)
{
    if (name == qu_stringi("x"))
    {
        value->set_double(m_point.m_x);
    }
    else if (name == qu_stringi("y"))
    {
        value->set_double(m_point.m_y);
    }
    else if (name == qu_stringi("length"))
    {
        value->set_double(m_point.get_length());
    }
    else
    {
        return as_object::get_member(name, value);
    }
    return true;
}

bool as_point::set_member(const qu_stringi& name, const as_value& value)
{
    if (name == qu_stringi("x"))
    {
        m_point.m_x = static_cast<float>(value.to_number());
    }
    else if (name == qu_stringi("y"))
    {
        m_point.m_y = static_cast<float>(value.to_number());
    }
    else
    {
        return as_object::set_member(name, value);
    }
    return true;
}

as_matrix::as_matrix(player* owner, const matrix& value) : as_object(owner), m_matrix(value)
{
    add_natives(this, {{"translate", matrix_translate},
                       {"rotate", matrix_rotate},
                       {"scale", matrix_scale},
                       {"concat", matrix_concat},
                       {"clone", matrix_clone},
                       {"invert", matrix_invert},
                       {"transformPoint", matrix_transform_point}});
}

void as_global_point_ctor(const fn_call& call)
{
    const bool given = call.nargs == 2;
    set_result(call, new_point(call, given ? static_cast<float>(call.arg(0).to_number()) : 0.0f,
                               given ? static_cast<float>(call.arg(1).to_number()) : 0.0f));
}

void as_global_matrix_ctor(const fn_call& call)
{
    matrix value;
    float* const fields[] = {&value.m_[0][0], &value.m_[0][1], &value.m_[1][0],
                             &value.m_[1][1], &value.m_[0][2], &value.m_[1][2]};
    for (int i = 0; i < call.nargs && i < 6; ++i)
    {
        *fields[i] = finite_arg(call, i);
    }
    const smart_ptr<as_matrix> created(new as_matrix(player_of(call), value));
    set_result(call, as_value(created.get()));
}

as_transform::as_transform(player* owner, character* target) : as_object(owner), m_target(target)
{
    init();
}

void as_transform::store(const qu_stringi& name, const as_value& value)
{
    as_value hidden(value);
    hidden.set_flags(static_cast<std::uint8_t>(hidden.get_flags() | as_value::DONT_ENUM));
    (void)as_object::set_member(name, hidden);
}

void as_transform::init()
{
    character* target = m_target.get();
    if (target == nullptr)
    {
        return;
    }
    player* owner = get_player();
    store(
        qu_stringi("colorTransform"),
        as_value(smart_ptr<as_color_transform>(new as_color_transform(owner, target->get_cxform()))
                     .get()));
    store(qu_stringi("concatenatedColorTransform"),
          as_value(smart_ptr<as_color_transform>(
                       new as_color_transform(owner, target->get_world_cxform()))
                       .get()));
    store(qu_stringi("matrix"),
          as_value(smart_ptr<as_matrix>(new as_matrix(owner, target->get_matrix())).get()));
    store(qu_stringi("concatenatedMatrix"),
          as_value(smart_ptr<as_matrix>(new as_matrix(owner, target->get_world_matrix())).get()));
}

bool as_transform::get_member(const qu_stringi& name, as_value* value)
{
    const int member = get_standard_member(name);
    if (member == M_CONCATENATEDCOLORTRANSFORM || member == M_CONCATENATEDMATRIX)
    {
        (void)as_object::get_member(name, value);
        character* target = m_target.get();
        as_color_transform* colours = cast_to<as_color_transform>(value->to_object());
        if (member == M_CONCATENATEDCOLORTRANSFORM && colours != nullptr && target != nullptr)
        {
            colours->m_cxform = target->get_world_cxform();
        }
        return true;
    }
    return as_object::get_member(name, value);
}

bool as_transform::set_member(const qu_stringi& name, const as_value& value)
{
    const int member = get_standard_member(name);
    character* target = m_target.get();
    if (member == M_MATRIX)
    {
        if (const as_matrix* given = cast_to<as_matrix>(value.to_object()))
        {
            store(name, value);
            if (target != nullptr)
            {
                target->set_matrix(given->m_matrix);
            }
        }
        return true;
    }
    if (member == M_COLORTRANSFORM)
    {
        if (const as_color_transform* given = cast_to<as_color_transform>(value.to_object()))
        {
            store(name, value);
            if (target != nullptr)
            {
                target->set_cxform(given->m_cxform);
            }
        }
        return true;
    }
    if (member == M_CONCATENATEDMATRIX || member == M_CONCATENATEDCOLORTRANSFORM)
    {
        return true;
    }
    return as_object::set_member(name, value);
}

void as_global_transform_ctor(const fn_call& call)
{
    character* target = call.nargs == 1 ? cast_to<character>(call.arg(0).to_object()) : nullptr;
    if (target == nullptr)
    {
        as_value null;
        null.set_as_object(nullptr);
        set_result(call, null);
        return;
    }
    const smart_ptr<as_transform> created(new as_transform(player_of(call), target));
    set_result(call, as_value(created.get()));
}

smart_ptr<as_object> geom_init(player* owner)
{
    smart_ptr<as_object> geom(new as_object(owner));
    add_natives(geom.get(), {{"Point", as_global_point_ctor},
                             {"Matrix", as_global_matrix_ctor},
                             {"Transform", as_global_transform_ctor},
                             {"ColorTransform", as_global_color_transform_ctor}});
    return geom;
}

smart_ptr<as_object> flash_init(player* owner)
{
    smart_ptr<as_object> flash(new as_object(owner));
    flash->builtin_member(qu_stringi("geom"), as_value(geom_init(owner).get()));
    const smart_ptr<as_event> events(new as_event(owner));
    const smart_ptr<as_mouse_event> mouse(new as_mouse_event(owner));
    mouse->builtin_member(qu_stringi("CLICK"), as_value("click"));
    events->builtin_member(qu_stringi("MouseEvent"), as_value(mouse.get()));
    flash->builtin_member(qu_stringi("Events"), as_value(events.get()));
    return flash;
}

}  // namespace quire
