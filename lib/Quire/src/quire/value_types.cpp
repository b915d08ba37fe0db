#include "quire/value_types.h"

#include "quire/stream.h"

#include <algorithm>
#include <cmath>

namespace quire
{

namespace
{

constexpr float LARGEST_FLOAT = 3.4028235e38f;
constexpr int RGB_SHAPE_TAG_LIMIT = 22;

/// What a matrix or colour transform stores for value: 0 unless finite.
float Finite(float value)
{
    return (value >= -LARGEST_FLOAT && value <= LARGEST_FLOAT) ? value : 0.0f;
}

float Lerp(float a, float b, float t)
{
    return a + t * (b - a);
}

}  // namespace

matrix matrix::identity;
cxform cxform::identity;

// ---- rect ----

void rect::read(stream* in)
{
    in->align();
    const int bits = static_cast<int>(in->read_uint(5));
    m_x_min = static_cast<float>(in->read_sint(bits));
    m_x_max = static_cast<float>(in->read_sint(bits));
    m_y_min = static_cast<float>(in->read_sint(bits));
    m_y_max = static_cast<float>(in->read_sint(bits));
}

void rect::twips_to_pixels()
{
    m_x_min /= 20.0f;
    m_x_max /= 20.0f;
    m_y_min /= 20.0f;
    m_y_max /= 20.0f;
}

void rect::set_lerp(const rect& a, const rect& b, float t)
{
    m_x_min = Lerp(a.m_x_min, b.m_x_min, t);
    m_x_max = Lerp(a.m_x_max, b.m_x_max, t);
    m_y_min = Lerp(a.m_y_min, b.m_y_min, t);
    m_y_max = Lerp(a.m_y_max, b.m_y_max, t);
}

void rect::expand_to_point(float x, float y)
{
    m_x_min = std::min(m_x_min, x);
    m_y_min = std::min(m_y_min, y);
    m_x_max = std::max(m_x_max, x);
    m_y_max = std::max(m_y_max, y);
}

void rect::expand_to_rect(const rect& r)
{
    expand_to_point(r.m_x_min, r.m_y_min);
    expand_to_point(r.m_x_max, r.m_y_max);
}

// ---- rgba ----

void rgba::read_rgb(stream* in)
{
    m_r = in->read_u8();
    m_g = in->read_u8();
    m_b = in->read_u8();
    m_a = 255;
}

void rgba::read_rgba(stream* in)
{
    read_rgb(in);
    m_a = in->read_u8();
}

void rgba::read(stream* in, int tagType)
{
    if (tagType > RGB_SHAPE_TAG_LIMIT)
    {
        read_rgba(in);
    }
    else
    {
        read_rgb(in);
    }
}

void rgba::set_lerp(const rgba& a, const rgba& b, float t)
{
    auto channel = [t](std::uint8_t from, std::uint8_t to)
    { return static_cast<std::uint8_t>(static_cast<int>(from + t * (to - from) + 0.5f)); };
    m_r = channel(a.m_r, b.m_r);
    m_g = channel(a.m_g, b.m_g);
    m_b = channel(a.m_b, b.m_b);
    m_a = channel(a.m_a, b.m_a);
}

// ---- point ----

float point::get_length() const
{
    return std::sqrt(m_x * m_x + m_y * m_y);
}

// ---- matrix ----

void matrix::set_identity()
{
    *this = matrix();
}

void matrix::read(stream* in)
{
    in->align();
    set_identity();
    if (in->read_bool())
    {
        const int bits = static_cast<int>(in->read_uint(5));
        m_[0][0] = Finite(static_cast<float>(in->read_sint(bits)) / 65536.0f);
        m_[1][1] = Finite(static_cast<float>(in->read_sint(bits)) / 65536.0f);
    }
    if (in->read_bool())
    {
        const int bits = static_cast<int>(in->read_uint(5));
        m_[1][0] = Finite(static_cast<float>(in->read_sint(bits)) / 65536.0f);
        m_[0][1] = Finite(static_cast<float>(in->read_sint(bits)) / 65536.0f);
    }
    const int bits = static_cast<int>(in->read_uint(5));
    if (bits > 0)
    {
        m_[0][2] = Finite(static_cast<float>(in->read_sint(bits)));
        m_[1][2] = Finite(static_cast<float>(in->read_sint(bits)));
    }
}

void matrix::transform(point* result, const point& p) const
{
    const float x = m_[0][0] * p.m_x + m_[0][1] * p.m_y + m_[0][2];
    const float y = m_[1][0] * p.m_x + m_[1][1] * p.m_y + m_[1][2];
    result->m_x = x;
    result->m_y = y;
}

void matrix::transform(rect* r) const
{
    const point corners[4] = {{r->m_x_min, r->m_y_min},
                              {r->m_x_max, r->m_y_min},
                              {r->m_x_max, r->m_y_max},
                              {r->m_x_min, r->m_y_max}};
    point p;
    transform(&p, corners[0]);
    *r = rect{p.m_x, p.m_x, p.m_y, p.m_y};
    for (int i = 1; i < 4; ++i)
    {
        transform(&p, corners[i]);
        r->expand_to_point(p.m_x, p.m_y);
    }
}

void matrix::transform_by_inverse(point* result, const point& p) const
{
    matrix inverse;
    inverse.set_inverse(*this);
    inverse.transform(result, p);
}

void matrix::set_inverse(const matrix& m)
{
    const float det = m.get_determinant();
    matrix r;
    if (det == 0.0f)
    {
        r.m_[0][2] = -m.m_[0][2];
        r.m_[1][2] = -m.m_[1][2];
    }
    else
    {
        const float inv = 1.0f / det;
        r.m_[0][0] = m.m_[1][1] * inv;
        r.m_[1][1] = m.m_[0][0] * inv;
        r.m_[0][1] = -m.m_[0][1] * inv;
        r.m_[1][0] = -m.m_[1][0] * inv;
        r.m_[0][2] = -(r.m_[0][0] * m.m_[0][2] + r.m_[0][1] * m.m_[1][2]);
        r.m_[1][2] = -(r.m_[1][0] * m.m_[0][2] + r.m_[1][1] * m.m_[1][2]);
    }
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            m_[row][column] = Finite(r.m_[row][column]);
        }
    }
}

