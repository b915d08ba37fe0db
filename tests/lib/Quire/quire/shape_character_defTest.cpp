// Shapes of the writer's movies: reading every shape tag (also as haxe writes them again),
// tessellation into triangles (areas, holes, winding), line strips and layers, tolerance bands,
// the point test, a shape larger than a fixed vertex pool, and damaged shape records refused in
// a memory-limited child.
#include "quire/shape_character_def.h"

#include "QuireTestPaths.h"
#include "quire/morph2_character_def.h"
#include "support/MemoryLimitedChild.h"
#include "support/MovieWriter.h"
#include "support/RecordingRenderHandler.h"
#include "support/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using quire::shape_character_def;
using quire::smart_ptr;
using quire_test::MeshOf;
using quire_test::MeshTriangles;
using quire_test::SignedArea;
using quire_test::TotalArea;

class ShapesMovie : public ::testing::Test
{
protected:
    shape_character_def* Shape(int id)
    {
        return dynamic_cast<shape_character_def*>(movie->get_character_def(id));
    }

    smart_ptr<quire::movie_def_impl> movie = quire_test::LoadMovieBytes(
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/shapes_movie.swf"));
};

TEST_F(ShapesMovie, EveryShapeTagReadsItsStylesPathsAndBounds)
{
    shape_character_def* ring = Shape(1);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->get_paths().size(), 2u);
    EXPECT_EQ(ring->get_paths()[0].m_fill1, 1);
    EXPECT_EQ(ring->get_paths()[1].m_fill1, 1);  // the move-to keeps the styles
    EXPECT_EQ(ring->get_paths()[1].m_ax, 600.0f);
    EXPECT_EQ(ring->get_paths()[1].m_edges.size(), 4u);
    quire::rect bound;
    ring->get_bound(&bound);
    EXPECT_EQ(bound.m_x_max, 2000.0f);

    shape_character_def* groups = Shape(2);
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->get_paths().size(), 3u);
    EXPECT_TRUE(groups->get_paths()[1].m_new_shape);
    EXPECT_TRUE(groups->get_paths()[1].m_edges.empty());
    // The second group's style 1 follows the first group's one fill.
    EXPECT_EQ(groups->get_paths()[2].m_fill1, 2);
    ASSERT_EQ(groups->get_fill_styles().size(), 2u);
    EXPECT_EQ(groups->get_fill_styles()[0].m_type, quire::fill_style::LINEAR_GRADIENT);
    EXPECT_EQ(groups->get_fill_styles()[0].m_color.m_r, 255);  // the first stop's colour
    EXPECT_EQ(groups->get_fill_styles()[1].m_color.m_g, 255);

    shape_character_def* strokes = Shape(4);
    ASSERT_NE(strokes, nullptr);
    EXPECT_TRUE(strokes->uses_non_scaling_strokes());
    EXPECT_FALSE(strokes->uses_scaling_strokes());
    EXPECT_EQ(strokes->get_edge_bound().m_x_max, 2000.0f);
    ASSERT_EQ(strokes->get_line_styles().size(), 2u);
    const quire::line_style& miter = strokes->get_line_styles()[0];
    EXPECT_EQ(miter.m_join, 2);
    EXPECT_EQ(miter.m_miter_limit, 768);
    EXPECT_EQ(miter.m_color.m_b, 0);
    const quire::line_style& filled = strokes->get_line_styles()[1];
    EXPECT_TRUE(filled.m_has_fill);
    EXPECT_TRUE(filled.m_no_close);
    EXPECT_EQ(filled.m_end_cap, 2);
    EXPECT_EQ(filled.m_fill.m_color.m_r, 0);
    EXPECT_EQ(filled.m_color.m_r, 255);  // strokes in opaque white
    EXPECT_EQ(strokes->get_fill_styles()[0].m_color.m_a, 128);

    shape_character_def* tiled = Shape(8);
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->get_fill_styles()[0].m_type, quire::fill_style::BITMAP_REPEAT_HARD);
    EXPECT_EQ(tiled->get_fill_styles()[0].m_bitmap_character.get(), movie->get_bitmap_character(7));
}

