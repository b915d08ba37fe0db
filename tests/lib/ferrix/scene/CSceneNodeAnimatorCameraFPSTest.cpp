#include "scene/CSceneNodeAnimatorCameraFPS.h"

#include "ferrix/scene/CCameraSceneNode.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ferrix::SEvent;
using ferrix::SKeyMap;
using ferrix::core::vector3df;
using ferrix::scene::CCameraSceneNode;
using ferrix::scene::CSceneNodeAnimatorCameraFPS;

constexpr float DEG = 3.14159265f / 180.0f;

SEvent mouseMovedTo(int x, int y)
{
    SEvent event{};
    event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = ferrix::EMIE_MOUSE_MOVED;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    return event;
}

SEvent key(unsigned code, bool down)
{
    SEvent event{};
    event.EventType = ferrix::EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = code;
    event.KeyInput.PressedDown = down;
    return event;
}

/// A camera at the origin looking at lookat.
boost::intrusive_ptr<CCameraSceneNode> makeCamera(const vector3df& lookat)
{
    return ferrix::adopt(new CCameraSceneNode(-1, vector3df(0, 0, 0), lookat, false));
}

/// The pitch below the horizon, in degrees, at which camera looks.
float pitchOf(const CCameraSceneNode& camera)
{
    const vector3df view = camera.getTarget() - camera.getPosition();
    return std::asin(-view.y / view.getLength()) / DEG;
}

TEST(CSceneNodeAnimatorCameraFPSTest, CursorTurnsThePitchWithinTheLimit)
{
    // Without a cursor control, mouse pixels map onto 640 x 480: each 480 pixels below the
    // centre turn the pitch by the rotate speed (100 degrees) downwards.
    struct SCase
    {
        int y;
        float pitch;
    };
    // 100 -> 88 (down to the limit); 200 -> 272 (up to the limit); 300 stays (60 up).
    const SCase cases[] = {
        {240 + 480, 88.0f}, {240 + 960, -88.0f}, {240 + 1440, -60.0f}, {240 + 240, 50.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.y);
        const auto camera = makeCamera({0, 0, 100});
        const auto animator = ferrix::adopt(
            new CSceneNodeAnimatorCameraFPS(nullptr, 100.0f, 500.0f, 0.0f, nullptr, 0, false));
        EXPECT_TRUE(animator->onEvent(mouseMovedTo(320, c.y)));
        animator->animateNode(camera.get(), 50);
        EXPECT_NEAR(pitchOf(*camera), c.pitch, 0.01f);
        EXPECT_EQ(camera->getPosition(), vector3df(0, 0, 0));
    }

    // Other nodes are left alone.
    const auto node = ferrix::adopt(new testing_support::TestNode(-1, {1, 2, 3}));
    const auto animator = ferrix::adopt(
        new CSceneNodeAnimatorCameraFPS(nullptr, 100.0f, 500.0f, 0.0f, nullptr, 0, false));
    animator->animateNode(node.get(), 50);
    animator->animateNode(node.get(), 150);
    EXPECT_EQ(node->getPosition(), vector3df(1, 2, 3));
}

TEST(CSceneNodeAnimatorCameraFPSTest, PitchStopsAtTheLimitAcrossTheWholeBand)
{
    // At 360 degrees per 480 pixels each pixel below the centre turns 0.75 degrees down, in
    // steps that never land on 88, 176 or 272 exactly. Turning down by d: up to 88 it is
    // taken; past it the pitch stops at 88 until d passes 176, which is nearer the upper
    // limit (272, looking 88 up); from 272 on it is looking up by 360 - d.
    for (int pixels = -100; pixels < 480; ++pixels)
    {
        const float turn = 0.75f * static_cast<float>(pixels);
        float expected = turn;
        if (turn > 88.0f && turn < 272.0f)
        {
            expected = turn < 176.0f ? 88.0f : -88.0f;
        }
        else if (turn >= 272.0f)
        {
            expected = turn - 360.0f;
        }
        SCOPED_TRACE(turn);
        const auto camera = makeCamera({0, 0, 100});
        const auto animator = ferrix::adopt(
            new CSceneNodeAnimatorCameraFPS(nullptr, 360.0f, 500.0f, 0.0f, nullptr, 0, false));
        ASSERT_TRUE(animator->onEvent(mouseMovedTo(320, 240 + pixels)));
        animator->animateNode(camera.get(), 50);
        ASSERT_NEAR(pitchOf(*camera), expected, 0.01f);
    }
}

TEST(CSceneNodeAnimatorCameraFPSTest, KeysMoveAtTheirSpeedAndHorizontalMovesKeepTheHeight)
{
    struct SCase
    {
        const char* name;
        bool horizontal;
        float constructorSpeed;
        float setSpeed;
        vector3df expected;
    };
    // Looking 45 degrees down along +Z, forward held for 100 ms.
    const float diagonal = 100.0f * 0.001f * std::sqrt(0.5f);
    const SCase cases[] = {
        {"free, 1 unit per second", false, 1.0f, -1.0f, {0, -diagonal, diagonal}},
        {"horizontal", true, 1.0f, -1.0f, {0, 0, 0.1f}},
        {"set to 1 unit per ms", true, 1.0f, 1.0f, {0, 0, 100.0f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto camera = makeCamera({0, -100, 100});
        const auto animator = ferrix::adopt(new CSceneNodeAnimatorCameraFPS(
            nullptr, 100.0f, c.constructorSpeed, 0.0f, nullptr, 0, c.horizontal));
        if (c.setSpeed > 0.0f)
        {
            animator->setMoveSpeed(c.setSpeed);
        }
        EXPECT_TRUE(animator->onEvent(mouseMovedTo(320, 240)));
        EXPECT_TRUE(animator->onEvent(key(0x26, true)));
        animator->animateNode(camera.get(), 1000);
        EXPECT_EQ(camera->getPosition(), vector3df(0, 0, 0));
        animator->animateNode(camera.get(), 1100);
        EXPECT_NEAR(camera->getPosition().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(camera->getPosition().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(camera->getPosition().z, c.expected.z, 1e-3f);
        EXPECT_NEAR(pitchOf(*camera), 45.0f, 0.01f);
    }
}

TEST(CSceneNodeAnimatorCameraFPSTest, KeyMapTakesOnlyKnownActions)
{
    const SKeyMap keys[] = {{7, 'X'}, {0, 'W'}, {4, 'J'}};
    const auto animator = ferrix::adopt(
        new CSceneNodeAnimatorCameraFPS(nullptr, 100.0f, 1000.0f, 0.0f, keys, 3, false));
    EXPECT_FALSE(animator->onEvent(key('X', true)));
    EXPECT_FALSE(animator->onEvent(key(0x26, true)));
    EXPECT_TRUE(animator->onEvent(key('W', true)));
    SEvent wheel = mouseMovedTo(0, 0);
    wheel.MouseInput.Event = ferrix::EMIE_MOUSE_WHEEL;
    EXPECT_FALSE(animator->onEvent(wheel));

    // The clone keeps the key map it was made with and the speed.
    const auto clone = animator->createClone();
    EXPECT_TRUE(clone->onEvent(key('W', true)));
    EXPECT_FALSE(clone->onEvent(key('X', true)));
    const auto camera = makeCamera({0, 0, 100});
    EXPECT_TRUE(clone->onEvent(mouseMovedTo(320, 240)));
    clone->animateNode(camera.get(), 0);
    clone->animateNode(camera.get(), 10);
    EXPECT_NEAR(camera->getPosition().z, 10.0f, 1e-4f);
}

}  // namespace
