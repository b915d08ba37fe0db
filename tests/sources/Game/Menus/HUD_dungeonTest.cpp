// The HUD over the sample dungeon in the running game on a real OpenGL ES 2.0 context, with
// touches injected as the touch screen raises them: the joystick heads and walks the hero, the
// interact button fights the skeleton in reach and its blows rise as combat texts, the bars
// follow the hero, the minimap follows the hero into the rooms it visits, and the level's
// loading ended through the HUD movie's loading screen.
#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/Collada/irrutils.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Menus/FlashAnimManager.h"
#include "Game/Menus/HUDControls.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Module.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Shell/Screenshot.h"
#include "support/HostingPlayers.h"
#include "support/LevelGame.h"
#include "support/MovieVariables.h"

#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "ferrix/video/CImage.h"
#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

class HUDDungeonTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
        // The frame after loading: the loading screen's last frame went back to the game view.
        Frame();
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        m_hud = MenuManager::GetInstance()->GetHUDRoot();
        ASSERT_NE(m_hud, nullptr);
    }
    void SetDPad(int value) { App().m_settings->setOption("DPad", value); }
    Character* Named(const char* name) const
    {
        for (Character* c : ObjectManager::GetInstance()->GetCharacters())
        {
            if (c->GetName() == name)
            {
                return c;
            }
        }
        return nullptr;
    }
    quire::character* Clip(const char* path) { return m_hud->Find(path); }
    /// The screen pixel of a point of the HUD movie (movie pixels).
    Point2D<float> ToScreen(float x, float y) const
    {
        const quire::root* root = m_hud->GetRoot();
        int bx = 0, by = 0, bw = 0, bh = 0;
        root->get_display_bounds(&bx, &by, &bw, &bh);
        return Point2D<float>(bx + x * bw / root->get_movie_width(),
                              by + y * bh / root->get_movie_height());
    }
    /// The screen pixel of a clip's origin moved by (dx, dy) movie pixels.
    Point2D<float> ScreenOf(const char* path, float dx = 0.0f, float dy = 0.0f)
    {
        quire::character* clip = Clip(path);
        EXPECT_NE(clip, nullptr) << path;
        const quire::matrix& world = clip != nullptr ? clip->get_world_matrix() : quire::matrix();
        return ToScreen(world.m_[0][2] / 20.0f + dx, world.m_[1][2] / 20.0f + dy);
    }
    /// A finger as the touch screen raises it: the position comes row first.
    void Press(const Point2D<float>& at, bool pressed)
    {
        App().m_eventManager->Raise(EvTouchScreenPress(Raw(at), 0, pressed));
    }
    void Move(const Point2D<float>& at)
    {
        App().m_eventManager->Raise(EvTouchScreenMove(Raw(at), 0));
    }
    static Point2D<short> Raw(const Point2D<float>& at)
    {
        return Point2D<short>(static_cast<short>(at.y), static_cast<short>(at.x));
    }
    std::string TextOf(const char* path)
    {
        auto* field = quire::cast_to<quire::edit_text_character>(Clip(path));
        return field != nullptr ? field->get_text_value().c_str() : "<no field>";
    }
    bool Visible(const char* path)
    {
        quire::character* clip = Clip(path);
        return clip != nullptr && clip->get_visible();
    }
    int FrameOf(const char* path)
    {
        auto* clip = quire::cast_to<quire::sprite_instance>(Clip(path));
        return clip != nullptr ? clip->get_current_frame() : -100;
    }

    static constexpr const char* STICK = "menu_HUD_0.HUDelements.controls.controls.Joystick.stick";
    static constexpr const char* INTERACT = "menu_HUD_0.HUDelements.controls.controls.btn_interact";
    Character* m_hero = nullptr;
    Folio* m_hud = nullptr;
};

TEST_F(HUDDungeonTest, TheLevelsLoadingEndedThroughTheHUDMoviesLoadingScreen)
{
    const std::string progress = RootVariable(m_hud, "progressLog");
    EXPECT_EQ(progress.substr(0, 2), "0;");
    EXPECT_NE(progress.find("100;"), std::string::npos);
    EXPECT_NE(RootVariable(m_hud, "menuLog").find("DisplayRightHud;"), std::string::npos)
        << "the loading screen's last frame went back to the game view";
    EXPECT_TRUE(App().IsCurrentlyInGameView());
    EXPECT_FALSE(MenuManager::GetInstance()->GetMenuByName("menu_Loading")->IsVisible());
}

