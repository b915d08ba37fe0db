// The menu base over the sample bundle's movies, design data and texts: the fscommand table
// and its "retval" answers, the options menu's language steps and localised fields, the
// confirm dialog over the main menu, the HUD's status line, drag and drop and dead zones.
#include "Game/Menus/MenuBase.h"

#include "Core/Application/Application.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Menus/DragAndDrop.h"
#include "Game/Menus/MenuCharacterSelect.h"
#include "Game/Menus/MenuDialogText.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "GameTestPaths.h"
#include "Utils/Singleton.h"
#include "support/FlowCaseScripts.h"
#include "support/MemoryLimitedChild.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"

#include "folio/Folio.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/glyph_provider.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/sprite_instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

class MenuBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
        m_strings.SetResourceOpener(&OpenBundleFile);
        (void)m_strings.switchPack(0, false);
        Application& app = Singleton<Application>::s_inst;
        app.m_stringManager = &m_strings;
        app.m_settings = &m_settings;
        m_settings._initSettings(false);
        StartMenus();
    }

    /// Loads the menus' movies and shows the main menu.
    void StartMenus()
    {
        while (!m_menus.Init())
        {
        }
        for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
        {
            if (Folio* movie = m_menus.m_multiMenuManager.GetMovie(slot))
            {
                movie->Update(1, false);
            }
        }
        m_menus.PushMenu("menu_MainMenu");
    }

    void TearDown() override
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_stringManager = nullptr;
        app.m_settings = nullptr;
    }

    /// A member of a movie's "_root" as text ("" when unset).
    static std::string RootText(Folio* movie, const char* name)
    {
        quire::as_value value;
        if (movie == nullptr || movie->GetFlashRoot() == nullptr ||
            !movie->GetFlashRoot()->get_member(quire::qu_stringi(name), &value))
        {
            return "";
        }
        quire::qu_string text;
        return value.to_string(&text).c_str();
    }

    /// The text of the edit-text field at path of the main-menus movie, or of the shared
    /// movie (the options') when that holds it.
    std::string FieldText(const char* path)
    {
        quire::character* found = m_menus.GetRoot()->Find(path);
        found = found != nullptr ? found : Shared()->Find(path);
        auto* field = quire::cast_to<quire::edit_text_character>(found);
        return field != nullptr ? field->get_text_value().c_str() : "<no field>";
    }

    /// The shared movie, which holds the options.
    Folio* Shared() { return m_menus.m_multiMenuManager.GetMovie(MenuManager::MOVIE_SHARED); }

    MenuBase* Top() { return m_menus.m_multiMenuManager.GetTop(); }

    /// The messages of one queue kind show one after another on their HUD line (clip), each logged
    /// once in the movie's root variable log, and a reloaded HUD movie is called afresh.
    template <class Message, int Slots>
    void ExpectQueuedLineMessages(const char* clip, const char* log)
    {
        Folio* hud = m_menus.GetHUDRoot();
        ASSERT_NE(hud, nullptr);
        auto& queue = Singleton<MenuMessageManager<Message, Slots>>::s_inst;
        queue.FlushEnqueuedMessages(0);
        MenuMessageManager<Message, Slots>::ClearCachedNode();
        // The line's strip shows only while a message runs.
        const auto lineShown = [&hud, clip]
        {
            const quire::character* line = hud->Find(clip);
            return line != nullptr && line->get_visible();
        };
        const auto logged = [&hud, log] { return RootText(hud, log); };
        EXPECT_FALSE(lineShown()) << "no message yet";
        for (const char* text : {"Level up", "Gold found", "Inventory full"})
        {
            queue.EnqueueMessage(Message{text}, 0, true);
        }
        EXPECT_EQ(logged(), "Level up;") << "one start call, at the first";
        EXPECT_TRUE(lineShown());
        EXPECT_EQ(queue.GetCount(0), 3);
        std::string expected = "Level up;";
        for (const char* next : {"Gold found;", "Inventory full;"})
        {
            for (int frame = 0; frame < 30; ++frame)
            {
                hud->Update(34, false);
            }
            expected += next;
            EXPECT_EQ(logged(), expected);
            EXPECT_TRUE(lineShown()) << next;
        }
        for (int frame = 0; frame < 30; ++frame)
        {
            hud->Update(34, false);
        }
        EXPECT_TRUE(queue.IsEmpty(0));
        EXPECT_EQ(logged(), expected) << "nothing after the last";
        EXPECT_FALSE(lineShown()) << "hidden after the last";

        // A new HUD movie: the clip found in the old one is gone, and the new one is called.
        m_menus.UnloadMenu(MenuManager::MOVIE_HUD);
        m_menus.LoadMenu(MenuManager::MOVIE_HUD);
        hud = m_menus.GetHUDRoot();
        ASSERT_NE(hud, nullptr);
        queue.EnqueueMessage(Message{"Again"}, 0, true);
        EXPECT_EQ(logged(), "Again;");
        queue.FlushEnqueuedMessages(0);
    }

    SampleArrays m_arrays;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    SavegameManager m_settings{true};
    MenuManager m_menus;
};

