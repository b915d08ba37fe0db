// The zoom handler's answers to touch events raised on the application's event manager: which
// two fingers pinch, what a move without a press does, and which events it consumes.
#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class ZoomHandlerEventsTest : public ShellFixture
{
protected:
    ZoomHandlerEventsTest() : ShellFixture(1000000) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        m_handler = App().m_zoomHandler;
        ASSERT_NE(m_handler, nullptr);
        m_camera.m_mapCamera = true;
        m_handler->setCamera(&m_camera);
        ASSERT_GT(m_handler->GetScale(), 0.0f);
    }
    void TearDown() override
    {
        m_handler->setCamera(nullptr);
        m_handler->ResetFingerMap();
        ShellFixture::TearDown();
    }
    bool Press(long id, short a, short b, bool pressed = true)
    {
        const EvTouchScreenPress event({a, b}, id, pressed);
        return m_handler->onEvent(&event, nullptr);
    }
    bool Move(long id, short a, short b)
    {
        const EvTouchScreenMove event({a, b}, id);
        return m_handler->onEvent(&event, nullptr);
    }

    CameraLevel m_camera;
    ZoomHandler* m_handler = nullptr;
};

TEST_F(ZoomHandlerEventsTest, TheTwoLowestFingersPinchAndOnlyMultiTouchIsConsumed)
{
    const float scale = m_handler->GetScale();
    EXPECT_FALSE(Press(5, 100, 100)) << "one finger is not consumed";
    EXPECT_TRUE(Press(7, 100, 200));
    // Spreading from 100 to 150 apart zooms by 50 x scale.
    EXPECT_TRUE(Move(7, 100, 250));
    EXPECT_FLOAT_EQ(m_camera.m_zoom, 50 * scale);
    // A third finger of a higher id leaves the pair; a lower one takes its place.
    EXPECT_TRUE(Press(9, 300, 300));
    EXPECT_TRUE(Move(9, 400, 400));
    EXPECT_FLOAT_EQ(m_camera.m_zoom, 50 * scale);
    EXPECT_TRUE(Press(2, 100, 150));
    EXPECT_TRUE(Move(2, 100, 130));
    EXPECT_FLOAT_EQ(m_camera.m_zoom, 50 * scale - 20 * scale) << "fingers 2 and 5 now, closer";
    EXPECT_TRUE(Press(2, 100, 130, false));
    EXPECT_TRUE(Press(9, 400, 400, false));
    EXPECT_FALSE(Press(7, 100, 250, false)) << "one finger left";
    EXPECT_EQ(m_handler->GetFingerCount(), 1u);
    m_handler->ResetFingerMap();
    EXPECT_EQ(m_handler->GetFingerCount(), 0u);
}

TEST_F(ZoomHandlerEventsTest, AMoveWithoutAPressStartsItsFingerWhereItIs)
{
    // The first move of an unknown finger records it without moving the map.
    EXPECT_FALSE(Move(3, 200, 100));
    EXPECT_EQ(m_camera.m_mapOffset, Point3D<float>(0, 0, 0));
    EXPECT_FALSE(Move(3, 202, 100));
    EXPECT_EQ(m_camera.m_mapOffset, Point3D<float>(0, 100, 0)) << "2 units along the first axis";
    EXPECT_FALSE(Move(3, 202, 99));
    EXPECT_EQ(m_camera.m_mapOffset, Point3D<float>(50, 100, 0));
    // Outside map mode nothing changes and nothing is consumed.
    m_camera.m_mapCamera = false;
    EXPECT_FALSE(Press(4, 10, 10));
    EXPECT_FALSE(Move(3, 300, 300));
    EXPECT_EQ(m_camera.m_mapOffset, Point3D<float>(50, 100, 0));
    EXPECT_EQ(m_handler->GetFingerCount(), 1u);
}

}  // namespace
