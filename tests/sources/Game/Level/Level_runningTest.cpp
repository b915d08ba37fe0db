// The running sample hub on a real OpenGL ES 2.0 context: the level camera made from the
// bundle's camera scene follows the local hero with damping, so that the hero comes to the
// middle of the screen; with two local heroes the co-op limits hold them on one screen. The
// benchmark measures whole level frames with 50 characters.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Random.h"
#include "support/HostingPlayers.h"
#include "support/LevelGame.h"
#include "support/ScopedAnimTable.h"

#include "Netlink/COnline.h"
#include "ferrix/scene/ICameraSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{

class LevelRunningTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("hub_village.mlx"));
        // The camera is under test: the hub's intro cut scene is skipped, as the menus skip it.
        ScriptManager::s_inst.SkipScript(-2, false);
        m_level = GSLevel::s_level;
        m_camera = m_level->m_camera.get();
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_camera, nullptr);
        ASSERT_NE(m_hero, nullptr);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame();
        }
    }
    Point3D<float> Pivot() const { return Point3D<float>(m_camera->GetPivot()->getPosition()); }
    static Point2D<float> OnScreen(const Point3D<float>& world)
    {
        Point2D<float> screen;
        CameraBase::GetScreenCoord(world, screen);
        return screen;
    }

    Level* m_level = nullptr;
    CameraLevel* m_camera = nullptr;
    Character* m_hero = nullptr;
};

TEST_F(LevelRunningTest, TheLevelCameraFollowsTheHeroWithDampingAndCentresIt)
{
    // The camera of the hub's configuration, from the bundle's camera scene.
    EXPECT_EQ(m_camera->GetFileName(), "data/3D/camera/CameraTests.bdae");
    EXPECT_EQ(m_camera->GetNodeName(), "PlayerCamera_Default");
    EXPECT_EQ(m_camera->GetAnimSetRow(),
              Arrays::GetMemberIDByString<Arrays::CamAnimSetTable>("Level"));
    ASSERT_NE(m_camera->GetCameraNode(), nullptr);
    EXPECT_NEAR(m_camera->GetDefaultDistance(), std::sqrt(900.0f * 900 + 1100.0f * 1100), 0.5f);
    EXPECT_EQ(m_camera->GetTarget(), m_hero);
    EXPECT_EQ(CameraBase::s_activeCamera, m_camera);

    // Settled over the hero at the spawn point, the hero is the middle of the screen.
    Frames(120);
    const Point2D<float> atSpawn = OnScreen(m_hero->GetPosition());
    std::printf("hero at (%.0f, %.0f) projects to (%.4f, %.4f)\n", m_hero->GetPosition().x,
                m_hero->GetPosition().y, atSpawn.x, atSpawn.y);
    EXPECT_NEAR(atSpawn.x, 0.0f, 0.02f);
    EXPECT_NEAR(atSpawn.y, 0.0f, 0.02f);
    // The sound listener of the level's row stands on the ground under the middle of the screen,
    // where the hero is.
    ferrix::core::vector3df listener;
    ASSERT_TRUE(ZellSoundManager::GetInstance()->GetListenerPos(listener));
    EXPECT_LT((Point3D<float>(listener) - m_hero->GetPosition()).length(), 2.0f)
        << listener.x << ", " << listener.y << ", " << listener.z;
    const float aspect = m_camera->GetCameraNode()->getAspectRatio();
    EXPECT_FLOAT_EQ(aspect, 1.5f) << "the window's shape, 960 x 640";

    // The hero walks into the hall: the pivot follows with damping, one step a frame.
    const Point3D<float> from = Pivot();
    const Point3D<float> hall(0.0f, 400.0f, m_hero->GetPosition().z);
    m_hero->SetPosition(hall, true);
    const Point3D<float> velocity = m_camera->m_dampingVelocity;
    Frame();
    const Point3D<float> expected =
        from + (velocity + m_hero->GetCameraAnchorPosition() - from) *
                   (m_camera->m_dampingFactor * static_cast<float>(App().GetDt()) * 0.001f);
    EXPECT_NEAR(Pivot().y, expected.y, 0.5f) << "from " << from.y;
    EXPECT_GT(Pivot().y, from.y);
    EXPECT_LT(Pivot().y, hall.y - 300.0f) << "damped, not at once";
    float last = Pivot().y;
    for (int frame = 0; frame < 200; ++frame)
    {
        Frame();
        if (frame % 20 == 0)
        {
            std::printf("frame %3d: pivot y %.1f\n", frame, Pivot().y);
        }
        last = Pivot().y;
    }
    EXPECT_NEAR(last, m_hero->GetCameraAnchorPosition().y, 1.0f);
    const Point2D<float> inHall = OnScreen(m_hero->GetPosition());
    EXPECT_NEAR(inHall.x, 0.0f, 0.02f);
    EXPECT_NEAR(inHall.y, 0.0f, 0.02f);
}