TEST_F(ShapesMovie, ARingTessellatesToItsAreaWithTheHoleEmptyAndOneWinding)
{
    shape_character_def* ring = Shape(1);
    ASSERT_NE(ring, nullptr);
    const quire::mesh_set set(ring, 1.0f);
    ASSERT_EQ(set.get_layers().size(), 1u);
    const quire::mesh* fill = MeshOf(set, 0, 0);
    ASSERT_NE(fill, nullptr);
    const std::vector<quire_test::Triangle> triangles = MeshTriangles(*fill);
    EXPECT_NEAR(TotalArea(triangles), 2000.0 * 2000.0 - 800.0 * 800.0, 1.0);
    const bool positive = SignedArea(triangles[0]) > 0.0;
    for (const quire_test::Triangle& t : triangles)
    {
        EXPECT_EQ(SignedArea(t) > 0.0, positive);
        const float cx = (t[0].m_x + t[1].m_x + t[2].m_x) / 3.0f;
        const float cy = (t[0].m_y + t[1].m_y + t[2].m_y) / 3.0f;
        EXPECT_FALSE(cx > 600.0f && cx < 1400.0f && cy > 600.0f && cy < 1400.0f)
            << "a triangle in the hole at " << cx << ", " << cy;
    }
    EXPECT_TRUE(set.get_layers()[0].m_line_strips.empty());
}

TEST_F(ShapesMovie, CurvesFlattenWithinTheTolerance)
{
    shape_character_def* circle = Shape(3);
    ASSERT_NE(circle, nullptr);
    // Four quadratics through the corners of their square: the inner diamond plus 2/3 of each
    // corner triangle.
    const double exact = 2000000.0 + 4.0 * (2.0 / 3.0) * 500000.0;
    const quire::mesh_set fine(circle, 1.0f);
    const quire::mesh_set coarse(circle, 200.0f);
    const double fineArea = TotalArea(MeshTriangles(*MeshOf(fine, 0, 0)));
    const double coarseArea = TotalArea(MeshTriangles(*MeshOf(coarse, 0, 0)));
    EXPECT_LE(fineArea, exact);
    EXPECT_NEAR(fineArea, exact, exact * 0.002);
    EXPECT_LT(coarseArea, fineArea);
    EXPECT_LT(MeshOf(coarse, 0, 0)->m_triangle_indices.size(),
              MeshOf(fine, 0, 0)->m_triangle_indices.size());
}

TEST_F(ShapesMovie, NewStyleGroupsDrawInLayersAndLinesBecomeStrips)
{
    shape_character_def* groups = Shape(2);
    ASSERT_NE(groups, nullptr);
    const quire::mesh_set set(groups, 1.0f);
    ASSERT_EQ(set.get_layers().size(), 2u);
    EXPECT_NEAR(TotalArea(MeshTriangles(*MeshOf(set, 0, 0))), 2000.0 * 1000.0, 1.0);
    EXPECT_EQ(MeshOf(set, 1, 0), nullptr);
    ASSERT_NE(MeshOf(set, 1, 1), nullptr);
    EXPECT_NEAR(TotalArea(MeshTriangles(*MeshOf(set, 1, 1))), 2000.0 * 1000.0 / 2.0, 1.0);
    ASSERT_EQ(set.get_layers()[0].m_line_strips.size(), 1u);
    const quire::line_strip& outline = *set.get_layers()[0].m_line_strips[0];
    EXPECT_EQ(outline.m_style, 0);
    EXPECT_EQ(outline.m_coords.size(), 2u * 5u);  // a closed outline of four edges
    EXPECT_TRUE(set.get_layers()[1].m_line_strips.empty());
}