TEST_F(HUDDungeonTest, TheJoystickHeadsTheHeroAlongTheSticksVector)
{
    SetDPad(1);
    struct Drag
    {
        const char* name;
        float dx, dy;  // movie pixels from the stick's centre
        float wx, wy;  // the world direction the stick gives: the crypt's camera looks up
                       // the world's y, so screen right is the world's x
        float deflection;
    };
    // The stick's radius is half the width of its background: 40 movie pixels.
    const Drag drags[] = {
        {"right", 30.0f, 0.0f, 1.0f, 0.0f, 0.75f},
        {"up", 0.0f, -30.0f, 0.0f, 1.0f, 0.75f},
        {"left", -30.0f, 0.0f, -1.0f, 0.0f, 0.75f},
        {"corner, beyond the square", 60.0f, 60.0f, 0.70710677f, -0.70710677f, 1.41421356f},
    };
    for (const Drag& drag : drags)
    {
        SCOPED_TRACE(drag.name);
        const Point2D<float> centre = ScreenOf(STICK);
        Press(centre, true);
        Frame();
        Move(ScreenOf(STICK, drag.dx, drag.dy));
        const HUDControls& controls = HUDControls::GetInstance();
        ASSERT_TRUE(controls.IsStickActive());
        EXPECT_NEAR(controls.GetDirection()[0], drag.wx, 2e-3f);
        EXPECT_NEAR(controls.GetDirection()[1], drag.wy, 2e-3f);
        EXPECT_NEAR(controls.GetDeflection(), drag.deflection, 0.03f);
        // The held stick heads the hero every frame along the direction times the deflection
        // (a heading is at most one long).
        for (int frame = 0; frame < 3; ++frame)
        {
            Frame();
        }
        const float scale = std::min(drag.deflection, 1.0f / std::hypot(drag.wx, drag.wy));
        EXPECT_NEAR(m_hero->GetHeading().x, drag.wx * scale, 0.03f);
        EXPECT_NEAR(m_hero->GetHeading().y, drag.wy * scale, 0.03f);
        EXPECT_TRUE(m_hero->SM_IsMoving());
        Press(ScreenOf(STICK), false);
        Frame();
        EXPECT_FALSE(controls.IsStickActive());
        EXPECT_FALSE(m_hero->IsHeadingValid()) << "letting go stops the hero";
        // The stick went back to the centre of its background.
        EXPECT_EQ(Clip(STICK)->get_matrix().m_[0][2], 0.0f);
    }
}

TEST_F(HUDDungeonTest, HoldingTheStickWalksTheHeroTheWayItPoints)
{
    SetDPad(1);
    // In the corridor's east arm (x 100 to 700), with room to walk east on its floor.
    m_hero->SetPosition(Point3D<float>(150.0f, -300.0f, m_hero->GetPosition().z), true);
    Frame();
    const Point3D<float> start = m_hero->GetPosition();
    Press(ScreenOf(STICK), true);
    Frame();
    Move(ScreenOf(STICK, 30.0f, 0.0f));  // "right": the crypt's camera looks up the world's y,
                                         // so screen right is the world's x
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
    }
    Press(ScreenOf(STICK), false);
    Frame();
    const Point3D<float> walked = m_hero->GetPosition() - start;
    const float along = walked.x;
    const float across = walked.y;
    std::printf("two seconds of stick: %.0f along, %.0f across\n", along, across);
    EXPECT_GT(along, 100.0f) << "the hero walked the way the stick points";
    EXPECT_LT(std::fabs(across), along * 0.5f) << "turning towards it on the first steps";
}

