// Menu states of the writer-made menu movie: registration, the calls and statuses of push,
// switch and pop, background updates, hiding clips that wait for a click, the remembered focus,
// and the routing of input events and fscommands to the states.
#include "folio/MenuMovie.h"
#include "support/QuireTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace folio_test
{
namespace
{

class FolioTest : public MenuMovieTest
{
protected:
    FolioTest()
    {
        EXPECT_TRUE(folio.RegisterState(&mainMenu, nullptr));
        EXPECT_TRUE(folio.RegisterState(&options, "menu_options"));
    }

    RecordingState mainMenu{"menu_main", log};
    RecordingState options{"options", log};
};

TEST_F(FolioTest, RegistrationHidesTheClipsAndFindsStatesByExactName)
{
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu_main.Create", "options.Create"}));
    EXPECT_FALSE(mainMenu.GetCharacter()->get_visible());
    EXPECT_EQ(options.GetCharacter(), folio.Find("menu_options"));
    EXPECT_EQ(options.GetOwner(), &folio);
    EXPECT_EQ(folio.GetState("options"), &options);
    EXPECT_EQ(folio.GetState("Options"), nullptr);
    EXPECT_EQ(folio.GetCurrentState(), nullptr);

    const quire_test::LogCapture capture;
    RecordingState missing("menu_missing", log);
    EXPECT_FALSE(folio.RegisterState(&missing, nullptr));
    EXPECT_FALSE(folio.PushMenu("menu_missing"));
    EXPECT_EQ(capture.Errors().size(), 2u);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(FolioTest, PushSwitchAndPopCallTheStatesInOrder)
{
    (void)log.Take();
    // Switching on an empty stack is a push.
    ASSERT_TRUE(folio.SwitchMenu("menu_main"));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu_main.Show", "menu_main.GotFocus"}));
    EXPECT_EQ(mainMenu.GetStatus(), Folio::State::STATUS_SHOWN);
    EXPECT_TRUE(mainMenu.GetCharacter()->get_visible());
    EXPECT_EQ(folio.GetContext(), mainMenu.GetCharacter());

    // Push over a clip with "focus_out": it stays visible, covered, updated in the background.
    ASSERT_TRUE(folio.PushMenu("options"));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu_main.LostFocus", "options.Show",
                                                    "options.GotFocus"}));
    EXPECT_EQ(mainMenu.GetStatus(), Folio::State::STATUS_COVERED);
    EXPECT_EQ(Label(Clip("menu_main")), "focus_out");
    EXPECT_EQ(folio.GetCurrentState(), &options);
    EXPECT_TRUE(folio.IsStateInStack(&mainMenu));
    folio.Update(FRAME_MS, false);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"options.Update", "menu_main.UpdateBackground"}));
    EXPECT_TRUE(mainMenu.GetCharacter()->get_visible());

    // Pop: the revealed state gets the focus back, not Show.
    ASSERT_TRUE(folio.PopMenu());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"options.LostFocus", "options.Hide",
                                                    "menu_main.GotFocus"}));
    EXPECT_EQ(mainMenu.GetStatus(), Folio::State::STATUS_SHOWN_AGAIN);
    EXPECT_EQ(options.GetStatus(), Folio::State::STATUS_HIDING);
    EXPECT_EQ(Label(Clip("menu_main")), "focus_in");
    EXPECT_EQ(folio.GetContext(), mainMenu.GetCharacter());
    // The popped clip disappears once its "hide" animation stops.
    for (int frame = 0; frame < 4; ++frame)
    {
        folio.Update(FRAME_MS, false);
    }
    EXPECT_FALSE(options.GetCharacter()->get_visible());
    (void)log.Take();

    // Switch: the old state hides.
    ASSERT_TRUE(folio.SwitchMenu("options"));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu_main.LostFocus", "menu_main.Hide",
                                                    "options.Show", "options.GotFocus"}));
    EXPECT_EQ(mainMenu.GetStatus(), Folio::State::STATUS_HIDING);
    EXPECT_FALSE(folio.IsStateInStack(&mainMenu));

    ASSERT_TRUE(folio.PushMenu("menu_main"));
    (void)log.Take();
    folio.PopAll();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu_main.Hide", "options.Hide"}));
    EXPECT_EQ(folio.GetCurrentState(), nullptr);
    EXPECT_EQ(folio.GetContext(), folio.GetFlashRoot());
}

