// Filter lists and the Gaussian blur of glyph images.
#include "quire/filter_engine.h"

#include "quire/button.h"
#include "quire/execute_tag.h"
#include "quire/movie_def_impl.h"
#include "quire/qu_file.h"
#include "quire/stream.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{

using quire::filter;
using quire::filter_engine;

void Fixed(std::vector<std::uint8_t>& out, float value)
{
    const auto raw = static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 65536.0f));
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
    }
}

std::vector<filter> ReadList(std::vector<std::uint8_t> bytes)
{
    const std::unique_ptr<quire::qu_file> file = quire_test::MakeMemoryFile(std::move(bytes));
    quire::stream in(file.get());
    std::vector<filter> filters;
    quire::read_filter_list(&in, filters);
    return filters;
}

TEST(filter_engine, ListKeepsGlowAndBlurAroundABevel)
{
    std::vector<std::uint8_t> bytes = {3};
    // A glow: colour, blur 4 x 6, strength 1.5, inner glow and knockout.
    bytes.insert(bytes.end(), {2, 10, 20, 30, 40});
    Fixed(bytes, 4.0f);
    Fixed(bytes, 6.0f);
    bytes.insert(bytes.end(), {0x80, 0x01, 0xC1});
    // A bevel: read and dropped.
    bytes.insert(bytes.end(), {3, 1, 2, 3, 4, 5, 6, 7, 8});
    for (int i = 0; i < 4; ++i)
    {
        Fixed(bytes, 9.0f);
    }
    bytes.insert(bytes.end(), {0, 1, 0x11});
    // A blur of 2.5 x 3 with 2 passes.
    bytes.push_back(1);
    Fixed(bytes, 2.5f);
    Fixed(bytes, 3.0f);
    bytes.push_back(2 << 3);

    const std::vector<filter> filters = ReadList(bytes);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].m_kind, filter::GLOW);
    EXPECT_EQ(filters[0].m_color, 0x280A141Eu);
    EXPECT_FLOAT_EQ(filters[0].m_blur_x, 4.0f);
    EXPECT_FLOAT_EQ(filters[0].m_blur_y, 6.0f);
    EXPECT_FLOAT_EQ(filters[0].m_strength, 1.5f);
    EXPECT_TRUE(filters[0].m_inner && filters[0].m_knockout);
    EXPECT_EQ(filters[0].m_passes, 1);
    EXPECT_EQ(filters[1].m_kind, filter::BLUR);
    EXPECT_FLOAT_EQ(filters[1].m_blur_x, 2.5f);
    EXPECT_FLOAT_EQ(filters[1].m_blur_y, 3.0f);
    EXPECT_EQ(filters[1].m_passes, 2);
}

/// A list of one blur of 5 x 5, one pass.
std::vector<std::uint8_t> OneBlur()
{
    std::vector<std::uint8_t> bytes = {1, 1};
    Fixed(bytes, 5.0f);
    Fixed(bytes, 5.0f);
    bytes.push_back(1 << 3);
    return bytes;
}

/// Runs read on a stream opened on one tag of type tagType holding body.
template <class Read>
void InTag(int tagType, const std::vector<std::uint8_t>& body, Read read)
{
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>((tagType << 6) | 0x3F),
                                       static_cast<std::uint8_t>(tagType >> 2)};
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(body.size() >> (8 * i)));
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    const std::unique_ptr<quire::qu_file> file = quire_test::MakeMemoryFile(bytes);
    quire::stream in(file.get());
    ASSERT_EQ(in.open_tag(), tagType);
    read(&in);
    EXPECT_FALSE(in.read_failed());
    EXPECT_EQ(in.get_position(), in.get_tag_end_position());
}

TEST(filter_engine, PlacedObjectsAndButtonRecordsKeepTheirFiltersAndBlendModes)
{
    constexpr int PLACE_OBJECT_3 = 70;
    // Move at depth 3, then blend mode and filter list flags; the list, then blend mode 8.
    std::vector<std::uint8_t> place = {0x01, 0x03, 3, 0};
    const std::vector<std::uint8_t> list = OneBlur();
    place.insert(place.end(), list.begin(), list.end());
    place.push_back(8);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    quire::place_object_2 placed;
    InTag(PLACE_OBJECT_3, place,
          [&](quire::stream* in) { placed.read(in, PLACE_OBJECT_3, 10, movie.get()); });
    EXPECT_TRUE(placed.m_hasEffect);
    EXPECT_EQ(placed.m_effect.m_blend_mode, 8);
    ASSERT_EQ(placed.m_effect.m_filters.size(), 1u);
    EXPECT_FLOAT_EQ(placed.m_effect.m_filters[0].m_blur_x, 5.0f);

    constexpr int DEFINE_BUTTON_2 = 34;
    // No menu tracking, no actions; one up-state record with filters and blend mode 3.
    std::vector<std::uint8_t> button = {0, 0, 0, 0x31, 1, 0, 1, 0, 0x00, 0x00};
    button.insert(button.end(), list.begin(), list.end());
    button.insert(button.end(), {3, 0});
    const quire::smart_ptr<quire::button_character_definition> definition(
        new quire::button_character_definition);
    InTag(DEFINE_BUTTON_2, button,
          [&](quire::stream* in) { EXPECT_TRUE(definition->read(in, DEFINE_BUTTON_2)); });
    ASSERT_EQ(definition->get_records().size(), 1);
    EXPECT_EQ(definition->get_records()[0].m_blend_mode, 3);
    EXPECT_EQ(definition->get_records()[0].m_filters.size(), 1u);
}