TEST_F(ShapesMovie, ToleranceBandsReuseTheirMesh)
{
    quire_test::RecordingRenderHandler handler;
    shape_character_def* ring = Shape(1);
    ASSERT_NE(ring, nullptr);
    auto draw = [ring](float scale)
    {
        quire::matrix m;
        m.m_[0][0] = m.m_[1][1] = scale;
        ring->display(m, quire::cxform::identity, 1.0f, ring->get_fill_styles(),
                      ring->get_line_styles());
    };
    auto tolerances = [ring]()
    {
        std::vector<float> out;
        for (const auto& set : ring->get_cached_meshes())
        {
            out.push_back(set->get_error_tolerance());
        }
        return out;
    };
    draw(1.0f);
    draw(2.0f);
    EXPECT_EQ(tolerances(), (std::vector<float>{15.0f, 7.5f}));
    const quire::mesh_set* fine = ring->get_cached_meshes()[1].get();
    draw(1.5f);  // needs 13.33: served by the 7.5 set
    draw(1.0f);
    EXPECT_EQ(tolerances(), (std::vector<float>{15.0f, 7.5f}));
    EXPECT_EQ(ring->get_cached_meshes()[1].get(), fine);
    EXPECT_EQ(std::count(handler.m_calls.begin(), handler.m_calls.end(), "set_matrix"), 4);
    draw(1e-7f);
    EXPECT_EQ(ring->get_cached_meshes().size(), 2u);
    ring->flush_cache();
    EXPECT_TRUE(ring->get_cached_meshes().empty());
}

TEST_F(ShapesMovie, AnEnormousScaleEndsCurveSplittingAndKeepsIndicesInRange)
{
    quire_test::LogCapture log;
    shape_character_def* circle = Shape(3);
    ASSERT_NE(circle, nullptr);
    // A tolerance of 2e-14 twips: each curve stops at 2^16 pieces, and the style's 2^18 points
    // are more than 16-bit indices reach, so its triangles are dropped with one log line.
    quire::matrix huge;
    huge.m_[0][0] = huge.m_[1][1] = 1e15f;
    circle->display(huge, quire::cxform::identity, 1.0f, circle->get_fill_styles(),
                    circle->get_line_styles());
    ASSERT_EQ(circle->get_cached_meshes().size(), 1u);
    const quire::mesh* fill = MeshOf(*circle->get_cached_meshes()[0], 0, 0);
    const std::size_t vertices = fill != nullptr ? fill->m_triangle_coords.size() / 2 : 0;
    EXPECT_LE(vertices, 65536u);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("more than 65536 vertices"), std::string::npos);
}

TEST_F(ShapesMovie, PointsInsideOutsideAndInTheHole)
{
    shape_character_def* ring = Shape(1);
    shape_character_def* circle = Shape(3);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(ring->point_test_local(100.0f, 100.0f));
    EXPECT_FALSE(ring->point_test_local(1000.0f, 1000.0f));
    EXPECT_FALSE(ring->point_test_local(2500.0f, 100.0f));
    EXPECT_TRUE(circle->point_test_local(1000.0f, 1000.0f));
    EXPECT_TRUE(circle->point_test_local(1000.0f, 1900.0f));
    EXPECT_FALSE(circle->point_test_local(1950.0f, 1950.0f));  // outside the curve, in bound
}

