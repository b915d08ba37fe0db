#include "ferrix/core/processBuffer.h"
#include "ferrix/initSteps.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ferrix::core::vector3df;
using ferrix::video::SColor;

/// A null driver that keeps what each draw hands over: primitive type, index list, positions,
/// colours and the world transform at the time of the draw.
class CapturingDriver : public ferrix::video::CNullDriver
{
public:
    CapturingDriver() : CNullDriver(nullptr, {320, 480}) {}

    struct Draw
    {
        ferrix::core::u16 primitiveType;
        ferrix::core::u32 count;
        std::vector<ferrix::core::u16> indices;
        std::vector<vector3df> positions;
        std::vector<ferrix::core::u32> colors;
        bool worldIdentity;
    };

    bool drawImpl(const boost::intrusive_ptr<const ferrix::video::CVertexStreams>& streams,
                  const ferrix::video::CPrimitiveStream& primitives,
                  ferrix::video::CDriverBinding**) override
    {
        Draw draw{primitives.PrimitiveType,
                  primitives.Count,
                  {},
                  {},
                  {},
                  getTransform(ferrix::video::ETS_WORLD).getDefinitelyIdentityMatrix()};
        if (primitives.IndexBuffer)
        {
            ferrix::video::CPrimitiveStream::SMapBuffer<const ferrix::core::u16> indices(
                primitives, ferrix::video::EBRMA_READ);
            draw.indices.assign(indices.get(), indices.get() + primitives.Count);
        }
        using Stream = ferrix::video::SVertexStream;
        const Stream* position = streams->getStream(ferrix::video::EVA_POSITION);
        const Stream* color = streams->getStream(ferrix::video::EVA_COLOR0);
        Stream::SMapBuffer<const ferrix::core::f32> positions(*position, ferrix::video::EBRMA_READ);
        Stream::SMapBuffer<const ferrix::core::u32> colors(*color, ferrix::video::EBRMA_READ);
        for (ferrix::core::u32 i = primitives.VertexStart; i < primitives.VertexEnd; ++i)
        {
            const ferrix::core::f32* p = positions.at(i);
            draw.positions.push_back(vector3df(p[0], p[1], p[2]));
            draw.colors.push_back(*colors.at(i));
        }
        draws.push_back(draw);
        return true;
    }

    std::vector<Draw> draws;
};

class ImmediateDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override { ferrix::init(); }
    void TearDown() override
    {
        m_driver.reset();
        ferrix::exit();
    }

    boost::intrusive_ptr<CapturingDriver> m_driver{new CapturingDriver(), false};
};

TEST_F(ImmediateDrawingTest, BoxDrawsTwelveEdgesOverItsCorners)
{
    m_driver->draw3DBox(ferrix::core::aabbox3df(1, 2, 3, 4, 5, 6), SColor(7u));
    ASSERT_EQ(m_driver->draws.size(), 1u);
    const CapturingDriver::Draw& draw = m_driver->draws[0];
    EXPECT_EQ(draw.primitiveType, ferrix::video::EPT_LINES);
    EXPECT_EQ(draw.indices, (std::vector<ferrix::core::u16>{5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6,
                                                            6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4}));
    ASSERT_EQ(draw.positions.size(), 8u);
    EXPECT_EQ(draw.positions[0], vector3df(1, 2, 3));
    EXPECT_EQ(draw.positions[1], vector3df(1, 5, 3)) << "bit 0: maximum y";
    EXPECT_EQ(draw.positions[2], vector3df(1, 2, 6)) << "bit 1: maximum z";
    EXPECT_EQ(draw.positions[4], vector3df(4, 2, 3)) << "bit 2: maximum x";
    EXPECT_EQ(draw.positions[7], vector3df(4, 5, 6));
    EXPECT_EQ(draw.colors, std::vector<ferrix::core::u32>(8, 7u));
}

TEST_F(ImmediateDrawingTest, LinesAndTriangles)
{
    m_driver->draw3DTriangle(
        ferrix::core::triangle3df(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0)),
        SColor(9u));
    m_driver->draw3DLine(vector3df(1, 2, 3), vector3df(4, 5, 6), SColor(3u));
    const ferrix::core::position2d<ferrix::core::s32> points[3] = {{1, 2}, {3, 4}, {5, 6}};
    const ferrix::core::u16 indices[4] = {0, 2, 2, 1};
    const SColor colors[3] = {SColor(1u), SColor(2u), SColor(3u)};
    m_driver->draw2DLines(points, indices, colors, 3, 2);
    m_driver->draw2DLine({7, 8}, {9, 10}, SColor(5u));

    ASSERT_EQ(m_driver->draws.size(), 4u);
    EXPECT_EQ(m_driver->draws[0].indices, (std::vector<ferrix::core::u16>{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(m_driver->draws[0].positions.size(), 3u);

    const CapturingDriver::Draw& line = m_driver->draws[1];
    EXPECT_EQ(line.primitiveType, ferrix::video::EPT_LINES);
    EXPECT_TRUE(line.indices.empty()) << "a single line is unindexed";
    EXPECT_EQ(line.positions, (std::vector<vector3df>{vector3df(1, 2, 3), vector3df(4, 5, 6)}));
    EXPECT_EQ(line.colors, (std::vector<ferrix::core::u32>{3u, 3u}));

    EXPECT_EQ(m_driver->draws[2].indices, (std::vector<ferrix::core::u16>{0, 2, 2, 1}));
    EXPECT_EQ(m_driver->draws[2].positions[2], vector3df(5, 6, 0));
    EXPECT_EQ(m_driver->draws[2].colors, (std::vector<ferrix::core::u32>{1u, 2u, 3u}));
    EXPECT_EQ(m_driver->draws[3].positions[1], vector3df(9, 10, 0));
}

TEST_F(ImmediateDrawingTest, FullScreenQuadDrawsUntransformedAndRestores)
{
    ferrix::core::matrix4 world;
    world[12] = 5.0f;
    m_driver->setTransform(ferrix::video::ETS_WORLD, world);
    const SColor colors[4] = {SColor(1u), SColor(2u), SColor(3u), SColor(4u)};
    m_driver->drawFullScreenQuad(colors);
    ASSERT_EQ(m_driver->draws.size(), 1u);
    const CapturingDriver::Draw& quad = m_driver->draws[0];
    EXPECT_EQ(quad.primitiveType, ferrix::video::EPT_TRIANGLE_STRIP);
    EXPECT_EQ(quad.count, 4u);
    EXPECT_TRUE(quad.worldIdentity);
    EXPECT_EQ(quad.positions, (std::vector<vector3df>{vector3df(-1, -1, 0), vector3df(-1, 1, 0),
                                                      vector3df(1, -1, 0), vector3df(1, 1, 0)}));
    EXPECT_EQ(quad.colors, (std::vector<ferrix::core::u32>{1u, 2u, 3u, 4u}));
    EXPECT_EQ(m_driver->getTransform(ferrix::video::ETS_WORLD)[12], 5.0f);
}

}  // namespace
