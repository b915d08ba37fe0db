// The level camera's following, transitions, damping, zoom clamps, map offset and shake rule,
// and how a direction on the screen is turned onto the ground the way the camera looks,
// on engine camera nodes without a drawing device; the design settings are the sample bundle's
// (read again for each test), with the zoom limits of each case written into them.
#include "Game/Cameras/CameraLevel.h"

#include "Core/EventManager/InputEvents.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Objects/Characters/Character.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include "ferrix/scene/CCameraSceneNode.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

/// A level camera on two bare engine nodes: the pivot and the camera below it.
class NodeCamera : public CameraLevel
{
public:
    NodeCamera()
    {
        m_pivot = boost::intrusive_ptr<ferrix::scene::ISceneNode>(
            new ferrix::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, -1}, false), false);
        m_camera = boost::intrusive_ptr<ferrix::scene::ICameraSceneNode>(
            new ferrix::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 1, 0}, false), false);
        m_pivot->addChild(m_camera.get());
    }
    Point3D<float> At() const { return Point3D<float>(m_pivot->getPosition()); }
};

class CameraLevelTest : public ObjectWorld
{
protected:
    CameraLevelTest()
    {
        Singleton<Application>::s_inst.m_dt = FRAME_MS;
        m_camera.SetActive();
    }
    ~CameraLevelTest() override { Singleton<Application>::s_inst.m_dt = 0; }
    GameObject* Thing(const char* name, const Point3D<float>& at)
    {
        auto* thing = Make<GameObject>("Decor", name);
        thing->SetPosition(at, true);
        return thing;
    }
    static void Dt(std::uint32_t ms) { Singleton<Application>::s_inst.m_dt = ms; }

    static constexpr std::uint32_t FRAME_MS = 33;
    const SampleArrays m_arrays;
    NodeCamera m_camera;
};

TEST_F(CameraLevelTest, ATargetIsJumpedToThenGlidedToAndFollowedWithDamping)
{
    GameObject* a = Thing("a", {100, 0, 0});
    GameObject* b = Thing("b", {1100, 0, 0});
    m_camera.SetTarget(a, 0);
    m_camera.m_dampingVelocity = {50, 50, 0};
    m_camera.Update();
    EXPECT_EQ(m_camera.At(), Point3D<float>(100, 0, 0)) << "exactly on the anchor, undamped";

    // A 1000 ms transition with 400 ms left stands 60% of the way.
    m_camera.SetTarget(b, 1000);
    Dt(600);
    m_camera.Update();
    EXPECT_EQ(m_camera.At(), Point3D<float>(700, 0, 0));
    Dt(400);
    m_camera.Update();
    EXPECT_EQ(m_camera.At(), Point3D<float>(1100, 0, 0));
    // The time left is exactly 0, not yet negative: one more frame on the anchor.
    Dt(FRAME_MS);
    m_camera.Update();

    // From then on damping follows: velocity (v + anchor - pivot) x 0.7, a frame's share of it.
    m_camera.EnableDamping(true);
    b->SetPosition({1100, 100, 0}, true);
    m_camera.Update();
    EXPECT_NEAR(m_camera.At().y, 100 * 0.7f * 0.033f, 1e-4f);
    const float v = m_camera.m_dampingVelocity.y;
    m_camera.Update();
    EXPECT_NEAR(m_camera.At().y, 100 * 0.7f * 0.033f + (v + 100 - 2.31f) * 0.7f * 0.033f, 1e-3f);
    // Without damping the pivot sits on the anchor.
    m_camera.EnableDamping(false);
    m_camera.Update();
    EXPECT_EQ(m_camera.At(), Point3D<float>(1100, 100, 0));
    // A target marked for deletion is let go after the frame.
    b->Delete();
    m_camera.Update();
    EXPECT_EQ(m_camera.GetTarget(), nullptr);
}

TEST_F(CameraLevelTest, ZoomAndLimitAreClampedToTheLevelOrMapLimitsTheMaximumLast)
{
    m_camera.SetTarget(Thing("a", {0, 0, 0}), 0);
    m_camera.Update();
    Structs::DesignSettings& settings = Arrays::DesignSettingsTable::members[0];
    struct Case
    {
        float lo, hi, mapLo, mapHi;
        bool map;
        float zoom, limit;
        float zoomAfter, limitAfter, effective;
    };
    for (const Case& c :
         {Case{-1, 2, 0, 0, false, 5, 1.0f, 2, 1.0f, 1.0f},
          Case{-1, 2, 0, 0, false, -4, 1.0f, -1, 1.0f, -1}, Case{2, 1, 0, 0, false, 0, 0, 1, 1, 1},
          Case{-1, 2, 3, 6, true, 1, 1.0f, 3, 3, 3}, Case{-1, 2, 3, 6, true, 5, 9, 5, 6, 5}})
    {
        settings.ZoomMinLimit = c.lo;
        settings.ZoomMaxLimit = c.hi;
        settings.MiniMapZoomMinLimit = c.mapLo;
        settings.MiniMapZoomMaxLimit = c.mapHi;
        m_camera.m_mapCamera = c.map;
        m_camera.m_zoom = c.zoom;
        m_camera.m_zoomLimit = c.limit;
        m_camera.Update();
        EXPECT_FLOAT_EQ(m_camera.m_zoom, c.zoomAfter) << c.zoom << " in " << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ(m_camera.m_zoomLimit, c.limitAfter) << c.zoom;
        EXPECT_FLOAT_EQ(m_camera.GetEffectiveZoom(), c.effective) << c.zoom;
    }
}

