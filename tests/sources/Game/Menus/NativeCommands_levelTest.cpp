// The in-game natives in the running game on a real OpenGL ES 2.0 context, called as the menu
// movies call them: a new hero's character sheet takes a stat point that survives going back
// to the main menu and continuing, and its quest journal lists the sample quest; the options
// screen's effects volume, set on the effects group and saved; the level camera's pinch zoom with
// its option and lock; the HUD movie's four kept cursor objects; the menus' extra-finger switch.
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/memory/FerrixMemoryDebugger.h"
#include "ZellEngineInternal.h"
#include "support/EmitterPasses.h"
#include "support/LevelGame.h"
#include "support/NativeCalls.h"
#include "support/SaveFolder.h"

#include "ferrix/debugger/CMemoryMonitor.h"
#include "folio/Folio.h"
#include "quire/as_array.h"
#include "quire/as_environment.h"
#include "quire/call_method.h"
#include "quire/player.h"
#include "quire/root.h"
#include "zell/ZellEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace
{

/// Frames the return to the main menu may take at most.
constexpr int MAX_MENU_FRAMES = 200;

class NativeCommandsLevelTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        const quire::as_value slot = Call("NativeFindFreeSaveSlot");
        Call("NativeCreateSaveSlot",
             {quire::as_value("Aldric"), quire::as_value("KnightPlayerBase")});
        m_slot = static_cast<int>(slot.to_number());
        StartSlot();
        ASSERT_NE(Hero(), nullptr);
    }

    /// Calls a native in the menu movie's player, as its ActionScript does.
    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        Folio* menus = MenuManager::GetInstance()->GetRoot();
        EXPECT_NE(menus, nullptr);
        quire::as_environment env(menus != nullptr ? menus->GetRoot()->get_player() : nullptr);
        return CallNative(env, name, args);
    }
    quire::as_object* NewObject()
    {
        quire::as_object* object =
            new quire::as_object(MenuManager::GetInstance()->GetRoot()->GetRoot()->get_player());
        m_keep.emplace_back(object);
        return object;
    }
    static double Number(quire::as_object* object, const char* name)
    {
        quire::as_value value;
        return object != nullptr && object->get_member(quire::qu_stringi(name), &value)
                   ? value.to_number()
                   : -1000.0;
    }
    void StartSlot()
    {
        Call("NativeAssignSaveSlotToPlayer", {quire::as_value(m_slot), quire::as_value(0)});
        Call("NativeStartGame");
        (void)RunLoading();
        Frame();
    }
    static Character* Hero() { return LocalPlayerCharacter(App().m_playerManager, false); }
    static CameraLevel* Camera()
    {
        return App().m_zoomHandler != nullptr ? App().m_zoomHandler->getCamera() : nullptr;
    }
    quire::as_object* Sheet()
    {
        return Call("NativeGetPlayerStats", {quire::as_value(NewObject()), quire::as_value(0)})
            .to_object();
    }

    testing_support::SaveFolder m_saves;
    int m_slot = -1;
    std::vector<quire::as_value> m_keep;
};

