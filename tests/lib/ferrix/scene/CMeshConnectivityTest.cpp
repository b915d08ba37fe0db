#include "scene/CMeshConnectivity.h"

#include "scene/TriangleMeshSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using ferrix::core::u16;
using ferrix::core::u32;
using ferrix::core::vector3df;
using ferrix::scene::CMeshConnectivity;
using testing_support::RecordingDriver;

struct ConnectivityDriverDeleter
{
    void operator()(RecordingDriver* driver) const { driver->drop(); }
};

struct SEdgeRow
{
    u16 low;
    u16 high;
    u16 faces;
    u32 first;
    u32 second;
};

class CMeshConnectivityTest : public ::testing::Test
{
protected:
    /// A float triangle list over seven vertices; vertex 4 sits where vertex 0 does.
    boost::intrusive_ptr<ferrix::scene::CMeshBuffer> bufferOf(const std::vector<u16>& indices)
    {
        const std::vector<vector3df> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                  {0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
        return testing_support::makeFloatBuffer(driver.get(), positions, indices);
    }

    static void expectEdges(const CMeshConnectivity& connectivity,
                            const std::vector<SEdgeRow>& expected)
    {
        ASSERT_EQ(connectivity.getEdges().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            const CMeshConnectivity::SEdge& edge = connectivity.getEdges()[i];
            EXPECT_EQ(edge.Low, expected[i].low);
            EXPECT_EQ(edge.High, expected[i].high);
            ASSERT_EQ(edge.FaceCount, expected[i].faces);
            EXPECT_EQ(edge.Faces[0], expected[i].first);
            if (edge.FaceCount == 2)
            {
                EXPECT_EQ(edge.Faces[1], expected[i].second);
            }
        }
    }

    RecordingDriver::CallLog log;
    std::unique_ptr<RecordingDriver, ConnectivityDriverDeleter> driver{
        new RecordingDriver(log, nullptr)};
};

TEST_F(CMeshConnectivityTest, EdgesInTheOrderMetWithTheirTriangles)
{
    CMeshConnectivity one(bufferOf({0, 1, 2}));
    ASSERT_TRUE(one.creatEdgeList(false));
    expectEdges(one, {{0, 1, 1, 0, 0}, {1, 2, 1, 0, 0}, {0, 2, 1, 0, 0}});

    CMeshConnectivity pair(bufferOf({0, 1, 2, 2, 1, 3}));
    ASSERT_TRUE(pair.creatEdgeList(false));
    EXPECT_EQ(pair.getTriangleCount(), 2u);
    expectEdges(
        pair,
        {{0, 1, 1, 0, 0}, {1, 2, 2, 0, 1}, {0, 2, 1, 0, 0}, {1, 3, 1, 1, 0}, {2, 3, 1, 1, 0}});

    // A third triangle on edge (1, 2) is reported and left out.
    testing_support::CapturingLogger logger;
    CMeshConnectivity fan(bufferOf({0, 1, 2, 2, 1, 3, 1, 2, 5}));
    ASSERT_TRUE(fan.creatEdgeList(false));
    EXPECT_EQ(fan.getEdges()[1].FaceCount, 2u);
    EXPECT_EQ(fan.getEdges()[1].Faces[1], 1u);
    EXPECT_EQ(logger.lines.size(), 1u);
}

TEST_F(CMeshConnectivityTest, WeldingJoinsVerticesOfOnePosition)
{
    const std::vector<u16> indices = {0, 1, 2, 4, 5, 6};
    CMeshConnectivity plain(bufferOf(indices));
    ASSERT_TRUE(plain.creatEdgeList(false));
    EXPECT_EQ(plain.getTriangleIndices(), indices);
    CMeshConnectivity welded(bufferOf(indices));
    ASSERT_TRUE(welded.creatEdgeList(true));
    EXPECT_EQ(welded.getTriangleIndices(), (std::vector<u16>{0, 1, 2, 0, 5, 6}));
    EXPECT_EQ(welded.getEdges()[3].Low, 0u);
    EXPECT_EQ(welded.getEdges()[3].High, 5u);
}

TEST_F(CMeshConnectivityTest, RefusesWhatItCannotReadSafely)
{
    testing_support::CapturingLogger logger;
    // An index past the seven positions cannot be welded.
    CMeshConnectivity outside(bufferOf({0, 1, 9}));
    EXPECT_FALSE(outside.creatEdgeList(true));
    EXPECT_TRUE(outside.getEdges().empty());
    // Without indices there are no shared vertices to find.
    CMeshConnectivity unindexed(bufferOf({}));
    EXPECT_FALSE(unindexed.creatEdgeList(false));
    EXPECT_EQ(logger.lines.size(), 2u);
}

}  // namespace
