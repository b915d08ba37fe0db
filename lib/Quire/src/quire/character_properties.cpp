// The standard script properties of a display character: read after the ordinary members,
// written before them. Script units are pixels, percent and degrees; the character keeps twips,
// fractions and radians. Numbers that are NaN or beyond the float range are stored as 0.
#include "quire/as_stage.h"
#include "quire/character.h"
#include "quire/player.h"
#include "quire/standard_member.h"

#include <cfloat>
#include <cmath>

namespace quire
{

namespace
{

constexpr double DOUBLE_TWIPS_PER_PIXEL = 20.0;
constexpr double DEGREES_PER_RADIAN = 57.29578;
constexpr double RADIANS_PER_DEGREE = 3.1415927 / 180.0;

float finite_float_or_zero(double value)
{
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

/// The length of the matrix's second row's scale and skew terms.
float get_y_scale(const matrix& m)
{
    return std::sqrt(m.m_[1][0] * m.m_[1][0] + m.m_[1][1] * m.m_[1][1]);
}

}  // namespace

void character::get_target_path(qu_string* path)
{
    character* parent = get_parent();
    if (parent == nullptr)
    {
        *path = "/";
        return;
    }
    parent->get_target_path(path);
    if (!(*path == "/"))
    {
        *path += "/";
    }
    *path += get_name().length() == 0 ? qu_string("noname") : get_name();
}

bool character::get_member(const qu_stringi& name, as_value* value)
{
    if (as_object::get_member(name, value))
    {
        return true;
    }
    return read_standard_member(get_standard_member(name), value);
}

bool character::read_standard_member(int member, as_value* value)
{
    switch (member)
    {
        case M_X:
            value->set_double(m_matrix->m_[0][2] / DOUBLE_TWIPS_PER_PIXEL);
            return true;
        case M_Y:
            value->set_double(m_matrix->m_[1][2] / DOUBLE_TWIPS_PER_PIXEL);
            return true;
        case M_XSCALE:
            value->set_double(m_matrix->get_x_scale() * 100.0);
            return true;
        case M_YSCALE:
            value->set_double(get_y_scale(*m_matrix) * 100.0);
            return true;
        case M_ALPHA:
            value->set_double(m_cxform->m_[3][0] * 100.0);
            return true;
        case M_VISIBLE:
            value->set_bool(m_visible);
            return true;
        case M_WIDTH:
            value->set_double(std::trunc(get_width() / DOUBLE_TWIPS_PER_PIXEL));
            return true;
        case M_HEIGHT:
            value->set_double(std::trunc(get_height() / DOUBLE_TWIPS_PER_PIXEL));
            return true;
        case M_ROTATION:
            value->set_double(m_matrix->get_rotation() * DEGREES_PER_RADIAN);
            return true;
        case M_TARGET:
        {
            qu_string path;
            get_target_path(&path);
            value->set_tu_string(path);
            return true;
        }
        case M_NAME:
            value->set_tu_string(get_name());
            return true;
        case M_DROPTARGET:
            value->set_string("/_root");
            return true;
        case M_URL:
            value->set_string("quire");
            return true;
        case M_HIGHQUALITY:
            value->set_bool(true);
            return true;
        case M_FOCUSRECT:
            value->set_bool(false);
            return true;
        case M_SOUNDBUFTIME:
            value->set_double(0.0);
            return true;
        case M_XMOUSE:
        case M_YMOUSE:
        {
            point stage;
            get_mouse_position(&stage.m_x, &stage.m_y);
            point local;
            get_world_matrix().transform_by_inverse(&local, stage);
            value->set_double((member == M_XMOUSE ? local.m_x : local.m_y) /
                              DOUBLE_TWIPS_PER_PIXEL);
            return true;
        }
        case M_PARENT:
        case M_DOTDOT:
            value->set_as_object(get_parent());
            return true;
        case M_UNDERSCORE_THIS:
        case M_DOT:
            value->set_as_object(this);
            return true;
        case M_ROOT:
        case M_LEVEL0:
            value->set_as_object(get_root_movie());
            return true;
        case M_GLOBAL:
        {
            player* owner = get_player();
            value->set_as_object(owner != nullptr ? owner->get_global() : nullptr);
            return true;
        }
        case M_STAGE:
        {
            player* owner = get_player();
            value->set_as_object(owner != nullptr ? owner->get_stage() : nullptr);
            return true;
        }
        default:
            return false;
    }
}

bool character::set_member(const qu_stringi& name, const as_value& value)
{
    if (write_standard_member(get_standard_member(name), value))
    {
        return true;
    }
    return as_object::set_member(name, value);
}

bool character::write_standard_member(int member, const as_value& value)
{
    matrix m = *m_matrix;
    switch (member)
    {
        case M_X:
        case M_Y:
            m.m_[member == M_X ? 0 : 1][2] =
                finite_float_or_zero(value.to_number() * DOUBLE_TWIPS_PER_PIXEL);
            set_matrix(m);
            return true;
        case M_XSCALE:
            m.set_scale_rotation(finite_float_or_zero(value.to_number() / 100.0), get_y_scale(m),
                                 m.get_rotation());
            set_matrix(m);
            return true;
        case M_YSCALE:
            m.set_scale_rotation(m.get_x_scale(), finite_float_or_zero(value.to_number() / 100.0),
                                 m.get_rotation());
            set_matrix(m);
            return true;
        case M_ALPHA:
        {
            cxform c = *m_cxform;
            c.m_[3][0] = finite_float_or_zero(value.to_number() / 100.0);
            set_cxform(c);
            return true;
        }
        case M_VISIBLE:
            m_visible = value.to_bool();
            return true;
        case M_WIDTH:
        case M_HEIGHT:
        {
            const double size = value.to_number();
            if (size > 0.0)
            {
                const double current =
                    (member == M_WIDTH ? get_width() : get_height()) / DOUBLE_TWIPS_PER_PIXEL;
                if (member == M_WIDTH)
                {
                    m.set_scale_rotation(finite_float_or_zero(m.get_x_scale() / (current / size)),
                                         get_y_scale(m), m.get_rotation());
                }
                else
                {
                    m.set_scale_rotation(m.get_x_scale(),
                                         finite_float_or_zero(get_y_scale(m) / (current / size)),
                                         m.get_rotation());
                }
                set_matrix(m);
            }
            return true;
        }
        case M_ROTATION:
            m.set_scale_rotation(m.get_x_scale(), get_y_scale(m),
                                 finite_float_or_zero(value.to_number() * RADIANS_PER_DEGREE));
            set_matrix(m);
            return true;
        case M_NAME:
            set_name(value.to_tu_string());
            return true;
        case M_HIGHQUALITY:
        case M_FOCUSRECT:
        case M_SOUNDBUFTIME:
            return true;
        default:
            return false;
    }
}

}  // namespace quire