void matrix::concatenate(const matrix& n)
{
    const float(&m)[2][3] = m_;
    const float r00 = m[0][0] * n.m_[0][0] + m[0][1] * n.m_[1][0];
    const float r10 = m[1][0] * n.m_[0][0] + m[1][1] * n.m_[1][0];
    const float r01 = m[0][0] * n.m_[0][1] + m[0][1] * n.m_[1][1];
    const float r11 = m[1][0] * n.m_[0][1] + m[1][1] * n.m_[1][1];
    const float r02 = m[0][0] * n.m_[0][2] + m[0][1] * n.m_[1][2] + m[0][2];
    const float r12 = m[1][0] * n.m_[0][2] + m[1][1] * n.m_[1][2] + m[1][2];
    m_[0][0] = Finite(r00);
    m_[1][0] = Finite(r10);
    m_[0][1] = Finite(r01);
    m_[1][1] = Finite(r11);
    m_[0][2] = Finite(r02);
    m_[1][2] = Finite(r12);
}

void matrix::concatenate_scale(float scale)
{
    for (int row = 0; row < 2; ++row)
    {
        m_[row][0] = Finite(m_[row][0] * scale);
        m_[row][1] = Finite(m_[row][1] * scale);
    }
}

void matrix::concatenate_translation(float tx, float ty)
{
    m_[0][2] = Finite(m_[0][0] * tx + m_[0][1] * ty + m_[0][2]);
    m_[1][2] = Finite(m_[1][0] * tx + m_[1][1] * ty + m_[1][2]);
}

void matrix::set_lerp(const matrix& a, const matrix& b, float t)
{
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            m_[row][column] = Finite(Lerp(a.m_[row][column], b.m_[row][column], t));
        }
    }
}

void matrix::set_scale_rotation(float xScale, float yScale, float angleRadians)
{
    const float c = std::cos(angleRadians);
    const float s = std::sin(angleRadians);
    m_[0][0] = Finite(xScale * c);
    m_[0][1] = Finite(-yScale * s);
    m_[1][0] = Finite(xScale * s);
    m_[1][1] = Finite(yScale * c);
}

float matrix::get_determinant() const
{
    return m_[0][0] * m_[1][1] - m_[0][1] * m_[1][0];
}

float matrix::get_rotation() const
{
    if (get_determinant() < 0.0f)
    {
        return std::atan2(m_[1][0], -m_[0][0]);
    }
    return std::atan2(m_[1][0], m_[0][0]);
}

float matrix::get_x_scale() const
{
    const float scale = std::sqrt(m_[0][0] * m_[0][0] + m_[0][1] * m_[0][1]);
    return get_determinant() < 0.0f ? -scale : scale;
}

float matrix::get_max_scale() const
{
    const float x = m_[0][0] * m_[0][0] + m_[0][1] * m_[0][1];
    const float y = m_[1][0] * m_[1][0] + m_[1][1] * m_[1][1];
    return std::sqrt(std::max(x, y));
}

// ---- cxform ----

namespace
{

/// The shared body of both CXFORM records: channelCount channels from the stream, the rest
/// left at identity.
void ReadCxform(stream* in, float (&m)[4][2], int channelCount)
{
    in->align();
    const bool hasAdd = in->read_bool();
    const bool hasMult = in->read_bool();
    const int bits = static_cast<int>(in->read_uint(4));
    for (auto& channel : m)
    {
        channel[0] = 1.0f;
        channel[1] = 0.0f;
    }
    if (hasMult)
    {
        for (int c = 0; c < channelCount; ++c)
        {
            m[c][0] = Finite(static_cast<float>(in->read_sint(bits)) / 256.0f);
        }
    }
    if (hasAdd)
    {
        for (int c = 0; c < channelCount; ++c)
        {
            m[c][1] = Finite(static_cast<float>(in->read_sint(bits)));
        }
    }
}

}  // namespace

void cxform::read_rgb(stream* in)
{
    ReadCxform(in, m_, 3);
}

void cxform::read_rgba(stream* in)
{
    ReadCxform(in, m_, 4);
}

rgba cxform::transform(rgba in) const
{
    const std::uint8_t channels[4] = {in.m_r, in.m_g, in.m_b, in.m_a};
    std::uint8_t out[4];
    for (int c = 0; c < 4; ++c)
    {
        const float v = channels[c] * m_[c][0] + m_[c][1];
        out[c] = static_cast<std::uint8_t>(std::max(0.0f, std::min(v, 255.0f)));
    }
    return rgba{out[0], out[1], out[2], out[3]};
}

void cxform::concatenate(const cxform& c)
{
    for (int ch = 0; ch < 4; ++ch)
    {
        m_[ch][1] = Finite(m_[ch][1] + m_[ch][0] * c.m_[ch][1]);
        m_[ch][0] = Finite(m_[ch][0] * c.m_[ch][0]);
    }
}

void cxform::clamp()
{
    for (auto& channel : m_)
    {
        channel[0] = Finite(std::max(0.0f, std::min(channel[0], 1.0f)));
        channel[1] = Finite(std::max(-255.0f, std::min(channel[1], 255.0f)));
    }
}

}  // namespace quire