TEST_F(NativeCommandsLevelTest,
       AStatPointTakenOnTheSheetSurvivesAContinueAndTheJournalListsTheQuest)
{
    const double points = Number(Sheet(), "Stat_Points");
    const double strength = Number(Sheet(), "Stat_Strength");
    ASSERT_GT(points, 0);
    Call("NativeStatsAssignPoint", {quire::as_value(0), quire::as_value(0)});
    EXPECT_EQ(Number(Sheet(), "Stat_Points"), points - 1);
    EXPECT_EQ(Number(Sheet(), "Stat_Strength"), strength + 1);
    Call("NativeSaveGame");

    Call("NativeGoToMainMenu");
    for (int frame = 0; frame < MAX_MENU_FRAMES && GSLevel::s_level != nullptr; ++frame)
    {
        Frame();
    }
    ASSERT_EQ(GSLevel::s_level, nullptr);
    StartSlot();
    ASSERT_NE(Hero(), nullptr);
    quire::as_object* sheet = Sheet();
    EXPECT_EQ(Number(sheet, "Stat_Points"), points - 1) << "after the continue";
    EXPECT_EQ(Number(sheet, "Stat_Strength"), strength + 1);

    // The journal of the open quests lists the sample quest the hero starts with.
    const double open =
        Call("NativeGetQuestCount", {quire::as_value(0), quire::as_value("Active")}).to_number();
    ASSERT_GE(open, 1);
    quire::as_array* page =
        new quire::as_array(MenuManager::GetInstance()->GetRoot()->GetRoot()->get_player());
    m_keep.emplace_back(page);
    EXPECT_EQ(Call("NativeGetQuestIDsInRange",
                   {quire::as_value(page), quire::as_value(0), quire::as_value(0),
                    quire::as_value(10), quire::as_value("Active")})
                  .to_number(),
              open);
    std::vector<std::string> titles;
    for (int i = 0; i < page->size(); ++i)
    {
        quire::as_value title;
        (void)page->values()[i].to_object()->get_member(quire::qu_stringi("QuestTitle"), &title);
        titles.emplace_back(title.to_string());
    }
    EXPECT_NE(std::find(titles.begin(), titles.end(), "The restless crypt"), titles.end())
        << testing::PrintToString(titles);
}

TEST_F(NativeCommandsLevelTest, TheOptionsScreenSetsTheEffectsVolumeAndSavesIt)
{
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    ASSERT_NE(sound, nullptr);
    std::uint32_t mask = 0;
    ASSERT_TRUE(sound->GetPack().GetGroupMask("SFX", mask));
    quire::as_object* shown = NewObject();
    Call("NativeEnterOptionMenu");
    Call("NativeSetOptions",
         {quire::as_value("VolumeFX"), quire::as_value(shown), quire::as_value(40.6)});
    Call("NativeSaveSettings");
    EXPECT_EQ(Number(shown, "CurrentOption"), 40);
    // The sound engine's own thread fades the group over the game's 51 ms on the monotonic
    // clock, one pass at a time. Passes are at least a millisecond apart, so however a loaded
    // machine spaces them, the fade has run its course within VOLUME_FADE_PASSES.
    Frame();
    const auto gain = [&]
    { return zell::ZellEngine::m_internal->GetEffectiveGroupGain(std::countr_zero(mask)); };
    EXPECT_TRUE(HoldsWithinEmitterPasses(VOLUME_FADE_PASSES,
                                         [&] { return std::abs(gain() - 0.4f) <= 0.002f; }));
    EXPECT_NEAR(gain(), 0.4f, 0.002f) << "the effects group";

    SavegameManager saved;
    saved.loadSettings(false);
    EXPECT_EQ(saved.getOption("VolumeFX"), 40) << "read back from the settings file";
}

TEST_F(NativeCommandsLevelTest, ThePinchZoomFollowsTheOptionAndTheLock)
{
    CameraLevel* camera = Camera();
    ASSERT_NE(camera, nullptr);
    const float scale = App().m_zoomHandler->GetScale();
    ASSERT_GT(scale, 0.0f);
    SavegameManager& settings = *App().m_settings;
    camera->m_zoom = 0.0f;
    struct Step
    {
        const char* native;
        int dpad;
        float zoom;
    };
    for (const Step& s :
         {Step{"NativePinchZoom", 0, 0.0f}, Step{"NativePinchZoom", 1, 96 * scale},
          Step{"NativeLockZoom", 1, 96 * scale}, Step{"NativePinchZoom", 1, 96 * scale},
          Step{"NativeUnlockZoom", 1, 96 * scale}, Step{"NativePinchZoom", 1, 192 * scale},
          Step{"NativeLockCharacter", 1, 192 * scale}, Step{"NativePinchZoom", 1, 192 * scale},
          Step{"NativeUnlockCharacter", 1, 192 * scale}, Step{"NativeResetZoom", 1, 0.0f}})
    {
        settings.setOption("DPad", s.dpad);
        Call(s.native, {std::string(s.native) == "NativePinchZoom" ? quire::as_value(96.7)
                                                                   : quire::as_value(0)});
        EXPECT_FLOAT_EQ(camera->m_zoom, s.zoom) << s.native << " with DPad " << s.dpad;
    }
    EXPECT_FLOAT_EQ(camera->m_zoomLimit, 1.0f);

    MenuManager* menus = MenuManager::GetInstance();
    for (const auto& [args, blocked] : std::vector<std::pair<std::vector<quire::as_value>, bool>>{
             {{}, true},
             {{quire::as_value(false)}, false},
             {{quire::as_value(false), quire::as_value(false)}, true},
             {{quire::as_value(0)}, false}})
    {
        Call("NativeSetMultitouch", args);
        EXPECT_EQ(menus->IsMultitouchBlocked(), blocked) << args.size();
    }
}