TEST_F(MenuBaseTest, TheCommandTableAnswersThroughRetvalAndRefusesBadArguments)
{
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_EQ(Top(), mainMenu);
    Folio* movie = m_menus.GetRoot();

    const std::size_t commands = MenuBase::GetFSCommandCount();
    MenuBase another("menu_another");
    EXPECT_EQ(MenuBase::GetFSCommandCount(), commands) << "a second menu adds nothing";
    EXPECT_FALSE(MenuBase::RegisterFSCommand("PushMenu", &MenuBase::FS_PopMenu));
    EXPECT_TRUE(mainMenu->MyFSCommand(nullptr, "x"));
    EXPECT_FALSE(mainMenu->MyFSCommand("NoSuchCommand", "x"));

    const std::string longPath(70, 'a');
    struct Case
    {
        const char* command;
        std::string args;
        bool result;
        const char* retval;  ///< null: not checked
    };
    const Case cases[] = {
        {"GetString2", "MENUS_LANGUAGE", true, "Language"},
        {"GetString", std::to_string(StringManager::MakeStringId(20, 41)), true, "Français"},
        {"SetOption", "option_OneShotKill", true, nullptr},
        {"GetOption", "option_OneShotKill", true, "0"},
        {"ToggleOption", "option_OneShotKill", true, "true"},
        {"GetOption", "abcdefgOneShotKill", true, "1"},
        {"ToggleOption", "option_OneShotKill", true, "false"},
        {"GetOption", "short", false, nullptr},
        {"GotoFrame", "menu_confirm", false, nullptr},
        {"GotoFrame", "menu_confirm|hide", true, nullptr},
        {"GotoFrame", longPath + "|true", false, nullptr},
        {"SetBtnImage", "no_such_clip|true", false, nullptr},
        {"SetText", "menu_confirm.MENUS_CONFIRM_QUESTION|notanumber", false, nullptr},
        {"PlaySoundFX", "", false, nullptr},
        {"PlaySoundFX", "NoSuchSound", false, nullptr},
        {"PauseGameplay", "", false, nullptr},
        {"PopAllAbove", "menu_MainMenu", true, nullptr},
        {"SetLanguage", "9", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command + (" " + c.args));
        movie->SetMember("_root", "retval", "unset");
        EXPECT_EQ(mainMenu->MyFSCommand(c.command, c.args.c_str()), c.result);
        if (c.retval != nullptr)
        {
            EXPECT_EQ(RootText(movie, "retval"), c.retval);
        }
    }
    // The social link is asked of the game's view, which serves it at its next frame.
    Application& app = Singleton<Application>::s_inst;
    app.m_twitterRequested = false;
    EXPECT_TRUE(mainMenu->MyFSCommand("LaunchTwitter", ""));
    EXPECT_TRUE(app.m_twitterRequested);
    app.m_twitterRequested = false;
    // A template's placeholders take the movie's "ParsedStringArgs" in order, or nothing.
    EXPECT_TRUE(mainMenu->MyFSCommand("GetParsedString2", "MENUS_PROGRESS"));
    EXPECT_EQ(RootText(movie, "retval"), "Step  of ");
    ASSERT_TRUE(movie->InvokeASCallback(movie->GetFlashRoot(), "setParsedArgs", nullptr, 0));
    EXPECT_TRUE(mainMenu->MyFSCommand("GetParsedString2", "MENUS_PROGRESS"));
    EXPECT_EQ(RootText(movie, "retval"), "Step 2 of 5");
    ASSERT_NE(movie->Find("menu_confirm"), nullptr);
    EXPECT_EQ(m_settings.getOption("OneShotKill"), 0) << "two toggles leave the option as it was";
    EXPECT_EQ(Top(), mainMenu) << "PopAllAbove with the top's own name pops nothing";
    // The movie still holds the main menu while the whole stack forgot it: nothing more pops,
    // and the command ends.
    m_menus.m_multiMenuManager.Clear();
    EXPECT_FALSE(mainMenu->MyFSCommand("PopAllAbove", MenuConfirm::NAME));
}

TEST_F(MenuBaseTest, TheOptionsMenuStepsTheLanguageAndItsLocalisedFieldsFollow)
{
    Folio* movie = m_menus.GetRoot();
    // The movie's own function sends the fscommand, which reaches the menu on top.
    ASSERT_TRUE(movie->InvokeASCallback(movie->GetFlashRoot(), "openOptions", nullptr, 0));
    MenuBase* options = m_menus.GetMenuByName("menu_options");
    ASSERT_EQ(Top(), options);
    EXPECT_EQ(options->GetMovie(), Shared());
    EXPECT_TRUE(options->IsLocalised());
    EXPECT_EQ(FieldText("menu_options.MENUS_LANGUAGE"), "Language");
    EXPECT_EQ(FieldText("menu_options.MENUS_OPTIONS_TITLE"), "Options");

    struct Step
    {
        const char* button;
        int language;
        const char* field;
        const char* name;
    };
    const Step steps[] = {{"menu_options.btn_next", 1, "Langue", "Français"},
                          {"menu_options.btn_next", 2, "Sprache", "Deutsch"},
                          {"menu_options.btn_prev", 1, "Langue", "Français"},
                          {"menu_options.btn_prev", 0, "Language", "English"},
                          {"menu_options.btn_prev", 7, "Idioma", "Español"},
                          {"menu_options.btn_next", 0, "Language", "English"}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.language);
        ASSERT_TRUE(Shared()->InvokeASCallback(step.button, "on_clicked", nullptr, 0));
        EXPECT_EQ(m_settings.getLanguage(), step.language);
        EXPECT_EQ(FieldText("menu_options.MENUS_LANGUAGE"), step.field);
        EXPECT_EQ(RootText(movie, "languageText"), step.name);
    }
    // A hidden menu is localised again at its next show.
    EXPECT_FALSE(m_menus.GetMenuByName("menu_confirm")->IsLocalised());
    // So is a game menu whose movie was unloaded and loaded again.
    MenuConfirm* confirm = MenuConfirm::GetInstance();
    m_menus.PushMenu(confirm);
    EXPECT_TRUE(confirm->IsLocalised());
    m_menus.PopMenu(confirm);
    m_menus.UnloadMenu(MenuManager::MOVIE_MAIN_MENUS);
    EXPECT_FALSE(confirm->IsLocalised());
}

