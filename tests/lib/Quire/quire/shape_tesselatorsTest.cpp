// The trapezoid and ear-clip shape tesselators: on the test movies' and the menu movies' shapes
// they cover the area the GLU path covers, fill by fill; and the sweep's own cases.
#include "quire/shape_tesselators.h"

#include "QuireTestPaths.h"
#include "quire/morph2_character_def.h"
#include "quire/shape_character_def.h"
#include "support/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{

using AreaByStyle = std::map<int, double>;

struct TrapezoidAreas : quire::tesselate::trapezoid_accepter
{
    void on_trapezoid(int style, const quire::tesselate::trapezoid& t) override
    {
        trapezoids.push_back(t);
        area[style] += 0.5 *
                       ((t.right_top_x - t.left_top_x) + (t.right_bottom_x - t.left_bottom_x)) *
                       (t.bottom_y - t.top_y);
    }
    void on_line_strip(int style, const quire::point*, int count) override
    {
        strips.push_back(std::to_string(style) + ":" + std::to_string(count));
    }
    AreaByStyle area;
    std::vector<quire::tesselate::trapezoid> trapezoids;
    std::vector<std::string> strips;
};

struct MeshAreas : quire::tesselate_new::mesh_accepter
{
    void on_begin_triangles(int s, int count) override
    {
        style = s;
        announced += count;
    }
    void on_triangles(const float* c, int vertexCount) override
    {
        for (int i = 0; i + 2 < vertexCount; i += 3)
        {
            const quire_test::Triangle t = {quire::point{c[2 * i], c[2 * i + 1]},
                                            quire::point{c[2 * i + 2], c[2 * i + 3]},
                                            quire::point{c[2 * i + 4], c[2 * i + 5]}};
            area[style] += std::fabs(quire_test::SignedArea(t));
            ++received;
        }
    }
    void on_end_triangles() override { ++lists; }
    void on_line_strip(int s, const quire::point*, int count) override
    {
        strips.push_back(std::to_string(s) + ":" + std::to_string(count));
    }
    void on_shape_end() override { ++shapeEnds; }
    int style = -1;
    int announced = 0;
    int received = 0;
    int lists = 0;
    int shapeEnds = 0;
    AreaByStyle area;
    std::vector<std::string> strips;
};

/// The GLU path's area per fill style, over every group of styles.
AreaByStyle GluAreas(const quire::shape_character_def& shape, float tolerance)
{
    const quire::mesh_set set(&shape, tolerance);
    AreaByStyle area;
    for (const quire::mesh_set::layer& layer : set.get_layers())
    {
        for (std::size_t style = 0; style < layer.m_meshes.size(); ++style)
        {
            if (layer.m_meshes[style])
            {
                area[static_cast<int>(style)] +=
                    quire_test::TotalArea(quire_test::MeshTriangles(*layer.m_meshes[style]));
            }
        }
    }
    return area;
}

/// Every style's area of b is within a thousandth of a's (plus a square twip).
void ExpectSameAreas(const AreaByStyle& a, const AreaByStyle& b, const char* what)
{
    for (const auto& [style, area] : a)
    {
        const auto found = b.find(style);
        const double other = found == b.end() ? 0.0 : found->second;
        EXPECT_NEAR(other, area, area * 1e-3 + 1.0) << what << ", fill style " << style;
    }
    for (const auto& [style, area] : b)
    {
        EXPECT_TRUE(a.count(style) > 0 || area < 1.0) << what << " fills style " << style;
    }
}

TEST(ShapeTesselators, CoverTheAreaOfTheGluPathOnMovieShapes)
{
    const std::vector<std::string> files = {
        std::string(QUIRE_FIXTURE_DIR) + "/shapes_movie.swf",
        std::string(QUIRE_FIXTURE_DIR) + "/rendering_movie.swf",
        std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf",
        std::string(QUIRE_FIXTURE_DIR) + "/masks_movie.swf",
        std::string(QUIRE_BUNDLE_DIR) + "/data/flash/badge.swf",
    };
    int shapes = 0;
    for (const std::string& file : files)
    {
        const auto movie = quire_test::LoadMovieBytes(quire_test::ReadFileBytes(file));
        for (int id = 0; id < 1024; ++id)
        {
            auto* shape = dynamic_cast<quire::shape_character_def*>(movie->get_character_def(id));
            if (shape == nullptr || dynamic_cast<quire::morph2_character_def*>(shape) != nullptr)
            {
                continue;
            }
            SCOPED_TRACE(file + ", shape " + std::to_string(id));
            ++shapes;
            const float tolerance = 2.0f;
            const AreaByStyle glu = GluAreas(*shape, tolerance);
            MeshAreas ears;
            quire::tesselate_new::tesselate_shape(*shape, tolerance, &ears);
            ExpectSameAreas(glu, ears.area, "ear clip");
            EXPECT_EQ(ears.announced, ears.received);
            TrapezoidAreas trapezoids;
            quire::tesselate::tesselate_shape(*shape, tolerance, &trapezoids);
            ExpectSameAreas(glu, trapezoids.area, "trapezoids");
            EXPECT_EQ(ears.strips, trapezoids.strips);
        }
    }
    EXPECT_GE(shapes, 20);
}