TEST_F(ShapesMovie, TheShapesAsHaxeWritesThemAgainLoadAlike)
{
    if (!QUIRE_HAVE_HAXE)
    {
        GTEST_SKIP() << "haxe was not found when the build was configured";
    }
    smart_ptr<quire::movie_def_impl> haxe = quire_test::LoadMovieBytes(
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/haxe_shapes_movie.swf"));
    for (int id : {1, 2, 3, 4, 8})
    {
        SCOPED_TRACE(id);
        auto* theirs = dynamic_cast<shape_character_def*>(haxe->get_character_def(id));
        shape_character_def* ours = Shape(id);
        ASSERT_NE(theirs, nullptr);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(theirs->get_fill_styles().size(), ours->get_fill_styles().size());
        EXPECT_EQ(theirs->get_line_styles().size(), ours->get_line_styles().size());
        ASSERT_EQ(theirs->get_paths().size(), ours->get_paths().size());
        for (std::size_t i = 0; i < ours->get_paths().size(); ++i)
        {
            EXPECT_EQ(theirs->get_paths()[i].m_edges.size(), ours->get_paths()[i].m_edges.size());
        }
        const quire::mesh_set theirMeshes(theirs, 1.0f);
        const quire::mesh_set ourMeshes(ours, 1.0f);
        ASSERT_EQ(theirMeshes.get_layers().size(), ourMeshes.get_layers().size());
        for (std::size_t layer = 0; layer < ourMeshes.get_layers().size(); ++layer)
        {
            for (std::size_t k = 0; k < ourMeshes.get_layers()[layer].m_meshes.size(); ++k)
            {
                const quire::mesh* mine = MeshOf(ourMeshes, layer, k);
                const quire::mesh* other = MeshOf(theirMeshes, layer, k);
                ASSERT_EQ(mine == nullptr, other == nullptr);
                if (mine != nullptr)
                {
                    EXPECT_NEAR(TotalArea(MeshTriangles(*other)), TotalArea(MeshTriangles(*mine)),
                                1.0);
                }
            }
        }
    }
    for (int id : {5, 6})
    {
        EXPECT_NE(dynamic_cast<quire::morph2_character_def*>(haxe->get_character_def(id)), nullptr)
            << id;
    }
}

TEST(ShapeTessellation, AShapeOfMoreVerticesThanAFixedPoolHeldFillsWhole)
{
    // A polygon of 12000 corners on a circle of 100000 twips: more vertices than one flush of a
    // fixed 8192-vertex pool could take.
    constexpr int CORNERS = 12000;
    std::string records = R"({"style": {"move_to": [100000, 0], "fill0": 1}})";
    long long previousX = 100000;
    long long previousY = 0;
    double shoelace = 0.0;
    for (int i = 1; i <= CORNERS; ++i)
    {
        const double angle = 2.0 * M_PI * i / CORNERS;
        const long long x = i == CORNERS ? 100000 : std::llround(100000.0 * std::cos(angle));
        const long long y = i == CORNERS ? 0 : std::llround(100000.0 * std::sin(angle));
        records += R"(, {"line": [)" + std::to_string(x - previousX) + ", " +
                   std::to_string(y - previousY) + "]}";
        shoelace += static_cast<double>(previousX) * y - static_cast<double>(x) * previousY;
        previousX = x;
        previousY = y;
    }
    const std::vector<std::uint8_t> bytes =
        quire_test::WriteMovie("large_shape", R"({"tags": [{"tag": "DefineShape3", "id": 1,
        "bounds": [-100000, 100000, -100000, 100000], "fills": [{"solid": [1, 2, 3, 4]}],
        "records": [)" + records + "]}, {\"tag\": \"ShowFrame\"}]}");
    smart_ptr<quire::movie_def_impl> movie = quire_test::LoadMovieBytes(bytes);
    auto* shape = dynamic_cast<shape_character_def*>(movie->get_character_def(1));
    ASSERT_NE(shape, nullptr);
    const quire::mesh_set set(shape, 1.0f);
    const quire::mesh* fill = MeshOf(set, 0, 0);
    ASSERT_NE(fill, nullptr);
    EXPECT_GE(fill->m_triangle_coords.size() / 2, static_cast<std::size_t>(CORNERS));
    EXPECT_NEAR(TotalArea(MeshTriangles(*fill)), std::fabs(shoelace) / 2.0, 1e-4 * shoelace);
}

std::string LoadShapeInChild(const std::string& name)
{
    quire_test::LogCapture log;
    smart_ptr<quire::movie_def_impl> movie = quire_test::LoadMovieBytes(quire_test::ReadFileBytes(
        std::string(QUIRE_FIXTURE_DIR) + "/" + quire_test::GENERATED_MOVIES + "/" + name + ".swf"));
    std::string text = movie->get_character_def(1) != nullptr ? "present" : "absent";
    for (const std::string& line : log.Errors())
    {
        text += "\n" + line;
    }
    return text;
}