TEST_F(MenuBaseTest, AScriptShowingAMenuWaitsForItsAnimationToEndLoopTimes)
{
    // The flow case "ShowOptions" shows the options menu waiting for 3 ends of its animation,
    // then runs one more command. The show plays the options clip to its last frame, where it
    // rests: each update from then on counts an end.
    constexpr int SHOW_OPTIONS = 18;
    constexpr int FRAME_MS = 40;  // a frame of the 30-frame movie passes each update
    ScriptManager& scripts = ScriptManager::s_inst;
    scripts.Flush();
    ASSERT_TRUE(testing_support::LoadFlowCases(true));
    scripts.InitCommands();
    MenuBase* options = m_menus.GetMenuByName("menu_options");
    ASSERT_NE(options, nullptr);
    scripts.StartScript(SHOW_OPTIONS, 0, false);
    std::vector<int> endsWhileHeld;
    int endsAtRelease = -1;
    for (int frame = 0; frame < 20 && endsAtRelease < 0; ++frame)
    {
        (void)scripts.ExecuteAllScripts();
        if (scripts.IsScriptRunning(SHOW_OPTIONS))
        {
            endsWhileHeld.push_back(options->GetAnimEndCount());
        }
        else
        {
            endsAtRelease = options->GetAnimEndCount();
        }
        m_menus.GetRoot()->Update(FRAME_MS, false);
        options->Update();
    }
    EXPECT_TRUE(options->IsVisible()) << "shown";
    ASSERT_FALSE(endsWhileHeld.empty());
    EXPECT_EQ(endsWhileHeld.front(), 0) << "counted from the show";
    EXPECT_EQ(endsWhileHeld.back(), 2) << "held until the third end";
    EXPECT_EQ(endsAtRelease, 3) << "and no longer";
    scripts.Flush();
}

TEST_F(MenuBaseTest, AConfirmDialogOpensOverTheMainMenuAndBothAnswersCloseIt)
{
    Folio* movie = m_menus.GetRoot();
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    MenuConfirm* confirm = MenuConfirm::GetInstance();
    ASSERT_EQ(m_menus.GetMenuByName(MenuConfirm::NAME), confirm);
    ASSERT_TRUE(confirm->IsValidMenu());
    ASSERT_EQ(m_menus.GetMenuByName(MenuHUDConfirm::NAME), MenuHUDConfirm::GetInstance());
    for (const char* answer : {"btn_yes", "btn_no"})
    {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(movie->InvokeASCallback(movie->GetFlashRoot(), "openConfirm", nullptr, 0));
        ASSERT_EQ(Top(), confirm);
        EXPECT_TRUE(confirm->IsVisible());
        EXPECT_TRUE(mainMenu->GetCharacter()->get_visible()) << "the main menu stays below";
        EXPECT_EQ(FieldText("menu_confirm.MENUS_CONFIRM_QUESTION"), "Leave the game?");
        ASSERT_TRUE(movie->InvokeASCallback((std::string("menu_confirm.") + answer).c_str(),
                                            "on_clicked", nullptr, 0));
        EXPECT_EQ(Top(), mainMenu);
        EXPECT_FALSE(confirm->IsVisible());
    }
    EXPECT_EQ(RootText(movie, "confirmLog"), "yes;no;");
}

TEST_F(MenuBaseTest, TheNextMenuManagerFillsTheTextsOfTheMenusItTakesOver)
{
    // The confirm dialog is a single instance: localised under one manager, it outlives it.
    for (int manager = 0; manager < 2; ++manager)
    {
        SCOPED_TRACE(manager);
        if (manager > 0)
        {
            std::destroy_at(&m_menus);
            std::construct_at(&m_menus);
            StartMenus();
        }
        Folio* movie = m_menus.GetRoot();
        ASSERT_TRUE(movie->InvokeASCallback(movie->GetFlashRoot(), "openConfirm", nullptr, 0));
        EXPECT_EQ(FieldText("menu_confirm.MENUS_CONFIRM_QUESTION"), "Leave the game?");
    }
}

TEST_F(MenuBaseTest, QueuedStatusMessagesShowOneAfterAnotherOnTheHud)
{
    ExpectQueuedLineMessages<StatusMsg, 4>("status_line", "statusLog");
}

TEST_F(MenuBaseTest, QueuedOnlineMessagesShowOneAfterAnotherOnTheirOwnHudLine)
{
    ExpectQueuedLineMessages<OnlineStatusMsg, 1>("online_line", "onlineLog");
    // The other kind's line stays as it was.
    const quire::character* status = m_menus.GetHUDRoot()->Find("status_line");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->get_visible());
}