TEST_F(FolioTest, EventsGoToTheStateOfTheirClipAndFSCommandsToTheTop)
{
    folio.SetInputBehavior(0x84);
    ASSERT_TRUE(folio.PushMenu("menu_main"));
    ASSERT_TRUE(folio.PushMenu("options"));
    (void)log.Take();
    // The main menu's play button, in the background state: its events go to menu_main, and
    // the fscommand of its click goes to the top state.
    folio.SetFocus("menu_main.btn_play", 0);
    folio.InvokeASCallback("menu_main.btn_play", "on_clicked", nullptr, 0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu_main.focus_in:btn_play",
                                                    "options.fs:play:btn_play"}));
    // A touch on the top menu's back button: the old focus's events go to its state. The
    // finger lands away from the last sample, which counts as a move onto the button.
    Touch(310.0f, 50.0f, 1);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"menu_main.focus_out:btn_play", "options.focus_in:btn_back",
                                        "options.roll_over:btn_back", "options.drag_over:btn_back",
                                        "options.press:btn_back"}));
}

TEST_F(FolioTest, StickyFocusIsRememberedAndCoveredMenusAreDisabled)
{
    folio.SetInputBehavior(0x01 | 0x04 | 0x08);
    ASSERT_TRUE(folio.PushMenu("menu_main"));
    // The default focus is the first visible, enabled button of the menu.
    EXPECT_EQ(folio.GetController(0).focus.get(), folio.Find("menu_main.btn_play"));
    folio.SetFocus("menu_main.btn_quit", 0);
    ASSERT_TRUE(folio.PushMenu("options"));
    EXPECT_EQ(folio.GetController(0).focus.get(), folio.Find("menu_options.btn_back"));
    EXPECT_FALSE(Clip("menu_main")->get_enabled()) << "covered";
    EXPECT_TRUE(Clip("menu_options")->get_enabled());
    ASSERT_TRUE(folio.PopMenu());
    EXPECT_EQ(folio.GetController(0).focus.get(), folio.Find("menu_main.btn_quit"));
    EXPECT_TRUE(Clip("menu_main")->get_enabled());
    EXPECT_FALSE(Clip("menu_options")->get_enabled());
}

TEST_F(FolioTest, AHidingClipWaitsForAPendingClick)
{
    folio.SetInputBehavior(0x84);
    ASSERT_TRUE(folio.PushMenu("menu_main"));
    ASSERT_TRUE(folio.PushMenu("options"));
    // Press and release the options' back button, then pop while its click is pending.
    Touch(310.0f, 50.0f, 1);
    Touch(310.0f, 50.0f, 0);
    ASSERT_NE(folio.GetController(0).pendingClick.get(), nullptr);
    ASSERT_TRUE(folio.PopMenu());
    (void)log.Take();
    quire::character* clip = options.GetCharacter();
    // The "hide" animation stops after one frame, the button's "released" after two: the clip
    // stays while the click is pending and goes on the update that delivers it.
    folio.Update(FRAME_MS, false);
    EXPECT_EQ(clip->get_play_state(), quire::character::STOP);
    EXPECT_NE(folio.GetController(0).pendingClick.get(), nullptr);
    EXPECT_TRUE(clip->get_visible());
    folio.Update(FRAME_MS, false);
    EXPECT_EQ(folio.GetController(0).pendingClick.get(), nullptr);
    EXPECT_FALSE(clip->get_visible());
    const std::vector<std::string> calls = log.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "menu_main.clicked:btn_back"), calls.end())
        << "routed to the top state, as btn_back is in no stacked clip";
}

/// A state that empties the whole stack from its background update.
class PopAllInBackground : public RecordingState
{
public:
    using RecordingState::RecordingState;
    using RecordingState::UpdateBackground;
    void UpdateBackground(int elapsedMs) override
    {
        RecordingState::UpdateBackground(elapsedMs);
        GetOwner()->PopAll();
    }
};

TEST_F(FolioTest, ABackgroundUpdateMayEmptyTheStack)
{
    PopAllInBackground popper("btn_quit", log);
    ASSERT_TRUE(folio.RegisterState(&popper, nullptr));
    ASSERT_TRUE(folio.PushMenu("menu_main"));
    ASSERT_TRUE(folio.PushMenu("btn_quit"));
    ASSERT_TRUE(folio.PushMenu("options"));
    ASSERT_TRUE(popper.GetCharacter()->get_visible());
    (void)log.Take();
    folio.Update(FRAME_MS, false);
    const std::vector<std::string> calls = log.Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "options.Update");
    EXPECT_EQ(calls[1], "btn_quit.UpdateBackground");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "menu_main.UpdateBackground"), 0)
        << "popped before its turn";
    EXPECT_EQ(folio.GetCurrentState(), nullptr);
}

}  // namespace
}  // namespace folio_test