TEST_F(NativeCommandsLevelTest, EachControllerHasOneKeptCursorObjectRefilledWithoutAllocating)
{
    MultiMenuManager& movies = MenuManager::GetInstance()->m_multiMenuManager;
    Folio* hud = MenuManager::GetInstance()->GetHUDRoot();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Call("getCursorState").to_object(), nullptr);
    EXPECT_EQ(Call("getCursorState", {quire::as_value(0), quire::as_value(1)}).to_object(),
              nullptr);
    EXPECT_FALSE(movies.HasCursorStates()) << "no argument creates nothing";
    for (const double index : {-1.0, 4.0})
    {
        EXPECT_EQ(Call("getCursorState", {quire::as_value(index)}).to_object(), nullptr) << index;
    }

    Vellum::Cursor cursor;
    cursor.x = 120.0f;
    cursor.y = 80.0f;
    cursor.state = 2;
    hud->GetController(1).cursor = cursor;
    quire::as_object* first = Call("getCursorState", {quire::as_value(1)}).to_object();
    ASSERT_NE(first, nullptr);
    quire::point logical;
    logical.m_x = cursor.x;
    logical.m_y = cursor.y;
    hud->GetRoot()->screen_to_logical(&logical);
    EXPECT_FLOAT_EQ(static_cast<float>(Number(first, "x")), logical.m_x);
    EXPECT_FLOAT_EQ(static_cast<float>(Number(first, "y")), logical.m_y);
    EXPECT_EQ(Number(first, "state"), 2);

    hud->GetController(1).cursor.state = 5;
    EXPECT_EQ(Call("getCursorState", {quire::as_value(1.8)}).to_object(), first);
    EXPECT_EQ(Number(first, "state"), 5) << "the kept object is refilled";
    EXPECT_NE(Call("getCursorState", {quire::as_value(0)}).to_object(), first);

    // Called every frame, it allocates nothing: the movie's call is set up once, as a movie's
    // frame script has its function and stack ready, and made 300 times.
    quire::as_environment env(hud->GetRoot()->get_player());
    const quire::smart_ptr<quire::as_object> self(new quire::as_object(env.get_player()));
    quire::as_value function;
    ASSERT_TRUE(self->get_member(quire::qu_stringi("getCursorState"), &function));
    env.push(quire::as_value(0));
    env.drop(1);
    // Only this thread's blocks count: the sound engine's and the loaders' threads allocate as
    // they please meanwhile.
    using ferrix::debugger::CMemoryMonitor;
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = true;
    const ferrix::core::u32 before = CMemoryMonitor::getThreadAllocCount();
    for (int frame = 0; frame < 300; ++frame)
    {
        hud->GetController(frame % 4).cursor.x = static_cast<float>(frame);
        env.push(quire::as_value(frame % 4));
        const quire::as_value result = quire::call_method(
            function, &env, quire::as_value(self.get()), 1, env.get_top_index(), "getCursorState");
        env.drop(1);
        EXPECT_NE(result.to_object(), nullptr);
    }
    const ferrix::core::u32 blocks = CMemoryMonitor::getThreadAllocCount() - before;
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = false;
    EXPECT_EQ(blocks, 0u) << "blocks allocated by 300 calls";
}

}  // namespace
