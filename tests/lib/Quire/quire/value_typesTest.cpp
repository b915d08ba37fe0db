#include "quire/value_types.h"

#include "quire/stream.h"
#include "support/BitWriter.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using quire::cxform;
using quire::matrix;
using quire_test::BitWriter;

/// Runs read on a stream over the bytes of writer.
template <class Read>
void ReadFrom(const BitWriter& writer, Read read)
{
    auto file = quire_test::MakeMemoryFile(writer.Data());
    quire::stream in(file.get());
    read(in);
}

void ExpectMatrix(const matrix& m, const float (&expected)[2][3])
{
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_FLOAT_EQ(m.m_[row][column], expected[row][column]) << row << "," << column;
        }
    }
}

TEST(ValueTypesTest, ReadsMatrixRecords)
{
    struct Case
    {
        const char* name;
        BitWriter record;
        float expected[2][3];
    } cases[] = {
        {"no fields", BitWriter().Bits(0, 1).Bits(0, 1).Bits(0, 5), {{1, 0, 0}, {0, 1, 0}}},
        {"scale 2 and 0.5",
         BitWriter()
             .Bits(1, 1)
             .Bits(19, 5)
             .Bits(2 << 16, 19)
             .Bits(1 << 15, 19)
             .Bits(0, 1)
             .Bits(0, 5),
         {{2, 0, 0}, {0, 0.5f, 0}}},
        {"rotate skew first then second",
         BitWriter()
             .Bits(0, 1)
             .Bits(1, 1)
             .Bits(18, 5)
             .Bits(1 << 16, 18)
             .Bits(0x3FFFF, 18)
             .Bits(0, 5),
         {{1, -1.0f / 65536, 0}, {1, 1, 0}}},
        {"translate -20, 40",
         BitWriter().Bits(0, 1).Bits(0, 1).Bits(8, 5).Bits(0xEC, 8).Bits(40, 8),
         {{1, 0, -20}, {0, 1, 40}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        matrix m;
        m.m_[0][2] = 99.0f;
        ReadFrom(c.record, [&m](quire::stream& in) { m.read(&in); });
        ExpectMatrix(m, c.expected);
    }
}

TEST(ValueTypesTest, ReadsColourTransformRecords)
{
    struct Case
    {
        const char* name;
        BitWriter record;
        bool withAlpha;
        float expected[4][2];
    } cases[] = {
        {"no flags", BitWriter().Bits(0, 2).Bits(1, 4), true, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
        {"add only",
         BitWriter().Bits(2, 2).Bits(9, 4).Bits(10, 9).Bits(0x1FF, 9).Bits(0, 9).Bits(255, 9),
         true,
         {{1, 10}, {1, -1}, {1, 0}, {1, 255}}},
        {"mult 256 reads 1, 128 reads 0.5",
         BitWriter().Bits(1, 2).Bits(10, 4).Bits(256, 10).Bits(128, 10).Bits(0, 10).Bits(256, 10),
         true,
         {{1, 0}, {0.5f, 0}, {0, 0}, {1, 0}}},
        {"rgb leaves alpha alone",
         BitWriter()
             .Bits(3, 2)
             .Bits(10, 4)
             .Bits(256, 10)
             .Bits(64, 10)
             .Bits(0, 10)
             .Bits(1, 10)
             .Bits(2, 10)
             .Bits(3, 10),
         false,
         {{1, 1}, {0.25f, 2}, {0, 3}, {1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cxform cx;
        ReadFrom(c.record,
                 [&](quire::stream& in) { c.withAlpha ? cx.read_rgba(&in) : cx.read_rgb(&in); });
        for (int ch = 0; ch < 4; ++ch)
        {
            EXPECT_FLOAT_EQ(cx.m_[ch][0], c.expected[ch][0]) << ch;
            EXPECT_FLOAT_EQ(cx.m_[ch][1], c.expected[ch][1]) << ch;
        }
    }
}

TEST(ValueTypesTest, ReadsRectAndColoursByTagType)
{
    // RECT with 11-bit fields: -20, 20, 0, 1000; then the bytes of two colours.
    BitWriter record;
    record.Bits(11, 5).Bits(0x7EC, 11).Bits(20, 11).Bits(0, 11).Bits(1000, 11);
    record.Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    ReadFrom(record,
             [](quire::stream& in)
             {
                 quire::rect r;
                 r.read(&in);
                 EXPECT_EQ(r.m_x_min, -20.0f);
                 EXPECT_EQ(r.m_x_max, 20.0f);
                 EXPECT_EQ(r.m_y_max, 1000.0f);
                 quire::rgba rgb;
                 quire::rgba rgba;
                 rgb.read(&in, 22);
                 rgba.read(&in, 32);
                 EXPECT_EQ(rgb.m_a, 255);
                 EXPECT_EQ(rgba.m_r, 4);
                 EXPECT_EQ(rgba.m_a, 7);
                 EXPECT_EQ(in.read_u8(), 8);
             });
}

TEST(ValueTypesTest, ColourTransformArithmetic)
{
    struct Case
    {
        float mult;
        float add;
        std::uint8_t in;
        std::uint8_t out;
    } cases[] = {{1, -20, 10, 0}, {2, 0, 200, 255}, {1, 0.9f, 254, 254}, {0.5f, 10, 100, 60}};
    for (const Case& c : cases)
    {
        cxform cx;
        cx.m_[0][0] = c.mult;
        cx.m_[0][1] = c.add;
        EXPECT_EQ(cx.transform(quire::rgba{c.in, 0, 0, 0}).m_r, c.out) << c.mult << " " << c.add;
    }

    // Concatenation applies the argument first.
    cxform outer;
    outer.m_[1][0] = 0.5f;
    outer.m_[1][1] = 10;
    cxform inner;
    inner.m_[1][0] = 2;
    inner.m_[1][1] = 20;
    outer.concatenate(inner);
    EXPECT_FLOAT_EQ(outer.m_[1][0], 1.0f);
    EXPECT_FLOAT_EQ(outer.m_[1][1], 20.0f);

    cxform wild;
    wild.m_[2][0] = 3;
    wild.m_[2][1] = -300;
    wild.clamp();
    EXPECT_EQ(wild.m_[2][0], 1.0f);
    EXPECT_EQ(wild.m_[2][1], -255.0f);
}

TEST(ValueTypesTest, MatrixArithmetic)
{
    matrix scale;
    scale.set_scale_rotation(2, 3, 0);
    matrix move;
    move.m_[0][2] = 10;
    move.m_[1][2] = 20;
    matrix m = scale;
    m.concatenate(move);  // move first, then scale
    ExpectMatrix(m, {{2, 0, 20}, {0, 3, 60}});

    matrix inverse;
    inverse.set_inverse(m);
    quire::point p;
    inverse.transform(&p, quire::point{22, 63});
    EXPECT_FLOAT_EQ(p.m_x, 1);
    EXPECT_FLOAT_EQ(p.m_y, 1);
    m.transform_by_inverse(&p, quire::point{22, 63});
    EXPECT_FLOAT_EQ(p.m_x, 1);

    matrix singular;
    singular.m_[0][0] = 0;
    singular.m_[0][2] = 5;
    singular.m_[1][2] = -7;
    inverse.set_inverse(singular);
    ExpectMatrix(inverse, {{1, 0, -5}, {0, 1, 7}});

    matrix huge;
    huge.m_[0][0] = 3e38f;
    matrix twice;
    twice.m_[0][0] = 2;
    huge.concatenate(twice);
    EXPECT_EQ(huge.m_[0][0], 0.0f);  // overflow to infinity is stored as 0
    huge.m_[1][1] = std::numeric_limits<float>::quiet_NaN();
    huge.concatenate_scale(1);
    EXPECT_EQ(huge.m_[1][1], 0.0f);

    quire::rect box{0, 10, 0, 20};
    matrix turn;
    turn.set_scale_rotation(1, 1, static_cast<float>(M_PI / 2));
    turn.m_[0][2] = 100;
    turn.transform(&box);
    EXPECT_NEAR(box.m_x_min, 80, 1e-4);
    EXPECT_NEAR(box.m_x_max, 100, 1e-4);
    EXPECT_NEAR(box.m_y_min, 0, 1e-4);
    EXPECT_NEAR(box.m_y_max, 10, 1e-4);
}

TEST(ValueTypesTest, MatrixQueriesSeeMirroring)
{
    matrix mirrored;
    mirrored.m_[0][0] = -2;
    EXPECT_LT(mirrored.get_determinant(), 0);
    EXPECT_FLOAT_EQ(mirrored.get_rotation(), 0);  // atan2(0, -m00) with m00 = -2
    EXPECT_FLOAT_EQ(mirrored.get_x_scale(), -2);
    EXPECT_FLOAT_EQ(mirrored.get_max_scale(), 2);

    matrix turned;
    turned.set_scale_rotation(3, 3, 0.5f);
    EXPECT_FLOAT_EQ(turned.get_rotation(), 0.5f);
    EXPECT_FLOAT_EQ(turned.get_x_scale(), 3);
    matrix stretched;
    stretched.set_scale_rotation(1, 4, 0);
    EXPECT_FLOAT_EQ(stretched.get_max_scale(), 4);
}

TEST(ValueTypesTest, Interpolation)
{
    const quire::rgba a{0, 100, 255, 10};
    const quire::rgba b{255, 0, 0, 11};
    quire::rgba c;
    for (float t : {0.0f, 1.0f})
    {
        c.set_lerp(a, b, t);
        const quire::rgba& expected = t == 0 ? a : b;
        EXPECT_EQ(c.m_r, expected.m_r);
        EXPECT_EQ(c.m_a, expected.m_a);
    }
    c.set_lerp(a, b, 0.5f);
    EXPECT_EQ(c.m_r, 128);  // 127.5 + 0.5 truncated
    EXPECT_EQ(c.m_a, 11);   // 10.5 + 0.5

    const quire::rect from{0, 10, 0, 10};
    const quire::rect to{10, 30, -10, 10};
    quire::rect r;
    r.set_lerp(from, to, 0.5f);
    EXPECT_EQ(r.m_x_min, 5);
    EXPECT_EQ(r.m_x_max, 20);
    EXPECT_EQ(r.m_y_min, -5);
}

}  // namespace