TEST_F(MenuBaseTest, AGemDraggedOntoItsSlotIsDroppedThereAndGoesBack)
{
    Folio* movie = Shared();
    m_menus.PushMenu("menu_options");
    MenuBase* options = m_menus.GetMenuByName("menu_options");
    ASSERT_NE(options->GetDragAndDrop(), nullptr);
    quire::character* gem = movie->Find("menu_options.btn_dragable_gem");
    ASSERT_NE(gem, nullptr);
    const quire::matrix start = gem->get_matrix();

    // The gem (30 x 30 px at 30, 180) is dragged so that its centre lands in the slot
    // (50 x 50 px at 300, 170): the drag position is local to the gem, in twips.
    Vellum::Event drag(Vellum::EVENT_DRAG, gem, 0);
    drag.localX = (325.0f - 30.0f) * 20.0f;
    drag.localY = (195.0f - 180.0f) * 20.0f;
    options->OnEvent(drag);
    EXPECT_NE(gem->get_matrix().m_[0][2], start.m_[0][2]) << "the gem follows the finger";
    EXPECT_TRUE(options->GetDragAndDrop()->GetDropables()[0].hover);

    Vellum::Event release(Vellum::EVENT_RELEASE, gem, 0);
    options->OnEvent(release);
    EXPECT_EQ(RootText(movie, "dropLog"), "btn_dragable_gem");
    EXPECT_EQ(gem->get_matrix().m_[0][2], start.m_[0][2]) << "back in its place";
    EXPECT_EQ(gem->get_matrix().m_[1][2], start.m_[1][2]);

    // A finger that slides off the gem halfway (its moves reach another clip) drops it there:
    // it goes back too, and no target took it.
    drag.localX = 200.0f * 20.0f;
    options->OnEvent(drag);
    ASSERT_NE(gem->get_matrix().m_[0][2], start.m_[0][2]);
    Vellum::Event slid(Vellum::EVENT_DRAG, movie->Find("menu_options.drop_slot"), 0);
    options->OnEvent(slid);
    EXPECT_EQ(gem->get_matrix().m_[0][2], start.m_[0][2]) << "back from halfway";
    EXPECT_EQ(gem->get_matrix().m_[1][2], start.m_[1][2]);

    // A skill button is drawn in front of its siblings while dragged, and goes back behind.
    quire::character* skill = movie->Find("menu_options.btn_skill_dragable");
    ASSERT_NE(skill, nullptr);
    const int depth = skill->get_depth();
    Vellum::Event dragSkill(Vellum::EVENT_DRAG, skill, 0);
    options->OnEvent(dragSkill);
    EXPECT_GT(skill->get_depth(), depth);
    EXPECT_TRUE(skill->has_display_callback()) << "its texts are flushed after it";
    EXPECT_TRUE(skill->get_parent()->has_display_callback()) << "drawn again over its siblings";
    Vellum::Event releaseSkill(Vellum::EVENT_RELEASE, skill, 0);
    options->OnEvent(releaseSkill);
    EXPECT_EQ(skill->get_depth(), depth);
    EXPECT_FALSE(skill->has_display_callback());
    EXPECT_FALSE(skill->get_parent()->has_display_callback());
}

TEST_F(MenuBaseTest, ADeadZoneSwallowsTouchesOnItsEdgesAndNotOutside)
{
    m_menus.PushMenu("menu_options");
    MenuBase* options = m_menus.GetMenuByName("menu_options");
    // The bar along the bottom, and the one under "Back".
    ASSERT_EQ(options->GetDeadZones().size(), 2u);
    const quire::rect zone = options->GetDeadZones()[0];
    EXPECT_EQ(zone.m_y_min, 290.0f);
    EXPECT_EQ(zone.m_y_max, 320.0f);
    const quire::rect back = options->GetDeadZones()[1];
    EXPECT_EQ(back.m_x_min, 410.0f);
    EXPECT_EQ(back.m_y_max, 45.0f);
    // The touch screen's coordinates are the landscape movie's swapped.
    struct Case
    {
        short x;
        short y;
        bool swallowed;
    };
    // "Back" last: its tap closes the options.
    const Case cases[] = {{100, 300, true},  {0, 290, true},   {479, 319, true},
                          {100, 200, false}, {409, 30, false}, {440, 30, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const EvTouchScreenPress press(Point2D<short>(c.y, c.x), 0, true);
        EXPECT_EQ(m_menus.onEvent(&press, nullptr), c.swallowed);
        const EvTouchScreenPress lift(Point2D<short>(c.y, c.x), 0, false);
        (void)m_menus.onEvent(&lift, nullptr);
    }
}

TEST_F(MenuBaseTest, ARollOverOnAnEnabledButtonGivesItTheFocusOfTheFirstController)
{
    Folio* movie = Shared();
    m_menus.PushMenu("menu_options");
    MenuBase* options = m_menus.GetMenuByName("menu_options");
    quire::character* next = movie->Find("menu_options.btn_next");
    quire::character* slot = movie->Find("menu_options.drop_slot");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(slot, nullptr);
    movie->ResetFocus(0);
    Vellum::Event onSlot(Vellum::EVENT_ROLL_OVER, slot, 0);
    options->OnEvent(onSlot);
    EXPECT_EQ(movie->GetController(0).focus.get(), nullptr) << "no button";
    Vellum::Event onNext(Vellum::EVENT_ROLL_OVER, next, 0);
    options->OnEvent(onNext);
    EXPECT_EQ(movie->GetController(0).focus.get(), next);
}

TEST_F(MenuBaseTest, HostileCommandArgumentsAreRefusedWithinAMemoryLimit)
{
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    const std::string huge(1 << 20, 'x');
    const std::string hugeTwoPart = huge + "|" + huge;
    struct Case
    {
        const char* command;
        const char* args;
        bool result;
    };
    const Case cases[] = {
        {"GotoFrame", hugeTwoPart.c_str(), false},
        {"SetText", hugeTwoPart.c_str(), false},
        {"SetText2", "|", false},
        {"PlayAnim", nullptr, false},
        {"SetOption", "", false},
        {"GetOption", "1234567", false},
        {"ToggleOption", huge.c_str(), false},
        {"SetLanguage", "-1", false},
        {"SetLanguage", "99999999999999999999", false},
        {"GetString", "2147483648", true},
        {"PushMenu", huge.c_str(), true},
        {"PopAllAbove", huge.c_str(), false},
        {"GetString2", nullptr, false},
    };
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        std::size_t{512} << 20,
        [&]()
        {
            std::string failures;
            for (const Case& c : cases)
            {
                if (mainMenu->MyFSCommand(c.command, c.args) != c.result)
                {
                    failures += std::string(c.command) + ";";
                }
            }
            return failures;
        });
    EXPECT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "");
}

