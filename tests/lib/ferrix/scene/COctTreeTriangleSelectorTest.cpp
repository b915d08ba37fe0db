#include "ferrix/scene/ITriangleSelector.h"
#include "scene/TriangleMeshSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::line3df;
using ferrix::core::s32;
using ferrix::core::triangle3df;
using ferrix::core::vector3df;
using ferrix::scene::createOctTreeTriangleSelector;
using ferrix::scene::createTriangleSelector;
using ferrix::scene::ITriangleSelector;
using testing_support::CapturingLogger;
using testing_support::makeGridMesh;
using testing_support::makeMesh;
using testing_support::makeTriangleMesh;
using testing_support::RecordingDriver;

struct DriverDeleter
{
    void operator()(RecordingDriver* driver) const { driver->drop(); }
};

bool lessTriangle(const triangle3df& a, const triangle3df& b)
{
    const float ka[9] = {a.pointA.x, a.pointA.y, a.pointA.z, a.pointB.x, a.pointB.y,
                         a.pointB.z, a.pointC.x, a.pointC.y, a.pointC.z};
    const float kb[9] = {b.pointA.x, b.pointA.y, b.pointA.z, b.pointB.x, b.pointB.y,
                         b.pointB.z, b.pointC.x, b.pointC.y, b.pointC.z};
    return std::lexicographical_compare(ka, ka + 9, kb, kb + 9);
}

/// The query's output as a sorted list, so outputs compare as sets.
template <class Query>
std::vector<triangle3df> sortedOutput(const ITriangleSelector& selector, const Query& query)
{
    std::vector<triangle3df> out(static_cast<std::size_t>(selector.getTriangleCount()));
    s32 count = -1;
    selector.getTriangles(out.data(), static_cast<s32>(out.size()), count, query, nullptr);
    out.resize(static_cast<std::size_t>(count));
    std::sort(out.begin(), out.end(), lessTriangle);
    return out;
}

class COctTreeTriangleSelectorTest : public ::testing::Test
{
protected:
    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, DriverDeleter> driver{new RecordingDriver(log, nullptr)};
};

TEST_F(COctTreeTriangleSelectorTest, AnswersAsTheFlatSelectorOnAGrid)
{
    const auto grid = makeGridMesh(driver.get(), 32);
    const auto flat = createTriangleSelector(grid, nullptr, false);
    const auto octree = createOctTreeTriangleSelector(grid, nullptr, 15, false);
    ASSERT_EQ(octree->getTriangleCount(), 2048);
    // A sweep of boxes of several sizes and of segments across, along and into the grid.
    for (int i = 0; i < 40; ++i)
    {
        const float a = static_cast<float>((i * 37) % 33);
        const float b = static_cast<float>((i * 11) % 33);
        const float size = 0.5f + static_cast<float>(i % 7) * 1.75f;
        const aabbox3df box(a - size, -0.2f, b - size, a + size, 0.3f + size * 0.1f, b + size);
        EXPECT_EQ(sortedOutput(*octree, box), sortedOutput(*flat, box)) << "box " << i;
        const line3df lines[] = {{a, 5.0f, b, b, -5.0f, a},
                                 {-1.0f, 0.5f, a + 0.3f, 34.0f, 0.4f, b + 0.1f},
                                 {a + 0.25f, 3.0f, b + 0.5f, a + 0.25f, -1.0f, b + 0.5f}};
        for (const line3df& line : lines)
        {
            const auto expected = sortedOutput(*flat, line);
            EXPECT_EQ(sortedOutput(*octree, line), expected) << "line " << i;
        }
    }
    const auto hits = sortedOutput(*octree, line3df(0.5f, 3.0f, 0.3f, 0.5f, -3.0f, 0.3f));
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(COctTreeTriangleSelectorTest, AnswersAsTheFlatSelectorInASolidLattice)
{
    // One tilted triangle spanning each cell of a 4 x 4 x 4 lattice: every octant of every
    // level holds triangles, and every node's faces lie on lattice planes.
    std::vector<triangle3df> triangles;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            for (int k = 0; k < 4; ++k)
            {
                const vector3df o(static_cast<float>(i), static_cast<float>(j),
                                  static_cast<float>(k));
                triangles.emplace_back(o, o + vector3df(1, 1, 0), o + vector3df(0, 1, 1));
            }
        }
    }
    const auto mesh = makeTriangleMesh(driver.get(), triangles);
    const auto flat = createTriangleSelector(mesh, nullptr, false);
    const auto octree = createOctTreeTriangleSelector(mesh, nullptr, 2, false);
    for (int i = 0; i < 24; ++i)
    {
        const float a = static_cast<float>(i % 5);
        const float b = static_cast<float>((i * 3) % 5);
        const float c = static_cast<float>((i * 7) % 4);
        const aabbox3df box(a - 0.5f, b - 0.25f, c, a + 0.5f + c * 0.25f, b + 1.0f, c + 1.5f);
        EXPECT_EQ(sortedOutput(*octree, box), sortedOutput(*flat, box)) << "box " << i;
    }
    // Segments lying in lattice planes cross the top edges of the cells below them, which
    // lie on the faces of the nodes holding those cells; segments across every cell.
    std::size_t hits = 0;
    for (int p = 0; p <= 4; ++p)
    {
        const float plane = static_cast<float>(p);
        const line3df lines[] = {{-1.0f, plane, 1.3f, 5.0f, plane, 1.3f},
                                 {2.6f, plane, -1.0f, 2.6f, plane, 5.0f},
                                 {-1.0f, -1.0f, plane + 0.3f, 5.0f, 5.0f, plane + 0.3f},
                                 {plane, -1.0f, 2.5f, plane, 5.0f, 2.5f}};
        for (const line3df& line : lines)
        {
            const auto expected = sortedOutput(*flat, line);
            hits += expected.size();
            EXPECT_EQ(sortedOutput(*octree, line), expected)
                << "line " << line.start.x << " " << line.start.y << " " << line.start.z;
        }
    }
    EXPECT_GT(hits, 20u);

    // A flat floor makes a node without height: a segment crossing it meets both its faces at
    // the same point.
    const auto floor = createOctTreeTriangleSelector(
        makeTriangleMesh(driver.get(), {triangle3df({0, 0, 0}, {0, 0, 4}, {4, 0, 0})}), nullptr, 8,
        false);
    EXPECT_EQ(sortedOutput(*floor, line3df(1, 1, 1, 1, -1, 1)).size(), 1u);
}