/// A shape whose paths the test writes.
class WrittenShape : public quire::shape_character_def
{
public:
    /// A path from the first point through the others (1-based styles, 0 none).
    void Add(int fill0, int fill1, int line, const std::vector<quire::point>& points)
    {
        quire::path p(points[0].m_x, points[0].m_y, fill0, fill1, line);
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            p.m_edges.emplace_back(points[i].m_x, points[i].m_y, points[i].m_x, points[i].m_y);
        }
        m_paths.push_back(p);
    }
};

TEST(ShapeTesselators, SweepsRectanglesCancelsTwinEdgesAndUntwistsCrossings)
{
    // An upright rectangle, fill 1 on the left of its downward right edge: one trapezoid.
    WrittenShape rectangle;
    rectangle.Add(1, 0, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    TrapezoidAreas one;
    quire::tesselate::tesselate_shape(rectangle, 1.0f, &one);
    ASSERT_EQ(one.trapezoids.size(), 1u);
    const quire::tesselate::trapezoid& t = one.trapezoids[0];
    EXPECT_EQ(t.left_top_x, t.left_bottom_x);
    EXPECT_EQ(t.right_top_x, t.right_bottom_x);
    EXPECT_EQ(t.right_top_x - t.left_top_x, 100.0f);
    EXPECT_EQ(t.bottom_y - t.top_y, 50.0f);

    // The same rectangle with a twin pair on its left edge (the same edge with its sides
    // exchanged): the twins cancel, and the rectangle's area is unchanged.
    WrittenShape twins;
    twins.Add(1, 0, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    twins.Add(0, 1, 0, {{0, 0}, {0, 50}});
    twins.Add(1, 0, 0, {{0, 0}, {0, 50}});
    TrapezoidAreas cancelled;
    quire::tesselate::tesselate_shape(twins, 1.0f, &cancelled);
    EXPECT_NEAR(cancelled.area[0], 5000.0, 1e-3);

    // A bow tie: its two slanted edges cross halfway down a slab; the slab's trapezoid is
    // untwisted (not split at the crossing).
    WrittenShape bowTie;
    bowTie.Add(1, 0, 0, {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {0, 0}});
    TrapezoidAreas tie;
    quire::tesselate::tesselate_shape(bowTie, 1.0f, &tie);
    for (const quire::tesselate::trapezoid& piece : tie.trapezoids)
    {
        EXPECT_LE(piece.left_top_x, piece.right_top_x);
        EXPECT_LE(piece.left_bottom_x, piece.right_bottom_x);
    }
    EXPECT_EQ(tie.trapezoids.size(), 1u);
}

TEST(ShapeTesselators, EarClipJoinsOpenPartsAndFillsBothSidesOfAnEdge)
{
    // Two halves of a square with fill 1, meeting end to end, and a line-only edge.
    WrittenShape halves;
    halves.Add(1, 0, 0, {{0, 0}, {100, 0}, {100, 100}});
    halves.Add(1, 0, 0, {{100, 100}, {0, 100}, {0, 0}});
    halves.Add(0, 0, 1, {{0, 0}, {50, 50}});
    MeshAreas joined;
    quire::tesselate_new::tesselate_shape(halves, 1.0f, &joined);
    EXPECT_NEAR(joined.area[0], 10000.0, 1e-3);
    EXPECT_EQ(joined.lists, 1);
    EXPECT_EQ(joined.strips, std::vector<std::string>{"0:2"});
    EXPECT_EQ(joined.shapeEnds, 1);

    // A square split down the middle by an edge with fill 1 on one side and fill 2 on the other:
    // one ring per fill.
    WrittenShape split;
    split.Add(1, 0, 0, {{50, 0}, {0, 0}, {0, 100}, {50, 100}});
    split.Add(0, 2, 0, {{50, 0}, {100, 0}, {100, 100}, {50, 100}});
    split.Add(2, 1, 0, {{50, 0}, {50, 100}});
    MeshAreas sides;
    quire::tesselate_new::tesselate_shape(split, 1.0f, &sides);
    EXPECT_EQ(sides.lists, 2);
    EXPECT_NEAR(sides.area[0], 5000.0, 1e-3);
    EXPECT_NEAR(sides.area[1], 5000.0, 1e-3);
}

}  // namespace
