// Morph shapes of the writer's movie: both tags read, the shape at ratios 0, 0.5 and 1 (edges,
// styles, tessellated area), and one tessellation per ratio when drawn.
#include "quire/morph2_character_def.h"

#include "QuireTestPaths.h"
#include "quire/generic_character.h"
#include "quire/player.h"
#include "support/DisplayDoubles.h"
#include "support/RecordingRenderHandler.h"
#include "support/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using quire::morph2_character_def;
using quire_test::MeshOf;
using quire_test::MeshTriangles;
using quire_test::TotalArea;

class MorphsOfTheShapesMovie : public ::testing::Test
{
protected:
    morph2_character_def* Morph(int id)
    {
        return dynamic_cast<morph2_character_def*>(movie->get_character_def(id));
    }

    quire::smart_ptr<quire::movie_def_impl> movie = quire_test::LoadMovieBytes(
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/shapes_movie.swf"));
};

TEST_F(MorphsOfTheShapesMovie, RatiosZeroHalfAndOneGiveStartMiddleAndEnd)
{
    morph2_character_def* morph = Morph(5);
    ASSERT_NE(morph, nullptr);
    struct Expected
    {
        float ratio;
        float rightX;
        double area;
        int lineWidth;
        int red;
        int blue;
    };
    for (const Expected& e : {Expected{0.0f, 1000.0f, 1000000.0, 20, 255, 0},
                              Expected{0.5f, 1500.0f, 1500000.0, 31, 128, 128},
                              Expected{1.0f, 2000.0f, 2000000.0, 41, 0, 255}})
    {
        SCOPED_TRACE(e.ratio);
        morph->set_ratio(e.ratio);
        ASSERT_EQ(morph->get_paths().size(), 1u);
        const quire::path& p = morph->get_paths()[0];
        // The start shape's fill 0 is the morph's fill 1.
        EXPECT_EQ(p.m_fill0, 0);
        EXPECT_EQ(p.m_fill1, 1);
        ASSERT_EQ(p.m_edges.size(), 4u);
        EXPECT_EQ(p.m_edges[0].m_ax, e.rightX);
        EXPECT_EQ(p.m_edges[1].m_ax, e.rightX);
        EXPECT_EQ(p.m_edges[1].m_ay, 1000.0f);
        EXPECT_EQ(morph->get_line_styles()[0].m_width, e.lineWidth);
        EXPECT_EQ(morph->get_fill_styles()[0].m_color.m_r, e.red);
        EXPECT_EQ(morph->get_fill_styles()[0].m_color.m_b, e.blue);
        quire::rect bound;
        morph->get_bound(&bound);
        EXPECT_EQ(bound.m_x_max, e.rightX);
        const quire::mesh_set set(morph, 1.0f);
        const quire::mesh* fill = MeshOf(set, 0, 0);
        ASSERT_NE(fill, nullptr);
        EXPECT_NEAR(TotalArea(MeshTriangles(*fill)), e.area, 1.0);
        ASSERT_EQ(set.get_layers()[0].m_line_strips.size(), 1u);
    }
}

TEST_F(MorphsOfTheShapesMovie, TheSecondMorphTagReadsItsStrokesAndGradients)
{
    morph2_character_def* morph = Morph(6);
    ASSERT_NE(morph, nullptr);
    EXPECT_TRUE(morph->uses_scaling_strokes());
    EXPECT_FALSE(morph->uses_non_scaling_strokes());
    const quire::line_style& start = morph->get_start_shape()->get_line_styles()[0];
    const quire::line_style& end = morph->get_end_shape()->get_line_styles()[0];
    EXPECT_EQ(start.m_width, 20);
    EXPECT_EQ(end.m_width, 40);
    // A stroke with a fill draws in opaque white.
    EXPECT_EQ(start.m_color.m_g, 255);
    EXPECT_EQ(end.m_color.m_a, 255);
    morph->set_ratio(0.5f);
    const quire::fill_style& fill = morph->get_fill_styles()[0];
    EXPECT_EQ(fill.m_type, quire::fill_style::LINEAR_GRADIENT);
    ASSERT_EQ(fill.m_gradients.size(), 2u);
    EXPECT_EQ(fill.m_gradients[0].m_color.m_r, 128);
    EXPECT_EQ(fill.m_gradients[0].m_color.m_g, 128);
    EXPECT_EQ(fill.m_gradients[1].m_color.m_r, 128);
    EXPECT_EQ(fill.m_gradients[1].m_color.m_b, 128);
    // Its curve's control point moved halfway: (1000, 500) to (1000, 1000).
    EXPECT_EQ(morph->get_paths()[0].m_edges[1].m_cy, 750.0f);
    const quire::mesh_set set(morph, 1.0f);
    EXPECT_NE(MeshOf(set, 0, 0), nullptr);
}

TEST_F(MorphsOfTheShapesMovie, DrawingTessellatesOncePerRatio)
{
    quire_test::RecordingRenderHandler handler;
    morph2_character_def* morph = Morph(5);
    ASSERT_NE(morph, nullptr);
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire_test::TestClip> clip(
        new quire_test::TestClip(owner.get(), nullptr));
    const quire::smart_ptr<quire::generic_character> instance(
        new quire::generic_character(owner.get(), morph, clip.get(), 1));
    instance->set_ratio(0.5f);
    instance->display();
    const quire::mesh_set* first = morph->get_current_mesh();
    ASSERT_NE(first, nullptr);
    instance->display();
    EXPECT_EQ(morph->get_current_mesh(), first);
    EXPECT_EQ(std::count(handler.m_calls.begin(), handler.m_calls.end(), "fill_style_color 0"), 2);
    instance->set_ratio(1.0f);
    instance->display();
    ASSERT_NE(morph->get_current_mesh(), nullptr);
    EXPECT_NEAR(TotalArea(MeshTriangles(*MeshOf(*morph->get_current_mesh(), 0, 0))), 2000000.0,
                1.0);
    EXPECT_TRUE(morph->get_cached_meshes().empty());
    quire::rect bound;
    morph->get_bound(&bound);
    EXPECT_EQ(bound.m_x_max, 2000.0f);
    owner->clear_heap();
}

}  // namespace