TEST_F(HUDDungeonTest, HoldingInteractFightsTheSkeletonInReachAndItsBlowsRiseAsCombatTexts)
{
    Character* skeleton = Named("skeleton_01");
    ASSERT_NE(skeleton, nullptr);
    m_hero->SetPosition(skeleton->GetPosition() + Point3D<float>(90.0f, 0.0f, 0.0f), true);
    const std::int32_t hp = skeleton->PROPS_Get(PROP_HP);
    Press(ScreenOf(INTERACT), true);
    Frame();
    ASSERT_TRUE(HUDControls::GetInstance().IsInteractHeld());
    bool attacked = false;
    bool shownText = false;
    const FlashAnimManager& anims = FlashAnimManager::GetInstance();
    for (int frame = 0; frame < 300 && !(shownText && skeleton->PROPS_Get(PROP_HP) < hp); ++frame)
    {
        Frame();
        attacked = attacked || m_hero->SM_IsAttacking();
        for (int slot = 0; slot < FlashAnimManager::SLOT_COUNT; ++slot)
        {
            const FlashAnimContext& context = anims.GetSlot(slot);
            if ((context.flags & FlashAnimContext::FLAG_ACTIVE) == 0)
            {
                continue;
            }
            quire::character* clip = anims.GetInstanceClip(context.style, context.instance);
            quire::character* field = clip != nullptr ? m_hud->Find("_text", clip) : nullptr;
            ASSERT_NE(field, nullptr);
            // A damage number (or the word of a blocked or dodged blow), shown in the clip's
            // text field.
            EXPECT_NE(context.text[0], '\0');
            shownText = shownText || std::atoi(context.text) > 0;
        }
    }
    EXPECT_TRUE(attacked) << "the held button attacks every frame";
    EXPECT_LT(skeleton->PROPS_Get(PROP_HP), hp) << "the blows land";
    EXPECT_TRUE(shownText) << "a damage number fills a slot";
    EXPECT_EQ(InfoHUDManager::GetInstance().GetShownEnemy(), skeleton)
        << "the enemy bar shows the skeleton fought";
    EXPECT_EQ(TextOf("menu_HUD_0.HUDelements.HealthBars.enemy.enemy_name.text"), "Skeleton")
        << "the name of its text id, not its object name";
    Press(ScreenOf(INTERACT), false);
    Frame();
    EXPECT_FALSE(HUDControls::GetInstance().IsInteractHeld());
}

TEST_F(HUDDungeonTest, TheEnemyBarOfALevelLeftIsGoneInTheNextLevel)
{
    constexpr const char* ENEMY_BAR = "menu_HUD_0.HUDelements.HealthBars.enemy";
    Character* skeleton = Named("skeleton_01");
    ASSERT_NE(skeleton, nullptr);
    m_hero->AI_SetTarget(skeleton, false);
    Frame();
    ASSERT_EQ(InfoHUDManager::GetInstance().GetShownEnemy(), skeleton);
    ASSERT_TRUE(Visible(ENEMY_BAR)) << "the bar of the hero's target";
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    Frame();
    EXPECT_EQ(InfoHUDManager::GetInstance().GetShownEnemy(), nullptr);
    EXPECT_FALSE(Visible(ENEMY_BAR)) << "the crypt's skeleton's bar in the village";
}

TEST_F(HUDDungeonTest, ATouchOnTheViewSendsTheHeroThereButNotOnAButtonOrWithTheDPad)
{
    struct Case
    {
        const char* name;
        int dpad;
        bool onPotion;
        float x, y;  // the touch in screen pixels, when not on the potion
        bool walks;
    };
    // Below the hero, on the floor in front of the stairs.
    const Point2D<float> screen = ToScreen(240.0f, 200.0f);
    const Case cases[] = {
        {"the view below the hero", 0, false, screen.x, screen.y, true},
        {"the potion button", 0, true, 0.0f, 0.0f, false},
        {"the view with the d-pad on", 1, false, screen.x, screen.y, false},
        {"the screen's first column", 0, false, 0.0f, screen.y, false},
    };
    const Point3D<float> start = m_hero->GetPosition();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetDPad(c.dpad);
        m_hero->GetController()->Cmd_Stop();
        m_hero->SetPosition(start, true);
        Frame();
        // Made hidden at the hero's first frame.
        const AnimatedFX* marker = m_hero->GetMoveMarker();
        const Point2D<float> at = c.onPotion
                                      ? ScreenOf("menu_HUD_0.HUDelements.HealthBars.btn_potion")
                                      : Point2D<float>(c.x, c.y);
        Press(at, true);
        for (int frame = 0; frame < 15; ++frame)
        {
            Frame();
        }
        // The hero is sent along its path toward the floor under the finger.
        const Point3D<float> sent = m_hero->GetDestination() - start;
        if (c.walks)
        {
            Point3D<float> floor;
            ASSERT_TRUE(Singleton<PFWorld>::s_inst.TranslateScreenToWorld(at, floor));
            const Point3D<float> toFloor = floor - start;
            const float length = std::hypot(sent.x, sent.y);
            ASSERT_GT(length, 20.0f);
            EXPECT_GT((sent.x * toFloor.x + sent.y * toFloor.y) /
                          (length * std::hypot(toFloor.x, toFloor.y)),
                      0.95f);
            // The move-target marker waits on the floor under the finger.
            ASSERT_NE(marker, nullptr);
            EXPECT_TRUE(marker->IsVisible());
            EXPECT_EQ(marker->GetOwner(), nullptr);
            EXPECT_LT((marker->GetPosition() - floor).length(), 1.0f);
        }
        else
        {
            EXPECT_LT(std::hypot(sent.x, sent.y), 1.0f) << "no move order";
            EXPECT_TRUE(marker == nullptr || !marker->IsVisible());
        }
        Press(at, false);
        Frame();
        EXPECT_EQ(HUDControls::GetInstance().GetMoveTargetX(), -1) << "the finger let go";
        // Once the hero is there the marker goes.
        for (int frame = 0; frame < 200 && m_hero->IsHeadingValid(); ++frame)
        {
            Frame();
        }
        Frame();
        EXPECT_TRUE(marker == nullptr || !marker->IsVisible()) << "the hero arrived";
    }
}