TEST_F(MenuBaseTest, ADialogListReachesTheHudOneLineAtATimeAndStopDialogGoesOn)
{
    Folio* hud = m_menus.GetHUDRoot();
    PyDataConstants constants(nullptr);
    constants.SetResourceOpener(&OpenBundleFile);
    while (!constants.Load())
    {
    }
    Singleton<Application>::s_inst.m_constants = &constants;
    auto& dialogs = Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst;
    dialogs.FlushEnqueuedMessages(0);
    MenuMessageManager<DialogMsg, 1>::ClearCachedNode();
    dialogs.EnqueueMessageList(
        {DialogMsg("Quest", "Find the elder", 5, -1), DialogMsg("Reward", "Gold", 19, -1)}, 0);
    EXPECT_EQ(RootText(hud, "dialogLog"), "Quest|QuestActivated;");
    // The movie's stop command removes the line on screen and announces the next.
    EXPECT_TRUE(m_menus.GetMenuByName("menu_HUD_0")->MyFSCommand("StopDialog", ""));
    EXPECT_EQ(RootText(hud, "dialogLog"), "Quest|QuestActivated;Reward|QuestRewards;");
    EXPECT_TRUE(m_menus.GetMenuByName("menu_HUD_0")->MyFSCommand("StopDialog", ""));
    EXPECT_TRUE(dialogs.IsEmpty(0));
    Singleton<Application>::s_inst.m_constants = nullptr;
}

// ---- Game commands ----

/// The files of the save folder, name to bytes.
std::map<std::string, std::string> SaveFiles(const testing_support::SaveFolder& saves)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(saves.path()))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

TEST_F(MenuBaseTest, StartGameWritesTheNewHeroInTheChosenOrAFreeSlotAndKeepsTheHeroItReplaces)
{
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    ASSERT_EQ(Top(), mainMenu);
    struct Case
    {
        const char* what;
        std::int32_t chosenSlot;  ///< -1: none chosen
        bool oldHero;             ///< slot 0 holds a hero saved twice (with its ".bak")
        std::int32_t newSlot;
    };
    for (const Case& c : {Case{"no slot chosen, no save", -1, false, 0},
                          Case{"no slot chosen, a save in slot 0", -1, true, 1},
                          Case{"slot 0 chosen over its save", 0, true, 0},
                          Case{"slot 2 chosen, empty", 2, true, 2}})
    {
        SCOPED_TRACE(c.what);
        testing_support::SaveFolder saves;
        if (c.oldHero)
        {
            ASSERT_EQ(SaveSlots::CreateSlot("Old", "MagePlayerBase"), 0);
            testing_support::SaveFolder::RunQueue();
            PlayerSavegame again(0, PlayerSavegame::LOAD_HEADER, false);
            again.SG_Save();
            testing_support::SaveFolder::RunQueue();
            ASSERT_TRUE(std::filesystem::exists(saves / "tr2_000.savegame.bak"));
        }
        const auto before = SaveFiles(saves);
        m_settings.m_saveSlot = c.chosenSlot;
        EXPECT_TRUE(mainMenu->MyFSCommand("SetPlayerName", "Nia"));
        EXPECT_TRUE(mainMenu->MyFSCommand("StartGame", "false"));
        testing_support::SaveFolder::RunQueue();

        EXPECT_EQ(m_settings.m_saveSlot, c.newSlot);
        EXPECT_STREQ(PlayerSavegame::SG_GetPlayerName(static_cast<std::uint32_t>(c.newSlot)),
                     "Nia");
        const PlayerSavegame made(static_cast<std::uint32_t>(c.newSlot),
                                  PlayerSavegame::LOAD_HEADER, false);
        EXPECT_EQ(made.m_playerClass, MenuCharacterSelect::GetInstance()->GetSelectedClassRow())
            << "the class shown last (the warrior until a class is chosen)";
        EXPECT_EQ(made.m_levelId[0], SaveSlots::NEW_GAME_LEVEL_ROW);
        // The hero replaced in its slot is kept whole under the retired names.
        const std::string replaced =
            PlayerSavegame::SlotFileName(static_cast<std::uint32_t>(c.newSlot));
        const auto after = SaveFiles(saves);
        for (const auto& [name, bytes] : before)
        {
            const std::string kept =
                name.rfind(replaced, 0) == 0
                    ? replaced + SaveSlots::RETIRED_SUFFIX + name.substr(replaced.size())
                    : name;
            ASSERT_TRUE(after.count(kept)) << kept << " is missing";
            EXPECT_EQ(after.at(kept), bytes) << kept << " was changed";
        }
        EXPECT_EQ(Top(), mainMenu) << "\"false\" keeps the menus";
        EXPECT_EQ(Singleton<Application>::s_inst.GetCurrentLevel(), nullptr)
            << "and loads no level";
    }
}