TEST_F(CameraLevelTest, AMapCamerasOffsetIsTurnedByFortyFiveDegrees)
{
    m_camera.SetTarget(Thing("a", {10, 20, 0}), 0);
    m_camera.Update();
    m_camera.EnableDamping(false);
    m_camera.m_mapOffset = {100, 0, 0};
    m_camera.Update();
    EXPECT_EQ(m_camera.At(), Point3D<float>(10, 20, 0) + Point3D<float>(100, 0, 0))
        << "a level camera adds it as it is";
    m_camera.m_mapCamera = true;
    m_camera.Update();
    EXPECT_NEAR(m_camera.At().x, 10 + 70.71f, 0.01f);
    EXPECT_NEAR(m_camera.At().y, 20 + 70.71f, 0.01f);
    // An inactive camera does not move.
    CameraOverview other;
    other.SetActive();
    m_camera.m_mapOffset = {0, 0, 0};
    m_camera.Update();
    EXPECT_NEAR(m_camera.At().x, 80.71f, 0.01f);
}

TEST_F(CameraLevelTest, AScreenDirectionIsTurnedOntoTheGroundTheWayTheCameraLooks)
{
    // The pivot turned about the world's z: where the camera then looks along the ground, and
    // the ground's directions of the screen's up and right (a quarter turn clockwise from up).
    struct Case
    {
        float yawRad;
        Point3D<float> look, up, right;
    };
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const Case cases[] = {
        {0.0f, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}},
        {quarter, {1, 0, 0}, {1, 0, 0}, {0, -1, 0}},
        {-quarter, {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {2.0f * quarter, {0, -1, 0}, {0, -1, 0}, {-1, 0, 0}},
    };
    const auto near = [](const Point3D<float>& a, const Point3D<float>& b)
    { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && a.z == b.z; };
    for (const Case& c : cases)
    {
        m_camera.GetPivot()->setRotation(ferrix::core::quaternion(0.0f, 0.0f, c.yawRad));
        m_camera.UpdateView();
        const Point3D<float> look = m_camera.GetCameraLookAtVec();
        ASSERT_TRUE(near(Point3D<float>(look.x, look.y, 0.0f), c.look))
            << "yaw " << c.yawRad << ": looks along " << look.x << " " << look.y;
        const Point3D<float> up = CameraBase::TurnToView({0, 1, 0});
        const Point3D<float> right = CameraBase::TurnToView({1, 0, 0});
        EXPECT_TRUE(near(up, c.up)) << "yaw " << c.yawRad << ": up " << up.x << " " << up.y;
        EXPECT_TRUE(near(right, c.right))
            << "yaw " << c.yawRad << ": right " << right.x << " " << right.y;
    }
    // Height is kept as it is given.
    EXPECT_EQ(CameraBase::TurnToView({0, 0, 5}).z, 5.0f);
}

TEST_F(CameraLevelTest, OnlyTheOneLocalPlayerOrANonPlayerShakesTheCamera)
{
    const auto make = [&](const char* name, const char* row)
    {
        auto* character = Make<Character>("Character", name);
        character->SetProperty("charpropsname", row);
        character->InitPost();
        return character;
    };
    Character* monster = make("goblin", "Goblin");
    Character* hero = make("hero", "KnightPlayerBase");
    Character* other = make("other", "MagePlayerBase");
    ASSERT_TRUE(hero->IsPlayer());
    ASSERT_FALSE(monster->IsPlayer());
    m_players.GetLocalPlayer(0, false).m_character = hero;
    EXPECT_TRUE(m_camera.CanPlayShakeAnim(monster));
    EXPECT_TRUE(m_camera.CanPlayShakeAnim(hero));
    EXPECT_FALSE(m_camera.CanPlayShakeAnim(other)) << "a player of another device";
    m_players.AddPlayer(other);
    EXPECT_FALSE(m_camera.CanPlayShakeAnim(hero)) << "two players on one device";
    EXPECT_TRUE(m_camera.CanPlayShakeAnim(monster));
    m_players.GetLocalPlayer(0, false).m_character = nullptr;
    m_players.RemoveAllPlayers();
    m_players.AddPlayer(nullptr);
}

TEST_F(CameraLevelTest, TheOverviewCameraPansOnItsKeysAndStopsOnX)
{
    CameraOverview overview;
    struct Step
    {
        std::uint32_t key;
        bool pressed;
        bool consumed;
        float panX, panY, height;
    };
    for (const Step& s : {Step{65, true, true, -100, 0, 0}, Step{87, true, true, -100, 100, 0},
                          Step{69, true, true, -100, 100, 100}, Step{69, false, true, -100, 100, 0},
                          Step{81, true, true, -100, 100, -100},
                          Step{66, true, false, -100, 100, -100}, Step{88, true, true, 0, 0, 0}})
    {
        const EvKeyboard key(0, s.key, s.pressed, false, false);
        EXPECT_EQ(overview.onEvent(&key, nullptr), s.consumed) << s.key;
        EXPECT_EQ(overview.m_panX, s.panX) << s.key;
        EXPECT_EQ(overview.m_panY, s.panY) << s.key;
        EXPECT_EQ(overview.m_heightSpeed, s.height) << s.key;
    }
}

}  // namespace