TEST_F(HUDDungeonTest, TheBarsFollowHealthManaAndExperience)
{
    struct Case
    {
        int percent;
        int health, mana, xp;
    };
    const Case cases[] = {{100, 99, 99, 99}, {50, 49, 49, 50}, {1, 0, 0, 1}, {0, 0, 0, 0}};
    const std::int32_t maxHp = m_hero->PROPS_Get(PROP_MAX_HP);
    const std::int32_t maxMp = m_hero->PROPS_Get(PROP_MAX_MP);
    const std::int32_t maxXp = m_hero->PROPS_Get(PROP_MAX_XP);
    ASSERT_GT(maxHp, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.percent);
        // The smallest value that is that percentage of the maximum.
        const auto part = [&c](std::int32_t maximum) {
            return static_cast<std::int32_t>((static_cast<long long>(maximum) * c.percent + 99) /
                                             100);
        };
        m_hero->PROPS_Set(PROP_HP, part(maxHp));
        m_hero->PROPS_Set(PROP_MP, part(maxMp));
        m_hero->PROPS_Set(PROP_XP, part(maxXp));
        InfoHUDManager::GetInstance().FastUpdate();
        EXPECT_EQ(FrameOf("menu_HUD_0.HUDelements.HealthBars.player.bar_hp"), c.health);
        EXPECT_EQ(FrameOf("menu_HUD_0.HUDelements.HealthBars.player.bar_mp"), c.mana);
        EXPECT_EQ(FrameOf("menu_HUD_0.HUDelements.HealthBars.player.bar_xp"), c.xp);
    }
}