TEST_F(MenuBaseTest, SaveSlotCommandsFindSavesAndResetOnlyAChosenSlot)
{
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    Folio* movie = m_menus.GetRoot();
    testing_support::SaveFolder saves;
    const auto retval = [&](const char* command, const char* args)
    {
        movie->SetMember("_root", "retval", "unset");
        EXPECT_TRUE(mainMenu->MyFSCommand(command, args)) << command;
        return RootText(movie, "retval");
    };
    m_settings.m_saveSlot = -1;
    EXPECT_EQ(retval("GetSaveSlot", ""), "") << "no saves at all";
    ASSERT_EQ(SaveSlots::CreateSlot("First", "KnightPlayerBase"), 0);
    testing_support::SaveFolder::RunQueue();
    ASSERT_EQ(SaveSlots::CreateSlot("Second", "RoguePlayerBase"), 1);
    testing_support::SaveFolder::RunQueue();
    EXPECT_EQ(retval("GetSaveSlot", ""), "0") << "the first existing slot";
    EXPECT_TRUE(mainMenu->MyFSCommand("SetSaveSlot", "1"));
    EXPECT_EQ(retval("GetSaveSlot", ""), "1") << "the chosen slot";
    EXPECT_EQ(retval("GetPlayerName", "1"), "Second");
    EXPECT_EQ(retval("GetPlayerName", "7"), "");
    for (const auto& [args, valid] : {std::pair{"1", "true"}, std::pair{"7", "false"},
                                      std::pair{"-1", "false"}, std::pair{"one", "false"}})
    {
        EXPECT_EQ(retval("IsSaveSlotValid", args), valid) << args;
    }
    EXPECT_FALSE(mainMenu->MyFSCommand("SetSaveSlot", nullptr));

    // Without a chosen slot an empty argument resets nothing; a named or chosen slot goes.
    m_settings.m_saveSlot = -1;
    const auto files = SaveFiles(saves);
    EXPECT_TRUE(mainMenu->MyFSCommand("ResetSaveFile", ""));
    EXPECT_TRUE(mainMenu->MyFSCommand("ResetSaveFile", "x"));
    EXPECT_EQ(SaveFiles(saves), files);
    EXPECT_TRUE(mainMenu->MyFSCommand("ResetSaveFile", "0"));
    EXPECT_FALSE(PlayerSavegame::SG_Exists(0));
    m_settings.m_saveSlot = 1;
    EXPECT_TRUE(mainMenu->MyFSCommand("ResetSaveFile", ""));
    EXPECT_FALSE(PlayerSavegame::SG_Exists(1));
    EXPECT_EQ(retval("GetSaveSlot", ""), "") << "the chosen slot's file is gone: no fallback";
}