TEST_F(COctTreeTriangleSelectorTest, SplitsOnlyWhatItMustAndLogsTheBuild)
{
    const auto grid = makeGridMesh(driver.get(), 4);
    {
        CapturingLogger logger;
        (void)createOctTreeTriangleSelector(grid, nullptr, 32, false);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_NE(logger.lines[0].text.find("(1 nodes, 32 polys)"), std::string::npos)
            << logger.lines[0].text;
        EXPECT_EQ(logger.lines[0].level, ferrix::ELL_INFORMATION);
    }
    {
        // Nothing to build: no tree, no line, empty answers.
        CapturingLogger logger;
        const auto empty = createOctTreeTriangleSelector(makeMesh({}), nullptr, 1, false);
        EXPECT_TRUE(logger.lines.empty());
        triangle3df out[1];
        s32 count = -1;
        empty->getTriangles(out, 1, count, aabbox3df(-9, -9, -9, 9, 9, 9), nullptr);
        EXPECT_EQ(count, 0);
        count = -1;
        empty->getTriangles(out, 1, count, line3df(0, -9, 0, 0, 9, 0), nullptr);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(COctTreeTriangleSelectorTest, CrossingTrianglesStayInTheRootAndFullOutputStops)
{
    // Eight small triangles, one per octant, and a large one across the centre. The walk
    // writes the root's own triangles first, so the crossing one comes out first.
    std::vector<triangle3df> triangles;
    for (int c = 0; c < 8; ++c)
    {
        const vector3df o((c & 4) ? 8.0f : 0.0f, (c & 1) ? 8.0f : 0.0f, (c & 2) ? 8.0f : 0.0f);
        triangles.emplace_back(o, o + vector3df(1, 0, 0), o + vector3df(0, 1, 0));
    }
    const triangle3df crossing({1, 1, 1}, {8, 1, 1}, {1, 8, 8});
    triangles.push_back(crossing);
    const auto octree =
        createOctTreeTriangleSelector(makeTriangleMesh(driver.get(), triangles), nullptr, 1, false);
    triangle3df out[9];
    s32 count = -1;
    const aabbox3df everything(-1, -1, -1, 10, 10, 10);
    octree->getTriangles(out, 9, count, everything, nullptr);
    ASSERT_EQ(count, 9);
    EXPECT_EQ(out[0], crossing);
    EXPECT_EQ(out[1], triangles[0]);
    octree->getTriangles(out, 3, count, everything, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[2], triangles[1]);
}

}  // namespace