TEST_F(HUDDungeonTest, OnlineTheDeathTimerCountsAndTheAlliesBarsFollowTheRemotePlayers)
{
    // Two remote players over the level's skeleton: the first one active with its character,
    // the second still joining (no character). The game is online for the HUD's fast update.
    Character* skeleton = Named("skeleton_01");
    ASSERT_NE(skeleton, nullptr);
    PlayerManager& players = *App().m_playerManager;
    PlayerInfo& ally = AddRemotePlayer(players, skeleton, 2);
    ASSERT_TRUE(ally.memberId.SetValue(2) && ally.playerId.SetValue(1) &&
                ally.localIndex.SetValue(0) && ally.state.SetValue(NETPLAYER_STATE_ACTIVE));
    ASSERT_TRUE(ally.m_name.SetValue("Brann"));
    PlayerInfo& joining = AddRemotePlayer(players, nullptr, 3);
    ASSERT_TRUE(joining.memberId.SetValue(3));
    skeleton->PROPS_Set(PROP_HP, skeleton->PROPS_Get(PROP_MAX_HP) / 2);
    PlayerInfo& local = players.GetLocalPlayer(0, false);
    ASSERT_TRUE(local.m_deathTimer.SetValue(12999));
    GetOnline()->m_isOnlineGame = true;

    const auto allyText = [this](int slot, const char* field)
    {
        char path[96];
        std::snprintf(path, sizeof(path), "menu_HUD_0.HUDelements.HealthBars.Ally%d.%s", slot,
                      field);
        return TextOf(path);
    };
    const auto allyShown = [this](int slot)
    {
        char path[64];
        std::snprintf(path, sizeof(path), "menu_HUD_0.HUDelements.HealthBars.Ally%d", slot);
        return Visible(path);
    };
    struct Case
    {
        int level;         ///< as the peer sent it
        int deathTimerMs;  ///< the ally's
        const char* levelText;
        const char* waitText;
    };
    // A level outside the game's range shows as -1; a waiting ally shows its whole seconds.
    for (const Case& c : {Case{7, -1, "7", ""}, Case{500, 4500, "-1", "4"}})
    {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(ally.m_level.SetValue(c.level));
        ASSERT_TRUE(ally.m_deathTimer.SetValue(c.deathTimerMs));
        InfoHUDManager::GetInstance().FastUpdate();
        EXPECT_EQ(TextOf("DeathTimer.DeathNumberTimeMc.TimerNumber_txt"), "12");
        EXPECT_TRUE(allyShown(0));
        EXPECT_EQ(allyText(0, "ally_name.text"), "Brann");
        EXPECT_EQ(allyText(0, "ally_level.value"), c.levelText);
        EXPECT_EQ(allyText(0, "ally_timer.value"), c.waitText);
        EXPECT_EQ(FrameOf("menu_HUD_0.HUDelements.HealthBars.Ally0.HpBar.bar_hp"),
                  static_cast<int>(skeleton->GetHPPercent() * 100.0f) - 1);
        EXPECT_FALSE(allyShown(1)) << "the joining player holds its place";
        EXPECT_FALSE(allyShown(2));
    }
    // The bar follows the ally across the view: it moves as far as the point over its head.
    const auto overHead = [skeleton]
    {
        ferrix::core::position2d<int> screen;
        const Point3D<float>& at = skeleton->GetPosition();
        GetScreenPosFromWorldPos({at.x, at.y, at.z + 350.0f}, screen);
        return screen;
    };
    const auto headBefore = overHead();
    const Point2D<float> barBefore = ScreenOf("menu_HUD_0.HUDelements.HealthBars.Ally0");
    skeleton->SetPosition(skeleton->GetPosition() + Point3D<float>(100.0f, 0.0f, 0.0f), true);
    InfoHUDManager::GetInstance().FastUpdate();
    const auto headAfter = overHead();
    const Point2D<float> barAfter = ScreenOf("menu_HUD_0.HUDelements.HealthBars.Ally0");
    ASSERT_NE(headAfter.x, headBefore.x);
    EXPECT_NEAR(barAfter.x - barBefore.x, static_cast<float>(headAfter.x - headBefore.x), 2.0f);
    EXPECT_NEAR(barAfter.y - barBefore.y, static_cast<float>(headAfter.y - headBefore.y), 2.0f);

    // A joining player before the ally hides every bar.
    players.RemovePlayer(joining.m_internalID);
    players.RemovePlayer(ally.m_internalID);
    PlayerInfo& first = AddRemotePlayer(players, nullptr, 3);
    PlayerInfo& second = AddRemotePlayer(players, skeleton, 2);
    ASSERT_TRUE(first.memberId.SetValue(3) && second.memberId.SetValue(2) &&
                second.playerId.SetValue(1) && second.localIndex.SetValue(0) &&
                second.state.SetValue(NETPLAYER_STATE_ACTIVE));
    InfoHUDManager::GetInstance().FastUpdate();
    EXPECT_FALSE(allyShown(0));
    GetOnline()->m_isOnlineGame = false;
    players.RemovePlayer(second.m_internalID);
    players.RemovePlayer(first.m_internalID);
    ASSERT_TRUE(local.m_deathTimer.SetValue(-1));
}