TEST_F(MenuBaseTest, NewHeroAndEraseAskAboutTheShownHeroAndKeepItsRetiredCopy)
{
    Folio* movie = m_menus.GetRoot();
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    MenuBase* classes = m_menus.GetMenuByName("menu_SelectClass");
    MenuBase* nameEntry = m_menus.GetMenuByName("menu_EnterName");
    MenuConfirm* confirm = MenuConfirm::GetInstance();
    testing_support::SaveFolder saves;
    m_settings.m_saveSlot = -1;
    movie->SetMember("_root", "confirmLog", "");
    const auto click = [movie](const std::string& button)
    { return movie->InvokeASCallback(button.c_str(), "on_clicked", nullptr, 0); };
    const auto questionShown = [movie]
    {
        const quire::character* field = movie->Find("menu_confirm.MENUS_CONFIRM_QUESTION");
        return field != nullptr && field->get_visible();
    };

    // Without a hero there is nothing to ask about: "New hero" goes on, "Erase" does nothing.
    ASSERT_TRUE(click("menu_MainMenu.btn_erase"));
    EXPECT_EQ(Top(), mainMenu);
    ASSERT_TRUE(click("menu_MainMenu.btn_SAVE_4"));
    EXPECT_EQ(Top(), classes);
    ASSERT_TRUE(click("menu_SelectClass.btn_back"));
    ASSERT_EQ(Top(), mainMenu);

    // A hero saved twice in slot 1, and with the four slots taken both buttons ask about it, and
    // "no" changes nothing.
    ASSERT_EQ(SaveSlots::CreateSlot("Old", "MagePlayerBase", 1), 1);
    testing_support::SaveFolder::RunQueue();
    {
        PlayerSavegame again(1, PlayerSavegame::LOAD_HEADER, false);
        again.SG_Save();
    }
    testing_support::SaveFolder::RunQueue();
    // While one of the four slots is free, "New hero" takes it without a question.
    m_settings.m_saveSlot = 1;
    ASSERT_TRUE(click("menu_MainMenu.btn_SAVE_4"));
    EXPECT_EQ(Top(), classes);
    EXPECT_EQ(m_settings.m_saveSlot, 0);
    ASSERT_TRUE(click("menu_SelectClass.btn_back"));
    ASSERT_EQ(Top(), mainMenu);
    for (const std::int32_t slot : {0, 2, 3})
    {
        ASSERT_EQ(SaveSlots::CreateSlot("Other", "KnightPlayerBase", slot), slot);
    }
    testing_support::SaveFolder::RunQueue();
    m_settings.m_saveSlot = 1;
    const auto oldFiles = SaveFiles(saves);
    ASSERT_TRUE(oldFiles.count("tr2_001.savegame.bak"));
    for (const auto& [button, question] : {std::pair{"btn_SAVE_4", "Replace the hero Old?"},
                                           std::pair{"btn_erase", "Erase the hero Old?"}})
    {
        SCOPED_TRACE(button);
        ASSERT_TRUE(click(std::string("menu_MainMenu.") + button));
        ASSERT_EQ(Top(), confirm);
        EXPECT_EQ(FieldText("menu_confirm.detail"), question);
        EXPECT_FALSE(questionShown());
        ASSERT_TRUE(click("menu_confirm.btn_no"));
        EXPECT_EQ(Top(), mainMenu);
        EXPECT_EQ(SaveFiles(saves), oldFiles);
    }

    // "Yes" to a new hero goes on to the classes with the shown hero's slot chosen; the hero
    // named and started there replaces it, which is kept under the retired names.
    ASSERT_TRUE(click("menu_MainMenu.btn_SAVE_4"));
    ASSERT_TRUE(click("menu_confirm.btn_yes"));
    ASSERT_EQ(Top(), classes);
    EXPECT_EQ(m_settings.m_saveSlot, 1);
    EXPECT_EQ(SaveFiles(saves), oldFiles) << "nothing goes before the hero is started";
    EXPECT_TRUE(nameEntry->MyFSCommand("SetPlayerName", "Nia"));
    EXPECT_TRUE(nameEntry->MyFSCommand("StartGame", "false"));
    testing_support::SaveFolder::RunQueue();
    EXPECT_STREQ(PlayerSavegame::SG_GetPlayerName(1), "Nia");
    const std::string retired = std::string("tr2_001.savegame") + SaveSlots::RETIRED_SUFFIX;
    auto files = SaveFiles(saves);
    EXPECT_EQ(files[retired], oldFiles.at("tr2_001.savegame"));
    EXPECT_EQ(files[retired + ".bak"], oldFiles.at("tr2_001.savegame.bak"));
    ASSERT_TRUE(click("menu_SelectClass.btn_back"));
    ASSERT_EQ(Top(), mainMenu);

    // "Yes" to the erase empties the slot and keeps the erased hero in turn.
    const std::string nia = files.at("tr2_001.savegame");
    ASSERT_TRUE(click("menu_MainMenu.btn_erase"));
    EXPECT_EQ(FieldText("menu_confirm.detail"), "Erase the hero Nia?");
    ASSERT_TRUE(click("menu_confirm.btn_yes"));
    EXPECT_EQ(Top(), mainMenu);
    EXPECT_FALSE(PlayerSavegame::SG_Exists(1));
    files = SaveFiles(saves);
    EXPECT_EQ(files[retired], nia);

    // The quit question that follows is the localised one again, and its "yes" does no more.
    ASSERT_TRUE(click("menu_MainMenu.btn_quit"));
    ASSERT_EQ(Top(), confirm);
    EXPECT_TRUE(questionShown());
    EXPECT_EQ(FieldText("menu_confirm.detail"), "");
    ASSERT_TRUE(click("menu_confirm.btn_yes"));
    EXPECT_EQ(Top(), mainMenu);
    EXPECT_EQ(SaveFiles(saves), files);
    EXPECT_EQ(RootText(movie, "confirmLog"), "no;no;yes;yes;yes;");
}

TEST_F(MenuBaseTest, GameCommandsRefuseMissingArgumentsAndActWithoutAHeroAsTheirTableSays)
{
    MenuBase* mainMenu = m_menus.GetMenuByName("menu_MainMenu");
    Folio* movie = m_menus.GetRoot();
    ASSERT_EQ(LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true), nullptr);
    struct Case
    {
        const char* command;
        const char* args;
        bool result;
        const char* retval;  ///< null: left as "unset"
    };
    const Case cases[] = {
        {"LoadLevel", "undefined", false, nullptr},
        {"LoadLevel2", "", false, nullptr},
        {"LoadLevel2", "no_such_level", false, nullptr},
        {"EndLoading", "", false, nullptr},
        {"GetPlayerClass", "", true, ""},
        {"GetPlayerClass2", "", true, ""},
        {"GetCharProperty", "HP", true, nullptr},
        {"GetCharProp", "3", false, nullptr},
        {"GetHasTwoHandWeapon", "", false, nullptr},
        {"GetNumPotions", "", false, nullptr},
        {"IsMapLocLocked", "1", false, nullptr},
        {"AssignPoint", "Str", false, nullptr},
        {"AutoEquipSlot", "", false, nullptr},
        {"AutoEquipSlot", "ALL", false, nullptr},
        {"IncSkill", "", false, nullptr},
        {"IncSkill", "2", true, nullptr},
        {"SetDifficulty", "hard", true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command + (std::string(" ") + c.args));
        movie->SetMember("_root", "retval", "unset");
        EXPECT_EQ(mainMenu->MyFSCommand(c.command, c.args), c.result);
        EXPECT_EQ(RootText(movie, "retval"), c.retval != nullptr ? c.retval : "unset");
    }
    EXPECT_EQ(Top(), mainMenu) << "a refused LoadLevel keeps the menus";
    EXPECT_EQ(mainMenu->m_difficulty, "hard");

    EXPECT_TRUE(mainMenu->MyFSCommand("SetPlayerClass", "MagePlayerBase"));
    EXPECT_EQ(mainMenu->m_playerClass,
              Arrays::GetMemberIDByString<Arrays::CharacterTable>("MagePlayerBase"));
    EXPECT_TRUE(mainMenu->MyFSCommand("SetPlayerClass", "NoSuchClass"));
    EXPECT_EQ(mainMenu->m_playerClass, -1);
    EXPECT_TRUE(mainMenu->MyFSCommand("SetPlayerName", nullptr));
    EXPECT_FALSE(mainMenu->m_playerName.empty()) << "a default name";

    // "All" blocks every controller through the class-wide flag only.
    EXPECT_TRUE(mainMenu->MyFSCommand("LockCharacter", "All"));
    EXPECT_TRUE(v2Controller::s_blocked);
    EXPECT_TRUE(mainMenu->MyFSCommand("UnlockCharacter", "All"));
    EXPECT_FALSE(v2Controller::s_blocked);
    EXPECT_TRUE(mainMenu->MyFSCommand("ReturnToGame", ""));
    EXPECT_EQ(Top(), mainMenu) << "ReturnToGame without a chosen slot does nothing";
}