TEST(ShapeTessellation, DamagedShapeRecordsAreRefusedWithALogLine)
{
    struct HostileShape
    {
        const char* name;
        std::string description;
        const char* expected;
        const char* logged;
    };
    const std::string square =
        R"({"style": {"move_to": [0, 0], "fill0": 1}}, {"line": [100, 0]}, {"line": [0, 100]},
           {"line": [-100, 0]})";
    const std::string morphStart =
        R"("fills": [{"solid": [[1, 2, 3, 4], [1, 2, 3, 4]]}], "start": {"records": [)" + square +
        "]}";
    const HostileShape cases[] = {
        {"whole_shape",
         R"({"tags": [{"tag": "DefineShape", "id": 1, "bounds": [0, 100, 0, 100],
            "fills": [{"solid": [1, 2, 3]}], "records": [)" +
             square + "]}]}",
         "present", ""},
        {"fill_index_beyond_styles",
         R"({"tags": [{"tag": "DefineShape3", "id": 1, "bounds": [0, 100, 0, 100],
            "fills": [{"solid": [1, 2, 3, 4]}], "fill_bits": 2, "records": [
            {"style": {"move_to": [0, 0], "fill0": 3}}, {"line": [100, 0]}]}]})",
         "absent", "shape 1 (tag 32) refused: fill style index beyond its styles"},
        {"line_index_beyond_styles",
         R"({"tags": [{"tag": "DefineShape2", "id": 1, "bounds": [0, 100, 0, 100],
            "lines": [{"width": 20, "color": [1, 2, 3]}], "line_bits": 3, "records": [
            {"style": {"line": 5}}, {"line": [100, 0]}]}]})",
         "absent", "shape 1 (tag 22) refused: line style index beyond its styles"},
        {"new_group_index_beyond_its_styles",
         R"({"tags": [{"tag": "DefineShape2", "id": 1, "bounds": [0, 100, 0, 100],
            "fills": [{"solid": [1, 2, 3]}], "records": [
            {"style": {"new_styles": {"fills": [{"solid": [4, 5, 6]}], "fill_bits": 2}}},
            {"style": {"fill1": 2}}, {"line": [100, 0]}]}]})",
         "absent", "fill style index beyond its styles"},
        {"records_past_tag_end",
         R"({"tags": [{"tag": "DefineShape", "id": 1, "bounds": [0, 100, 0, 100],
            "fills": [{"solid": [1, 2, 3]}], "length": 16, "records": [)" +
             square + "]}]}",
         "absent", "shape 1 (tag 2) refused: record past its tag"},
        {"style_count_beyond_tag",
         R"({"tags": [{"tag": "Raw", "code": 22, "hex": "010000ffffff"}]})", "absent",
         "shape 1 (tag 22) refused: style count larger than its tag holds"},
        {"gradient_past_tag_end",
         R"({"tags": [{"tag": "DefineShape2", "id": 1, "bounds": [0, 100, 0, 100],
            "fills": [{"linear": [[0, [1, 2, 3]], [255, [4, 5, 6]]]}], "length": 11,
            "records": []}]})",
         "absent", "style record runs past its tag"},
        {"morph_end_edges_short",
         R"({"tags": [{"tag": "DefineMorphShape", "id": 1, "start_bounds": [0, 100, 0, 100],
            "end_bounds": [0, 100, 0, 100], )" +
             morphStart + R"(, "end": {"records": [
            {"style": {"move_to": [0, 0]}}, {"line": [100, 0]}]}}]})",
         "absent", "morph shape 1 (tag 46) refused: end edges do not pair with the start edges"},
        {"morph_records_past_tag_end",
         R"({"tags": [{"tag": "DefineMorphShape2", "id": 1, "start_bounds": [0, 100, 0, 100],
            "end_bounds": [0, 100, 0, 100], "length": 50, )" +
             morphStart + R"(,
            "end": {"records": [{"line": [100, 0]}, {"line": [0, 100]},
            {"line": [-100, 0]}]}}]})",
         "absent", "(tag 84) refused"},
    };
    std::vector<quire_test::MovieSource> sources;
    for (const HostileShape& c : cases)
    {
        sources.emplace_back(c.name, c.description);
    }
    const std::vector<std::vector<std::uint8_t>> written = quire_test::WriteMovies(sources);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const HostileShape& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(written[i].empty());
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20, [&c] { return LoadShapeInChild(c.name); });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')), c.expected) << outcome.text;
        EXPECT_NE(outcome.text.find(c.logged), std::string::npos) << outcome.text;
        if (std::string(c.expected) == "absent")
        {
            const std::string prefix = "refused";
            const std::size_t first = outcome.text.find(prefix);
            EXPECT_EQ(outcome.text.find(prefix, first + 1), std::string::npos)
                << "one log line: " << outcome.text;
        }
    }
}

}  // namespace