TEST_F(HUDDungeonTest, ASkillInUseGreysItsButtonAndItsCoolDownRunsDown)
{
    // The list buttons show the skill slots their "SlotId" names, as the movie sets them first:
    // left to right btn_pre0 slot 0, btn_0 slot 1, btn_post0 slot 2. Only slot 0 holds a skill.
    static constexpr const char* LIST = "menu_HUD_0.HUDelements.controls.controls.list.";
    const auto path = [](const char* button, const char* part)
    { return std::string(LIST) + button + "." + part; };
    const std::int32_t skill = m_hero->m_playerSavegame->SG_GetSkillInSlot(0);
    ASSERT_GE(skill, 0);
    const CharAISkillScript* script = m_hero->AI_GetSkillScript(static_cast<std::uint32_t>(skill));
    ASSERT_NE(script, nullptr);
    InfoHUDManager& hud = InfoHUDManager::GetInstance();
    hud.SlowUpdate();
    EXPECT_FALSE(Visible(path("btn_pre0", "Grey").c_str())) << "a ready skill";
    EXPECT_TRUE(Visible(path("btn_0", "Grey").c_str())) << "an empty slot";
    EXPECT_FALSE(Visible("menu_HUD_0.HUDelements.controls.controls.btn_spell.Grey"))
        << "the fairy's spell is ready";

    ASSERT_TRUE(m_hero->AI_UseSkill(static_cast<unsigned long>(skill)));
    hud.SlowUpdate();
    EXPECT_TRUE(Visible("menu_HUD_0.HUDelements.controls.controls.btn_spell.Grey"))
        << "no spell during a skill";
    for (int frame = 0; frame < 200 && script->GetCooldown() <= 0.0f; ++frame)
    {
        Frame();
    }
    ASSERT_GT(script->GetCooldown(), 0.0f) << "the skill's script starts its cool-down";
    // The movie renumbers its list: btn_pre0 keeps slot 0; a "SlotId" of 3, one past the last
    // slot, on btn_0 reads slot 0 as well, and 2.9 on btn_post0 is cut to slot 2.
    for (const auto& [button, slot] :
         {std::pair{"btn_pre0", 0.0}, {"btn_0", 3.0}, {"btn_post0", 2.9}})
    {
        quire::character* clip = Clip((std::string(LIST) + button).c_str());
        ASSERT_NE(clip, nullptr);
        clip->set_member("SlotId", quire::as_value(slot));
    }
    int last = 101;
    for (int frame = 0; frame < 400 && script->GetCooldown() > 0.0f; ++frame)
    {
        hud.SlowUpdate();
        hud.FastUpdate();
        const int shown = FrameOf(path("btn_0", "CoolDown").c_str());
        EXPECT_EQ(shown, InfoHUDManager::CooldownFrame(script->GetCooldown()));
        EXPECT_LE(shown, last) << "the wait only shrinks";
        last = shown;
        EXPECT_EQ(FrameOf(path("btn_pre0", "CoolDown").c_str()), shown);
        EXPECT_EQ(FrameOf(path("btn_post0", "CoolDown").c_str()), 0);
        if (frame == 0)
        {
            EXPECT_GT(shown, 0);
            EXPECT_TRUE(Visible(path("btn_0", "Grey").c_str())) << "cooling down";
            EXPECT_TRUE(Visible(path("btn_pre0", "Grey").c_str()));
            EXPECT_TRUE(Visible(path("btn_post0", "Grey").c_str())) << "an empty slot";
        }
        Frame();
    }
    EXPECT_LE(script->GetCooldown(), 0.0f) << "the cool-down ends";
    hud.SlowUpdate();
    hud.FastUpdate();
    EXPECT_EQ(FrameOf(path("btn_0", "CoolDown").c_str()), 0);

    // The spell button follows the first fairy's spell the hero casts.
    static constexpr const char* SPELL = "menu_HUD_0.HUDelements.controls.controls.btn_spell.";
    const CharAISkillScript* spell = m_hero->AI_GetSpellScriptAt(0);
    ASSERT_NE(spell, nullptr);
    ASSERT_EQ(m_hero->SG_GetCurrentFaerieId(-1), 0u);
    ASSERT_TRUE(m_hero->AI_BeginSpell(false));
    m_hero->AI_EndSpell(false);
    for (int frame = 0; frame < 200 && spell->GetCooldown() <= 0.0f; ++frame)
    {
        Frame();
    }
    ASSERT_GT(spell->GetCooldown(), 0.0f);
    hud.FastUpdate();
    EXPECT_GT(FrameOf((std::string(SPELL) + "CoolDown").c_str()), 0);
    EXPECT_EQ(FrameOf((std::string(SPELL) + "CoolDown").c_str()),
              InfoHUDManager::CooldownFrame(spell->GetCooldown()));
}