TEST_F(LevelRunningTest, ZoomAndZoomLimitAreClampedAndMoveTheCamera)
{
    const float distance = m_camera->GetDefaultDistance();
    // The idle animation the level started with has ended.
    Frames(40);
    ASSERT_FALSE(m_camera->IsPlaying());
    struct Case
    {
        float zoom, limit;
        float zoomAfter, effective;
    };
    // The sample design settings limit a level camera's zoom to -0.5 .. 0.5.
    for (const Case& c : {Case{5.0f, 1.0f, 0.5f, 0.5f}, Case{-3.0f, 1.0f, -0.5f, -0.5f},
                          Case{0.2f, 0.1f, 0.2f, 0.1f}, Case{0.3f, -2.0f, 0.3f, -0.5f}})
    {
        m_camera->m_zoom = c.zoom;
        m_camera->m_zoomLimit = c.limit;
        Frame();
        EXPECT_FLOAT_EQ(m_camera->m_zoom, c.zoomAfter) << c.zoom;
        EXPECT_FLOAT_EQ(m_camera->GetEffectiveZoom(), c.effective) << c.zoom;
        EXPECT_NEAR(m_camera->GetCameraNode()->getPosition().z, -(c.effective * distance), 0.01f);
    }
    // A locked zoom keeps the effective zoom; a camera animation resets zoom and limit and
    // eases the zoom back to the animation's framing.
    m_camera->m_zoomLocked = true;
    m_camera->m_zoom = -0.4f;
    Frame();
    EXPECT_FLOAT_EQ(m_camera->GetEffectiveZoom(), -0.5f);
    m_camera->m_zoomLocked = false;
    m_camera->PlayAnim(m_camera->GetCritAnim(), 0, false);
    ASSERT_TRUE(m_camera->IsPlaying());
    EXPECT_EQ(m_camera->m_zoom, 0.0f);
    EXPECT_EQ(m_camera->m_zoomLimit, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(m_camera->GetEffectiveZoom(), -0.375f);
    Frames(40);
    EXPECT_FALSE(m_camera->IsPlaying()) << "the clip's end was reported";
    EXPECT_FLOAT_EQ(m_camera->GetEffectiveZoom(), 0.0f);
}

TEST_F(LevelRunningTest, TwoLocalHeroesAreHeldOnOneScreenByTheCoopLimits)
{
    const Structs::DesignSettings& settings = Arrays::DesignSettingsTable::members[0];
    auto* second = static_cast<Character*>(
        static_cast<GameObject*>(App().m_objectManager->GetObjectByName("merchant", -1, false)));
    ASSERT_NE(second, nullptr);
    const Point3D<float> spawn = m_hero->GetPosition();
    // One player: no limit and no auto zoom.
    second->SetPosition(spawn + Point3D<float>(0, 2000, 0), true);
    Frames(2);
    EXPECT_TRUE(m_level->CanMoveTowards(spawn, {0, -1, 0}));
    const float singleLimit = m_camera->m_zoomLimit;
    m_level->UpdateCameraZoom();
    EXPECT_EQ(m_camera->m_zoomLimit, singleLimit);

    AddLocalPlayer(*App().m_playerManager, second);
    // Two heroes side by side near the middle: the margin is wide, the limit opens (and is
    // clamped to the zoom maximum by the camera).
    second->SetPosition(spawn + Point3D<float>(60, 0, 0), true);
    Frames(3);
    const auto margin = [&]
    {
        float m = 3.4e38f;
        for (const Character* c :
             {static_cast<const Character*>(m_hero), static_cast<const Character*>(second)})
        {
            const Point2D<float> s = OnScreen(c->GetPosition());
            m = std::min({m, settings.CoopCamLimits_Sides - std::fabs(s.x),
                          settings.CoopCamLimits_Top - s.y, s.y + settings.CoopCamLimits_Bottom});
        }
        return m;
    };
    float before = m_camera->m_zoomLimit;
    float wide = margin();
    m_level->UpdateCameraZoom();
    EXPECT_NEAR(m_camera->m_zoomLimit,
                before + std::fabs(settings.AutoZoomRefPoint - wide) * settings.AutoZoomStep,
                1e-5f);
    EXPECT_TRUE(m_level->CanMoveTowards(spawn, {0, -1, 0}));

    // The second hero far up the corridor, past the top of the co-op box: the limit narrows,
    // a move away from the camera's pivot is refused, one towards it allowed.
    second->SetPosition(spawn + Point3D<float>(0, 1200, 0), true);
    Frame();
    ASSERT_GT(OnScreen(second->GetPosition()).y, settings.CoopCamLimits_Top);
    before = m_camera->m_zoomLimit;
    const float narrow = margin();
    m_level->UpdateCameraZoom();
    EXPECT_NEAR(m_camera->m_zoomLimit,
                before - std::fabs(settings.AutoZoomRefPoint - narrow) * settings.AutoZoomStep,
                1e-5f);
    const Point3D<float> pivot(m_camera->GetPivot()->getAbsolutePosition());
    // The camera follows the first hero; the second, far from the pivot, may only come back.
    const Point3D<float> secondAt = second->GetPosition();
    EXPECT_FALSE(m_level->CanMoveTowards(secondAt, secondAt - pivot));
    EXPECT_FALSE(m_level->CanMoveTowards(secondAt, {1, 0, 0})) << "a right angle is away";
    EXPECT_TRUE(m_level->CanMoveTowards(secondAt, pivot - secondAt));
    EXPECT_TRUE(m_level->CanMoveTowards(secondAt, {0, 0, 0})) << "no direction";
    // Over frames the auto zoom pulls the camera back, down to the zoom minimum.
    Frames(30);
    EXPECT_FLOAT_EQ(m_camera->m_zoomLimit, settings.ZoomMinLimit);
    EXPECT_FLOAT_EQ(m_camera->GetEffectiveZoom(), settings.ZoomMinLimit);
    // A dead hero at the edge does not hold the others.
    second->m_isDead = true;
    EXPECT_TRUE(m_level->CanMoveTowards(secondAt, secondAt - pivot));
    second->m_isDead = false;

    // The second player's HUD panel open: the view slides right by half the screen, so that
    // the free left half is centred on the followed hero.
    second->SetPosition(spawn + Point3D<float>(60, 0, 0), true);
    m_camera->EnableDamping(false);
    m_level->m_hudOpen[1] = true;
    Frames(10);
    EXPECT_NEAR(OnScreen(m_hero->GetCameraAnchorPosition()).x, -0.5f, 0.02f);
    m_level->m_hudOpen[1] = false;
    Frames(2);
    EXPECT_NEAR(OnScreen(m_hero->GetCameraAnchorPosition()).x, 0.0f, 0.02f);
    App().m_playerManager->RemoveAllPlayers();
    AddLocalPlayer(*App().m_playerManager, m_hero);
}

TEST_F(LevelRunningTest, OnlineAnotherHeroFarAwayHoldsNeitherTheCameraNorTheHero)
{
    auto* second = static_cast<Character*>(
        static_cast<GameObject*>(App().m_objectManager->GetObjectByName("merchant", -1, false)));
    ASSERT_NE(second, nullptr);
    AddLocalPlayer(*App().m_playerManager, second);
    // The second hero far up the corridor, past the top of the co-op box.
    second->SetPosition(m_hero->GetPosition() + Point3D<float>(0, 1200, 0), true);
    Frame();
    const Point3D<float> secondAt = second->GetPosition();
    const Point3D<float> away =
        secondAt - Point3D<float>(m_camera->GetPivot()->getAbsolutePosition());
    for (const bool online : {false, true})
    {
        SCOPED_TRACE(online ? "online" : "offline");
        GetOnline()->m_isOnlineGame = online;
        const float before = m_camera->m_zoomLimit;
        m_level->UpdateCameraZoom();
        const bool moves = m_level->CanMoveTowards(secondAt, away);
        const float after = m_camera->m_zoomLimit;
        GetOnline()->m_isOnlineGame = false;
        EXPECT_EQ(moves, online) << "a move away from the camera's focus";
        EXPECT_EQ(after == before, online) << "the co-op zoom";
    }
    App().m_playerManager->RemoveAllPlayers();
    AddLocalPlayer(*App().m_playerManager, m_hero);
}

TEST_F(LevelRunningTest, AnAnimationStepShakesTheLevelCameraWithItsOwnOrARandomShake)
{
    // The square's goblin stands aside, out of the hero's sight: its walk would play the
    // stand-in templates below as well.
    Character* goblin = nullptr;
    for (Character* c : App().m_objectManager->GetCharacters())
    {
        goblin = c != m_hero && !c->IsPlayer() && c->AI_IsEnemy(m_hero) ? c : goblin;
    }
    ASSERT_NE(goblin, nullptr);
    goblin->AI_SetTarget(nullptr, false);
    goblin->GetController()->Cmd_Stop();
    goblin->SetPosition(Point3D<float>(-550.0f, 700.0f, 0.0f), true);
    Frames(40);
    ASSERT_FALSE(m_camera->IsPlaying()) << "the level's idle animation has ended";
    const std::int32_t shake = m_camera->GetShakeAnim();
    ASSERT_NE(m_camera->ClipOf(shake), -1);
    const ScopedAnimTable table({{0, 0, {{0}}},
                                 {0, 0, {{0, 0, 1.0f, -1, -1, false, shake}}},
                                 {0, 0, {{0, 0, 1.0f, -1, -1, false, -1, {shake, shake}}}}});
    struct Case
    {
        std::int32_t templateId;
        bool shakes;
        std::uint32_t draws;
    };
    for (const Case& c : {Case{0, false, 0}, Case{1, true, 0}, Case{2, true, 1}})
    {
        m_camera->m_zoom = 0.3f;
        const std::uint32_t drawn = Random::s_debugRandomCounters[0];
        m_hero->ANIM_Set(c.templateId);
        EXPECT_EQ(m_camera->IsPlaying(), c.shakes) << "template " << c.templateId;
        EXPECT_EQ(Random::s_debugRandomCounters[0] - drawn, c.draws) << "template " << c.templateId;
        EXPECT_FLOAT_EQ(m_camera->m_zoom, 0.3f) << "a shake keeps the player's zoom";
        Frames(40);
        ASSERT_FALSE(m_camera->IsPlaying());
    }

    // A critical hit shakes the camera when a player lands it, not when a monster does.
    ASSERT_NE(m_camera->ClipOf(m_camera->GetCritAnim()), -1);
    for (const bool byHero : {false, true})
    {
        Character::AttackResult critical;
        critical.damage = 256;
        critical.results = Character::RESULT_CRITICAL;
        Character::F_ApplyResult(critical, byHero ? m_hero : goblin, byHero ? goblin : m_hero,
                                 false);
        EXPECT_EQ(m_camera->IsPlaying(), byHero) << (byHero ? "the hero's" : "a monster's");
        Frames(40);
    }
}

TEST_F(LevelRunningTest, BenchmarkWholeLevelFramesWithFiftyCharacters)
{
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    ObjectManager* objects = App().m_objectManager;
    const std::size_t before = objects->GetCharacters().size();
    for (std::size_t i = before; i < 50; ++i)
    {
        const std::string name = "bench_goblin_" + std::to_string(i);
        ObjectBase* goblin = objects->Spawn("Character", name.c_str(), true, false).GetObject();
        ASSERT_NE(goblin, nullptr);
        goblin->SetProperty("charpropsname", "Goblin");
        goblin->InitPost();
        goblin->setUpdating(true);
        static_cast<GameObject*>(goblin)->SetPosition(
            Point3D<float>(static_cast<float>(i % 7) * 60.0f - 180.0f,
                           static_cast<float>(i / 7) * 60.0f, 0.0f),
            true);
    }
    Frames(5);
    ASSERT_EQ(objects->GetCharacters().size(), 50u);
    constexpr int FRAMES = 100;
    double cpuMs = 0.0;
    double wallMs = 0.0;
    for (int i = 0; i < FRAMES; ++i)
    {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        wallMs += Frame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        cpuMs += static_cast<double>(end.tv_sec - start.tv_sec) * 1000.0 +
                 static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
    }
    std::printf(
        "whole level frame (update + draw), dungeon with 50 characters: %.2f ms CPU of "
        "the game thread, %.2f ms wall, per frame over %d frames\n",
        cpuMs / FRAMES, wallMs / FRAMES, FRAMES);
    EXPECT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);
}

}  // namespace
