// The main menu road in the running game on a real OpenGL ES 2.0 context, the save-slot natives
// called as the main menus movie calls them: a new hero is created, assigned and started; the
// HUD movie's loading screen shows a hint and the loading progress, ends the loading through
// its native and goes back to the game view; back on the main menu the same slot continues in
// the same level, no longer at the spawn point.
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "support/LevelGame.h"
#include "support/MovieVariables.h"
#include "support/NativeCalls.h"
#include "support/SaveFolder.h"

#include "quire/as_environment.h"
#include "quire/root.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr const char* OUTSKIRTS = "data/scene/cragfall_outskirts.xml";
/// Frames the return to the main menu may take at most.
constexpr int ROAD_MAX_MENU_FRAMES = 200;

class NativeCommandsRoadTest : public LevelGame
{
protected:
    void SetUp() override { ASSERT_TRUE(StartToFirstMenu()); }

    /// Calls a native as the main menus movie does.
    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        Folio* menus = MenuManager::GetInstance()->GetRoot();
        EXPECT_NE(menus, nullptr);
        quire::as_environment env(menus != nullptr ? menus->GetRoot()->get_player() : nullptr);
        return CallNative(env, name, args);
    }
    static Folio* HUD() { return MenuManager::GetInstance()->GetHUDRoot(); }
    static const PlayerSavegame Slot(std::int32_t slot)
    {
        return PlayerSavegame(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER, false);
    }
    bool BackToMainMenu()
    {
        Call("NativeGoToMainMenu");
        for (int frame = 0; frame < ROAD_MAX_MENU_FRAMES && GSLevel::s_level != nullptr; ++frame)
        {
            Frame();
        }
        return GSLevel::s_level == nullptr;
    }

    testing_support::SaveFolder m_saves;
};

TEST_F(NativeCommandsRoadTest, ANewHeroStartsAtTheSpawnPointAndContinuesWhereItWas)
{
    const int slot = static_cast<int>(Call("NativeFindFreeSaveSlot").to_number());
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(Call("NativeCreateSaveSlot",
                   {quire::as_value("Aldric"), quire::as_value("KnightPlayerBase")})
                  .to_number(),
              slot);
    Call("NativeAssignSaveSlotToPlayer", {quire::as_value(slot), quire::as_value(0)});
    Call("NativeStartGame");
    EXPECT_EQ(GSLevel::s_lastLoad.name, OUTSKIRTS);
    EXPECT_EQ(GSLevel::s_lastLoad.entry, 0);
    EXPECT_TRUE(GSLevel::s_lastLoad.flagB);

    const std::vector<int> steps = RunLoading();
    ASSERT_NE(GSLevel::s_level, nullptr);
    ASSERT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE) << "after " << steps.size();
    // The loading screen waited for its own end at step 36 and showed a hint meanwhile.
    EXPECT_NE(std::find(steps.begin(), steps.end(), Level::LOAD_STEP_END_OF_LOADING_SCREEN),
              steps.end());
    const std::string hint = RootVariable(HUD(), "loadingHint");
    EXPECT_TRUE(hint == "Drink a potion before the fight turns against you." ||
                hint == "Fairies grow stronger as they fight beside you." ||
                hint == "Merchants buy what you cannot use.")
        << hint;
    const std::string progress = RootVariable(HUD(), "progressLog");
    EXPECT_NE(progress.find(";100;"), std::string::npos) << progress;
    Frame();
    EXPECT_TRUE(GSLevel::s_level->m_inGameView);
    ASSERT_NE(LocalPlayerCharacter(App().m_playerManager, false), nullptr);
    EXPECT_EQ(Slot(slot).m_useSpawnPoint[0], 0);

    ASSERT_TRUE(BackToMainMenu());
    EXPECT_EQ(Top(), &GSFlashMenu::s_inst);
    // Continuing a save assigns its slot again: the players went with the level.
    Call("NativeAssignSaveSlotToPlayer", {quire::as_value(slot), quire::as_value(0)});
    Call("NativeStartGame");
    EXPECT_EQ(GSLevel::s_lastLoad.name, OUTSKIRTS);
    EXPECT_EQ(GSLevel::s_lastLoad.slot, static_cast<std::uint32_t>(slot));
    EXPECT_FALSE(GSLevel::s_lastLoad.flagB);
    (void)RunLoading();
    ASSERT_NE(GSLevel::s_level, nullptr);
    EXPECT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);
    EXPECT_EQ(Slot(slot).m_playerName, "Aldric");
}

TEST_F(NativeCommandsRoadTest, TheMenuStackNativesOverTheMainMenu)
{
    MultiMenuManager& stack = MenuManager::GetInstance()->m_multiMenuManager;
    // The first menu shows once its movie has stepped to it.
    for (int frame = 0; frame < ROAD_MAX_MENU_FRAMES && stack.GetTop() == nullptr; ++frame)
    {
        Frame();
    }
    const int base = stack.GetCount();
    ASSERT_GT(base, 0);
    MenuBase* first = stack.GetTop();

    Call("NativePushMenu", {quire::as_value("menu_options")});
    Call("NativePushMenu", {quire::as_value("menu_confirm")});
    Call("NativePushMenu", {quire::as_value("menu_nowhere")});
    EXPECT_EQ(stack.GetCount(), base + 2);
    Call("NativePopMenu", {quire::as_value("menu_nowhere")});
    EXPECT_EQ(stack.GetCount(), base + 2) << "a menu not stacked pops nothing";
    Call("NativePopMenu");
    EXPECT_EQ(stack.GetCount(), base + 1) << "no name pops exactly one";
    Call("NativePushMenu", {quire::as_value("menu_confirm")});
    Call("NativePopAllAbove", {quire::as_value("menu_nowhere")});
    EXPECT_EQ(stack.GetCount(), base + 2);
    Call("NativePopAllAbove", {quire::as_value(first->GetName().c_str())});
    EXPECT_EQ(stack.GetCount(), base);
    EXPECT_EQ(stack.GetTop(), first);

    // The in-game menus open over a level only; another menu's state opens anywhere.
    const int states = App().m_stateMachine->GetStateCount();
    Call("NativePushState", {quire::as_value("menu_Ingame")});
    Frame();
    EXPECT_EQ(App().m_stateMachine->GetStateCount(), states);
    Call("NativePushState", {quire::as_value("menu_options")});
    Frame();
    EXPECT_EQ(App().m_stateMachine->GetStateCount(), states + 1);

    Call("NativePopAllMenus");
    EXPECT_EQ(stack.GetCount(), 0);

    // Roll-overs of one menu movie, by its index among the four.
    Folio* menus = stack.GetMovie(2);
    ASSERT_NE(menus, nullptr);
    for (const bool rollover : {true, false})
    {
        Call("NativeChangeRolloverInputBehavior", {quire::as_value(2), quire::as_value(rollover)});
        EXPECT_EQ(menus->GetInputBehavior(), rollover ? 0x84 : 4);
    }
    Call("NativeChangeRolloverInputBehavior", {quire::as_value(4), quire::as_value(true)});
    EXPECT_EQ(menus->GetInputBehavior(), 4);
}

}  // namespace