TEST_F(HUDDungeonTest, AnAchievementUnlockedInTheLevelShowsOnTheBannerUntilTheNextOne)
{
    ASSERT_NE(TrophyManager::s_instance, nullptr);
    ASSERT_GT(Arrays::TrophyTable::size, 5u);
    const auto name = [](int row) {
        return std::string(
            App().m_stringManager->getString(Arrays::TrophyTable::members[row].Name));
    };
    ASSERT_NE(name(4), name(5));
    EXPECT_FALSE(Visible("achievement_line")) << "hidden until an achievement comes";
    TrophyManager::s_instance->UnlockTrophy(4);
    TrophyManager::s_instance->UnlockTrophy(5);
    EXPECT_EQ(TextOf("achievement_line.achievement_text"), name(4));
    EXPECT_EQ(RootVariable(m_hud, "achievementLog"), name(4) + ";") << "the second waits";
    for (int frame = 0; frame < 70; ++frame)
    {
        Frame();
    }
    EXPECT_EQ(TextOf("achievement_line.achievement_text"), name(5));
    EXPECT_EQ(RootVariable(m_hud, "achievementLog"), name(4) + ";" + name(5) + ";");
    EXPECT_TRUE(Visible("achievement_line"));
    for (int frame = 0; frame < 70; ++frame)
    {
        Frame();
    }
    EXPECT_FALSE(Visible("achievement_line")) << "hidden again after the last";
}

TEST_F(HUDDungeonTest, TheMinimapShowsTheVisitedRoomsAndPlacesTheHerosIcon)
{
    HUDMinimap& minimap = HUDMinimap::GetInstance();
    ASSERT_TRUE(minimap.IsShown()) << "the game view showed the minimap";
    ASSERT_NE(minimap.GetMapCamera(), nullptr);
    auto* scene = dynamic_cast<SceneManager*>(App().m_device->getSceneManager());
    ferrix::scene::ISceneNode* map = scene->GetMapNode();
    ASSERT_NE(map, nullptr);
    // The map is drawn, and the visited rooms looked up again, once its camera is set.
    for (int frame = 0; frame < 100 && minimap.GetMapCamera()->IsPlaying(); ++frame)
    {
        Frame();
    }
    ASSERT_FALSE(minimap.GetMapCamera()->IsPlaying()) << "the map shows once its camera is set";

    // Each of the crypt's rooms is a level block whose room remembers the hero's visit, and a
    // floor shows when it lies in a visited room. The hero starts in the entry: the corridor's
    // and the pool's floors show (the entry's ground reaches east of its block, the pool with
    // it); the hall shows once the hero has walked into it; the door and the throne room beyond
    // stay dark. The map, north up around the hero's icon, is probed at fractions of its
    // rectangle: stone (red over blue) where a shown floor is drawn, its dark blue elsewhere.
    struct Probe
    {
        float x, y;
        bool stone;
    };
    struct Visit
    {
        const char* step;
        Point3D<float> heroAt;
        std::set<std::string> visited;
        float floorsShownBelowY;
        std::vector<Probe> probes;
    };
    const Probe farCorner{0.05f, 0.95f, false};
    const Visit visits[] = {
        // The corridor below the icon; the hall beyond the corridor's end, not yet visited.
        {"at the start",
         m_hero->GetPosition(),
         {"module_entry"},
         400.0f,
         {{0.5f, 0.75f, true}, {0.5f, 0.05f, false}, farCorner}},
        // The corridor below the hall; the hall's west side beside the icon.
        {"in the hall",
         Point3D<float>(0.0f, 550.0f, 0.0f),
         {"module_entry", "module_hall"},
         1200.0f,
         {{0.5f, 0.9f, true}, {0.25f, 0.5f, true}, farCorner}},
    };
    for (const Visit& visit : visits)
    {
        m_hero->SetPosition(visit.heroAt, true);
        for (int frame = 0; frame < 5; ++frame)
        {
            Frame();
        }
        std::set<std::string> visited;
        for (const RoomZone* room : minimap.GetVisitedRooms())
        {
            ASSERT_NE(room->GetModule(), nullptr) << room->GetName() << ": a block's room";
            visited.insert(room->GetModule()->GetName());
        }
        EXPECT_EQ(visited, visit.visited) << visit.step;
        for (const ferrix::scene::ISceneNode& floor : map->getChildren())
        {
            const ferrix::core::vector3df centre = floor.getTransformedBoundingBox().getCenter();
            EXPECT_EQ(floor.isVisible(), centre.y < visit.floorsShownBelowY)
                << visit.step << ": " << centre.x << ", " << centre.y;
        }
        EXPECT_FALSE(map->isVisible()) << "the map shows only while the minimap draws it";

        const boost::intrusive_ptr<ferrix::video::CImage> shot =
            TakeScreenshot(*App().m_device->getVideoDriver());
        ASSERT_NE(shot, nullptr);
        quire::rect drawn;
        ASSERT_TRUE(QuireUtils::GetAbsoluteBoundingRect(Clip("menu_miniMap.RenderMap"), drawn));
        for (const Probe& probe : visit.probes)
        {
            const Point2D<float> at =
                ToScreen(drawn.m_x_min + (drawn.m_x_max - drawn.m_x_min) * probe.x,
                         drawn.m_y_min + (drawn.m_y_max - drawn.m_y_min) * probe.y);
            const ferrix::video::SColor seen =
                shot->getPixel(static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y));
            EXPECT_EQ(seen.getRed() > seen.getBlue(), probe.stone)
                << visit.step << " at " << probe.x << ", " << probe.y << ": " << seen.getRed()
                << " " << seen.getGreen() << " " << seen.getBlue();
        }
    }

    // Every frame the hero's icon goes back over the hero, at the middle of the map the map
    // camera follows it over; the icon of a second player stays hidden.
    quire::character* icon = minimap.GetPlayerIcon(0);
    ASSERT_NE(icon, nullptr);
    m_hud->SetPosition(icon, 0.0f, 0.0f);
    m_hero->SetPosition(m_hero->GetPosition() + Point3D<float>(60.0f, 0.0f, 0.0f), true);
    Frame();
    EXPECT_TRUE(icon->get_visible());
    quire::rect bound;
    m_hud->Find("menu_miniMap.RenderMap")->get_bound(&bound);
    // The map camera keeps the followed point a little off the middle (its centring).
    constexpr float SLACK_TWIPS = 10.0f * 20.0f;
    EXPECT_NEAR(icon->get_matrix().m_[0][2], (bound.m_x_min + bound.m_x_max) / 2, SLACK_TWIPS);
    EXPECT_NEAR(icon->get_matrix().m_[1][2], (bound.m_y_min + bound.m_y_max) / 2, SLACK_TWIPS);
    ASSERT_NE(minimap.GetPlayerIcon(1), nullptr);
    EXPECT_FALSE(minimap.GetPlayerIcon(1)->get_visible());
}