TEST(filter_engine, KernelIsNormalisedAndSymmetric)
{
    for (int radius : {0, 1, 2, 7, 127})
    {
        std::vector<float> kernel(2 * radius + 1);
        quire::gaussian_kernel(kernel.data(), radius);
        EXPECT_NEAR(std::accumulate(kernel.begin(), kernel.end(), 0.0f), 1.0f, 1e-4f) << radius;
        EXPECT_FLOAT_EQ(kernel.front(), kernel.back());
        EXPECT_GE(kernel[radius], kernel.front());
    }
}

/// A 1-byte raster of width x height with one pixel of 255 at (x, y).
std::vector<std::uint8_t> Dot(int width, int height, int x, int y)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
    pixels[static_cast<std::size_t>(y * width + x)] = 255;
    return pixels;
}

TEST(filter_engine, HorizontalBlurSpreadsADotOverFiveColumnsDarkeningAtEdges)
{
    constexpr int WIDTH = 11;
    for (int x : {5, 0})
    {
        std::vector<std::uint8_t> source = Dot(WIDTH, 1, x, 0);
        std::vector<std::uint8_t> destination(WIDTH, 0);
        filter blur;
        blur.m_blur_x = 2.0f;
        filter_engine::params p;
        p.m_filter = &blur;
        p.m_source = {source.data(), 0, 0, WIDTH, 1, WIDTH, 1};
        p.m_destination = {destination.data(), 0, 0, WIDTH, 1, WIDTH, 1};
        filter_engine::s_instance.apply_blur_h(p);
        int spread = 0;
        int sum = 0;
        for (std::uint8_t v : destination)
        {
            spread += v != 0 ? 1 : 0;
            sum += v;
        }
        // In the middle the five weights sum to 1 (less the truncation of each byte); at the
        // edge the window is cut and the kernel not renormalised.
        EXPECT_EQ(spread, x == 5 ? 5 : 3) << x;
        if (x == 5)
        {
            EXPECT_GE(sum, 250);
        }
        else
        {
            EXPECT_LT(sum, 240);
        }
    }
}

TEST(filter_engine, BlurEndsInTheDestinationWithOnlyThePassesAsked)
{
    constexpr int SIDE = 9;
    // A horizontal blur under half a pixel makes no pass, like none at all.
    for (const float blurX : {0.0f, 0.4f})
    {
        SCOPED_TRACE(blurX);
        std::vector<std::uint8_t> source = Dot(SIDE, SIDE, 4, 4);
        std::vector<std::uint8_t> destination(SIDE * SIDE, 0);
        filter blur;
        blur.m_blur_x = blurX;
        blur.m_blur_y = 3.0f;
        filter_engine::params p;
        p.m_filter = &blur;
        p.m_source = {source.data(), 0, 0, SIDE, SIDE, SIDE, 1};
        p.m_destination = {destination.data(), 0, 0, SIDE, SIDE, SIDE, 1};
        filter_engine::s_instance.apply(p);
        ASSERT_EQ(p.m_destination.m_data, destination.data());
        for (int y = 0; y < SIDE; ++y)
        {
            for (int x = 0; x < SIDE; ++x)
            {
                const bool blurred = destination[static_cast<std::size_t>(y * SIDE + x)] != 0;
                EXPECT_EQ(blurred, x == 4 && y >= 1 && y <= 7) << x << "," << y;
            }
        }
        // Neither pass: the destination describes the unchanged source.
        blur.m_blur_y = blurX == 0.0f ? 0.0f : 0.3f;
        p.m_source = {source.data(), 0, 0, SIDE, SIDE, SIDE, 1};
        p.m_destination = {destination.data(), 0, 0, SIDE, SIDE, SIDE, 1};
        filter_engine::s_instance.apply(p);
        EXPECT_EQ(p.m_destination.m_data, source.data());
        EXPECT_EQ(source, Dot(SIDE, SIDE, 4, 4));
    }
}

TEST(filter_engine, RadiiPastTheKernelBufferAreClamped)
{
    constexpr int WIDTH = 600;
    std::vector<std::uint8_t> source = Dot(WIDTH, 1, 300, 0);
    std::vector<std::uint8_t> wide(WIDTH, 0);
    std::vector<std::uint8_t> clamped(WIDTH, 0);
    for (auto [radius, out] : {std::pair{255.0f, &wide}, std::pair{127.0f, &clamped}})
    {
        filter blur;
        blur.m_blur_x = radius;
        filter_engine::params p;
        p.m_filter = &blur;
        p.m_source = {source.data(), 0, 0, WIDTH, 1, WIDTH, 1};
        p.m_destination = {out->data(), 0, 0, WIDTH, 1, WIDTH, 1};
        filter_engine::s_instance.apply_blur_h(p);
    }
    EXPECT_EQ(wide, clamped);
}

TEST(filter_engine, FourBytePixelsBlurPremultiplied)
{
    // Two pixels: opaque red and transparent green; a blur of 1 mixes only the red in.
    std::vector<std::uint8_t> source = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> destination(12, 0);
    filter blur;
    blur.m_blur_x = 1.0f;
    filter_engine::params p;
    p.m_filter = &blur;
    p.m_source = {source.data(), 0, 0, 3, 1, 12, 4};
    p.m_destination = {destination.data(), 0, 0, 3, 1, 12, 4};
    filter_engine::s_instance.apply_blur_h(p);
    EXPECT_GT(destination[4], 0);  // red reaches the middle pixel
    EXPECT_EQ(destination[5], 0);  // the transparent green does not
    EXPECT_EQ(destination[4], destination[7]);
}

}  // namespace
