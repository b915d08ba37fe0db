#pragma once

#include <cstdint>

namespace quire
{

class stream;

/// An axis-aligned box in twips.
struct rect
{
    float m_x_min = 0.0f;
    float m_x_max = 0.0f;
    float m_y_min = 0.0f;
    float m_y_max = 0.0f;

    /// Reads a SWF RECT record.
    void read(stream* in);
    void twips_to_pixels();
    void set_lerp(const rect& a, const rect& b, float t);
    void expand_to_point(float x, float y);
    void expand_to_rect(const rect& r);
};

/// A colour; passed around as one 32-bit word whose lowest byte is r.
struct rgba
{
    std::uint8_t m_r = 255;
    std::uint8_t m_g = 255;
    std::uint8_t m_b = 255;
    std::uint8_t m_a = 255;

    void read_rgb(stream* in);
    void read_rgba(stream* in);
    /// RGBA for tag types above 22, RGB (alpha 255) for the older shape tags.
    void read(stream* in, int tagType);
    void set_lerp(const rgba& a, const rgba& b, float t);
};

/// A 2D point in twips.
struct point
{
    float m_x = 0.0f;
    float m_y = 0.0f;

    float get_length() const;
};

/// A 2D affine transform m[row][column]: x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12.
/// Every value it stores is finite (a non-finite result is stored as 0).
struct matrix
{
    float m_[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

    /// The identity, never to be modified.
    static matrix identity;

    void set_identity();
    /// Reads a SWF MATRIX record.
    void read(stream* in);
    void transform(point* result, const point& p) const;
    /// Replaces r by the bounding box of its four transformed corners.
    void transform(rect* r) const;
    void transform_by_inverse(point* result, const point& p) const;
    void set_inverse(const matrix& m);
    /// this = this * m: m applies first.
    void concatenate(const matrix& m);
    void concatenate_scale(float scale);
    /// A translation applied before this transform.
    void concatenate_translation(float tx, float ty);
    void set_lerp(const matrix& a, const matrix& b, float t);
    void set_scale_rotation(float xScale, float yScale, float angleRadians);

    float get_determinant() const;
    float get_rotation() const;
    float get_x_scale() const;
    float get_max_scale() const;
};

/// A colour transform m[channel][0] * c + m[channel][1] for r, g, b, a. Every value it stores
/// is finite (a non-finite result is stored as 0).
struct cxform
{
    float m_[4][2] = {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};

    /// The identity, never to be modified.
    static cxform identity;

    /// Reads a SWF CXFORM record without alpha (alpha stays identity).
    void read_rgb(stream* in);
    /// Reads a SWF CXFORMWITHALPHA record.
    void read_rgba(stream* in);
    rgba transform(rgba in) const;
    /// c applies first, then this transform.
    void concatenate(const cxform& c);
    /// Multipliers to [0, 1], addends to [-255, 255].
    void clamp();
};

}  // namespace quire