TEST_F(HUDDungeonTest, TheMapNodeHoldsTheWalkableFloorsOfTheRunningLevelOnly)
{
    auto* scene = dynamic_cast<SceneManager*>(App().m_device->getSceneManager());
    const auto centres = [scene]()
    {
        std::set<std::pair<float, float>> found;
        if (const ferrix::scene::ISceneNode* map = scene->GetMapNode())
        {
            for (const ferrix::scene::ISceneNode& floor : map->getChildren())
            {
                const ferrix::core::vector3df centre =
                    floor.getTransformedBoundingBox().getCenter();
                found.emplace(centre.x, centre.y);
            }
        }
        return found;
    };
    // The crypt's floors as its rooms loaded them, where they lie in the level: the corridor's
    // L, the pool, the hall around its wall block, the door and the throne room. The wall block
    // is no floor to show.
    EXPECT_EQ(
        centres(),
        (std::set<std::pair<float, float>>{
            {300.0f, 0.0f}, {800.0f, -300.0f}, {0.0f, 800.0f}, {0.0f, 1300.0f}, {0.0f, 1700.0f}}));
    // The next level's map starts from its own floors: the village square alone.
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    EXPECT_EQ(centres(), (std::set<std::pair<float, float>>{{200.0f, 300.0f}}));
}

TEST_F(HUDDungeonTest, TheHUDsCostPerFrame)
{
    constexpr int FRAMES = 300;
    double totalMs = 0.0;
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        const auto start = std::chrono::steady_clock::now();
        InfoHUDManager::GetInstance().Update();
        HUDControls::GetInstance().Update();
        FlashAnimManager::GetInstance().Update();
        HUDMinimap::GetInstance().Update();
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    std::printf("HUD managers: %.3f ms a frame over %d frames (sanitized debug build)\n",
                totalMs / FRAMES, FRAMES);
}

}  // namespace