TEST_F(MenuBaseTest, TheMainMenuNamesEachReturnReasonWithItsTextAndNoneForTheQuietOnes)
{
    struct Case
    {
        std::int32_t reason;
        int index;  ///< sheet 28; -1: no message; -2: an empty message
    };
    for (const Case& c : {Case{0, -1}, Case{1, 211}, Case{2, 221}, Case{3, 208}, Case{4, 360},
                          Case{5, 217}, Case{6, 212}, Case{7, -1}, Case{8, 209}, Case{9, 220},
                          Case{10, 216}, Case{11, -2}, Case{-3, -2}})
    {
        SCOPED_TRACE(c.reason);
        const char* text = MenuMainMenu::ReasonText(c.reason);
        if (c.index == -1)
        {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        const char* expected = c.index >= 0 ? m_strings.getStringIdx(28, c.index) : "";
        EXPECT_STREQ(text, expected != nullptr ? expected : "");
    }
}

TEST_F(MenuBaseTest, TheMoviesFontIsTheFaceOfTheLanguageSet)
{
    // Every movie font other than the device fonts, "Symbol" and "Arial" is drawn with the one
    // face of an Asian language, and with its own file in the others.
    quire::glyph_provider* glyphs =
        m_menus.GetRoot()->GetPlayer()->get_context()->get_glyph_provider();
    ASSERT_NE(glyphs, nullptr);
    for (const auto& [language, file] :
         {std::pair{4, "data/japanese.ttf"}, std::pair{5, "data/nanumgothic.ttf"},
          std::pair{6, "data/wqy-zenhei.ttf"}, std::pair{1, "data/fontin smallcaps.ttf"}})
    {
        ASSERT_TRUE(m_settings.setLanguage(language));
        m_menus.ResetFonts();
        const quire::face_entity* face = glyphs->get_face_entity("fontin smallcaps", false, false);
        ASSERT_NE(face, nullptr) << language;
        EXPECT_TRUE(std::string_view(face->get_file_name().c_str()).ends_with(file))
            << language << ": " << face->get_file_name().c_str();
    }
}

TEST_F(MenuBaseTest, EveryMainMenuNoticeFitsOnItsOneLineInEveryLanguage)
{
    // The notice line stands over the menu's mountain, on a band of its own that shows only
    // under a notice: a text that ran on would cover the mountain.
    Folio* movie = m_menus.GetRoot();
    auto* notice = quire::cast_to<quire::edit_text_character>(movie->Find("menu_MainMenu.notice"));
    const quire::character* band = movie->Find("menu_MainMenu.notice_plate");
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->get_visible()) << "no notice yet";
    for (std::int32_t language = 0; language < GAME_LANGUAGE_COUNT; ++language)
    {
        // As the options' language step does.
        ASSERT_TRUE(m_settings.setLanguage(language));
        m_menus.ResetFonts();
        std::vector<std::pair<std::string, quire::as_value>> notices;
        // Every return reason's text, up to the first reason without one.
        for (std::int32_t reason = 1;; ++reason)
        {
            const char* text = MenuMainMenu::ReasonText(reason);
            if (text != nullptr && *text == '\0')
            {
                break;
            }
            if (text != nullptr)
            {
                notices.emplace_back("MainMenuError", quire::as_value(text));
            }
        }
        for (const char* symbol : {"MENUS_NOTHING_TO_LOAD", "MENUS_NOTHING_TO_ERASE"})
        {
            notices.emplace_back("showNotice", quire::as_value(symbol));
        }
        for (const auto& [function, argument] : notices)
        {
            ASSERT_TRUE(movie->InvokeASCallback("_root", function.c_str(), &argument, 1));
            const std::string shown = notice->get_text_value().c_str();
            SCOPED_TRACE(std::to_string(language) + ": " + shown);
            ASSERT_FALSE(shown.empty());
            std::set<float> baselines;
            float width = 0.0f;
            for (const quire::text_glyph_record& record : notice->get_glyph_records())
            {
                baselines.insert(record.m_style.m_y_offset);
                for (const quire::glyph& g : record.m_glyphs)
                {
                    width += g.m_advance;
                }
            }
            EXPECT_EQ(baselines.size(), 1u) << "the notice runs onto a second line";
            EXPECT_GT(width, 0.0f) << "laid out with the font's advances";
            EXPECT_TRUE(band->get_visible());
        }
    }
    const quire::as_value none("");
    ASSERT_TRUE(movie->InvokeASCallback("_root", "MainMenuError", &none, 1));
    EXPECT_FALSE(band->get_visible()) << "the notice is cleared";
}

}  // namespace
