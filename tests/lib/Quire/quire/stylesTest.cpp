// Fill and line styles: gradient images and sampling, and what each style sets on the renderer.
#include "quire/styles.h"

#include "QuireTestPaths.h"
#include "quire/shape_character_def.h"
#include "support/RecordingRenderHandler.h"
#include "support/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

using Rgba = std::array<int, 4>;

Rgba Pixel(const quire_test::RecordedBitmap& image, int x, int y)
{
    const std::uint8_t* p = image.m_bytes.data() + (y * image.m_width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Rgba Colour(quire::rgba c)
{
    return {c.m_r, c.m_g, c.m_b, c.m_a};
}

quire::gradient_record Stop(int ratio, quire::rgba colour)
{
    quire::gradient_record stop;
    stop.m_ratio = static_cast<std::uint8_t>(ratio);
    stop.m_color = colour;
    return stop;
}

class StylesOfTheShapesMovie : public ::testing::Test
{
protected:
    const quire::fill_style& Fill(int shape, int index)
    {
        auto* def = dynamic_cast<quire::shape_character_def*>(movie->get_character_def(shape));
        EXPECT_NE(def, nullptr);
        return def->get_fill_styles()[static_cast<std::size_t>(index)];
    }
    quire_test::RecordedBitmap* GradientImage(int shape)
    {
        return dynamic_cast<quire_test::RecordedBitmap*>(Fill(shape, 0).m_gradient_bitmap.get());
    }

    quire_test::RecordingRenderHandler handler;
    quire::smart_ptr<quire::movie_def_impl> movie = quire_test::LoadMovieBytes(
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/shapes_movie.swf"));
};

TEST_F(StylesOfTheShapesMovie, ALinearGradientImageRunsThroughItsStops)
{
    quire_test::RecordedBitmap* image = GradientImage(2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_kind, "rgba");
    ASSERT_EQ(image->m_width, 256);
    ASSERT_EQ(image->m_height, 8);
    EXPECT_EQ(Pixel(*image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*image, 255, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(*image, 128, 0), (Rgba{127, 0, 128, 255}));
    EXPECT_EQ(Pixel(*image, 128, 7), Pixel(*image, 128, 0));
    // Kept among the movie's bitmaps, after the one bitmap tag's (shapes 2 and 3 have one
    // gradient each, read before the bitmap).
    ASSERT_EQ(movie->get_bitmap_info_count(), 3);
    EXPECT_EQ(movie->get_bitmap_info(0), image);
    // Gradient space -16384..16384 maps across the image: the shape's middle (1000 twips, the
    // gradient's origin) to its middle column.
    quire::point mapped;
    Fill(2, 0).m_gradient_matrix.transform(&mapped, quire::point{1000.0f, 500.0f});
    EXPECT_NEAR(mapped.m_x, 128.0f, 0.01f);
    Fill(2, 0).m_gradient_matrix.transform(&mapped, quire::point{0.0f, 500.0f});
    EXPECT_NEAR(mapped.m_x, 0.0f, 0.01f);
}

TEST_F(StylesOfTheShapesMovie, ARadialGradientImageGrowsFromItsCentre)
{
    quire_test::RecordedBitmap* image = GradientImage(3);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->m_width, 64);
    ASSERT_EQ(image->m_height, 64);
    for (int corner : {0, 63})
    {
        EXPECT_EQ(Pixel(*image, corner, corner), (Rgba{0, 0, 255, 128}));
    }
    const Rgba centre = Pixel(*image, 32, 32);
    EXPECT_GE(centre[0], 248);  // ratio 5 of 255 from white
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(Pixel(*image, 31, 31), centre);
    EXPECT_GT(Pixel(*image, 32, 16)[0], Pixel(*image, 32, 2)[0]);
}

TEST_F(StylesOfTheShapesMovie, EachStyleSetsTheRendererItsWay)
{
    handler.m_calls.clear();
    Fill(1, 0).apply(1, 1.0f);
    Fill(2, 0).apply(0, 1.0f);
    Fill(8, 0).apply(0, 1.0f);  // not smoothed, repeating: the one wrap that repeats
    quire::fill_style clipped = Fill(8, 0);
    clipped.m_type = quire::fill_style::BITMAP_REPEAT;
    clipped.apply(0, 1.0f);
    quire::fill_style missing;
    missing.m_type = quire::fill_style::BITMAP_CLIPPED;
    missing.apply(0, 1.0f);
    quire::fill_style unknown;
    unknown.m_type = 0x77;
    unknown.apply(0, 1.0f);
    auto* strokes = dynamic_cast<quire::shape_character_def*>(movie->get_character_def(4));
    ASSERT_NE(strokes, nullptr);
    strokes->get_line_styles()[0].apply(1.0f);
    EXPECT_EQ(handler.m_calls,
              (std::vector<std::string>{"fill_style_color 1", "fill_style_bitmap 0 clamp",
                                        "fill_style_bitmap 0 repeat", "fill_style_bitmap 0 clamp",
                                        "line_style_color", "line_style_width"}));
}

TEST(GradientSampling, StopsBoundsAndEqualRatios)
{
    const quire::rgba red{255, 0, 0, 255};
    const quire::rgba green{0, 255, 0, 255};
    const quire::rgba blue{0, 0, 255, 255};
    quire::fill_style style;
    style.m_type = quire::fill_style::LINEAR_GRADIENT;
    style.m_gradients = {Stop(10, red), Stop(100, green), Stop(100, blue), Stop(200, red)};
    EXPECT_EQ(Colour(style.sample_gradient(0)), Colour(red));      // before the first stop
    EXPECT_EQ(Colour(style.sample_gradient(100)), Colour(green));  // the earlier of two
    EXPECT_EQ(Colour(style.sample_gradient(150)), (Rgba{128, 0, 128, 255}));
    EXPECT_EQ(Colour(style.sample_gradient(255)), Colour(red));  // past the last stop
}

TEST(GradientSampling, AMorphInterpolatesStopsAndDropsTheImage)
{
    quire_test::RecordingRenderHandler handler;
    quire::fill_style a;
    quire::fill_style b;
    a.m_type = b.m_type = quire::fill_style::RADIAL_GRADIENT;
    a.m_gradients = {Stop(0, quire::rgba{0, 0, 0, 255})};
    b.m_gradients = {Stop(255, quire::rgba{255, 255, 255, 255})};
    quire::fill_style mid = a;
    mid.m_gradient_bitmap = mid.create_gradient_bitmap();
    mid.set_lerp(a, b, 0.5f);
    EXPECT_EQ(mid.m_gradients[0].m_ratio, 128);
    EXPECT_EQ(Colour(mid.m_gradients[0].m_color), (Rgba{128, 128, 128, 255}));
    EXPECT_EQ(mid.m_gradient_bitmap.get(), nullptr);
    mid.apply(0, 1.0f);  // makes the image again
    EXPECT_NE(mid.m_gradient_bitmap.get(), nullptr);
}

}  // namespace
