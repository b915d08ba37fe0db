// The keyboard and mouse of the local hero in the sample crypt: with both mouse-mode keys held,
// a left click on a skeleton picks it as the hero's target, and on the bare floor sends the hero
// along a path to the floor under the pointer, even beside another player's hero; without a mode,
// or off the floor, the click does nothing. Events enter through the application's event manager as
// the shell raises them.
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2EmuController.h"
#include "Game/Controllers/v2MixedController.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/LevelGame.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneCollisionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace
{

class v2EmuController_dungeonTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
        Frame();
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        ASSERT_NE(dynamic_cast<v2MixedController*>(m_hero->GetController()), nullptr);
    }
    void Key(std::uint32_t code, bool pressed)
    {
        App().m_eventManager->Raise(EvKeyboard(0, code, pressed, false, false));
    }
    void Click(const Point2D<float>& at)
    {
        const auto x = static_cast<std::uint16_t>(at.x);
        const auto y = static_cast<std::uint16_t>(at.y);
        App().m_eventManager->Raise(EvMouseButton(EvMouseButton::LEFT, true, x, y));
        App().m_eventManager->Raise(EvMouseButton(EvMouseButton::LEFT, false, x, y));
    }
    void ClickWithBothModes(const Point2D<float>& at)
    {
        Key(v2EmuController::KEY_WARP_MODE, true);
        Key(v2EmuController::KEY_LOOK_MODE, true);
        Click(at);
        Key(v2EmuController::KEY_WARP_MODE, false);
        Key(v2EmuController::KEY_LOOK_MODE, false);
    }
    /// The screen pixel of a world point.
    Point2D<float> ScreenOf(const Point3D<float>& world) const
    {
        const ferrix::core::position2di pixel =
            App()
                .m_device->getSceneManager()
                ->getSceneCollisionManager()
                ->getScreenCoordinatesFrom3DPosition(world.toVector(), nullptr);
        return Point2D<float>(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
    }
    /// A screen point over the navigation floor away from the hero, and that floor.
    bool FloorPoint(Point2D<float>& at, Point3D<float>& floor) const
    {
        for (float y = 40.0f; y < 640.0f; y += 40.0f)
        {
            for (float x = 40.0f; x < 960.0f; x += 40.0f)
            {
                at = Point2D<float>(x, y);
                if (Singleton<PFWorld>::s_inst.TranslateScreenToWorld(at, floor) &&
                    std::hypot(floor.x - m_hero->GetPosition().x,
                               floor.y - m_hero->GetPosition().y) > 100.0f)
                {
                    return true;
                }
            }
        }
        return false;
    }

    /// The hero, which stood at start, was sent off along its path toward floor.
    void ExpectSentToward(const Point3D<float>& start, const Point3D<float>& floor) const
    {
        const Point3D<float> sent = m_hero->GetDestination() - start;
        const Point3D<float> toFloor = floor - start;
        const float length = std::hypot(sent.x, sent.y);
        ASSERT_GT(length, 20.0f) << "the hero was sent off";
        EXPECT_GT(
            (sent.x * toFloor.x + sent.y * toFloor.y) / (length * std::hypot(toFloor.x, toFloor.y)),
            0.9f)
            << "along its path toward the floor under the pointer";
    }

    Character* m_hero = nullptr;
};

TEST_F(v2EmuController_dungeonTest, AClickWithBothMouseModesWalksTheHeroToTheFloorUnderIt)
{
    Point2D<float> at;
    Point3D<float> floor;
    ASSERT_TRUE(FloorPoint(at, floor));
    const Point3D<float> start = m_hero->GetPosition();

    Click(at);
    Frame();
    EXPECT_LT(
        std::hypot(m_hero->GetDestination().x - start.x, m_hero->GetDestination().y - start.y),
        1.0f)
        << "without a mode a click drives nothing";

    ClickWithBothModes(at);
    EXPECT_EQ(m_hero->AI_GetTarget(), nullptr) << "no one stands there";
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
    }
    ExpectSentToward(start, floor);
}

TEST_F(v2EmuController_dungeonTest, AClickWithBothMouseModesBesideAnAllysHeroWalksTheHeroThere)
{
    Point2D<float> at;
    Point3D<float> floor;
    ASSERT_TRUE(FloorPoint(at, floor));
    // Another player's hero a step beside the floor under the pointer, well within the reach
    // of a tap on a character.
    Character* ally = Character::CreatePlayer(0, 0, 0, "PlayerCharacter_1", true, false);
    ASSERT_NE(ally, nullptr);
    ASSERT_TRUE(ally->IsPlayer());
    ally->SetPosition(floor + Point3D<float>(60.0f, 0.0f, 0.0f), true);
    Frame();
    const Point3D<float> start = m_hero->GetPosition();

    ClickWithBothModes(at);
    EXPECT_EQ(m_hero->AI_GetTarget(), nullptr) << "the ally is not picked";
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
    }
    ExpectSentToward(start, floor);
}

TEST_F(v2EmuController_dungeonTest, AClickWithBothMouseModesOnASkeletonPicksItAsTheHerosTarget)
{
    Character* skeleton = nullptr;
    for (Character* c : ObjectManager::GetInstance()->GetCharacters())
    {
        if (std::string_view(c->GetName()) == "skeleton_01")
        {
            skeleton = c;
        }
    }
    ASSERT_NE(skeleton, nullptr);
    // Bring it onto the floor in view, and point at its shins.
    Point2D<float> at;
    Point3D<float> floor;
    ASSERT_TRUE(FloorPoint(at, floor));
    skeleton->SetPosition(floor, true);
    Frame();
    const Point2D<float> shins = ScreenOf(skeleton->GetPosition() + Point3D<float>(0, 0, 40.0f));
    ASSERT_EQ(m_hero->AI_GetTarget(), nullptr);

    Click(shins);
    Frame();
    EXPECT_EQ(m_hero->AI_GetTarget(), nullptr) << "without a mode a click picks nothing";

    ClickWithBothModes(shins);
    EXPECT_EQ(m_hero->AI_GetTarget(), skeleton);
    Frame();
    EXPECT_EQ(m_hero->AI_GetTarget(), skeleton) << "and the hero keeps it";
}

}  // namespace
