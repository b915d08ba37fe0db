// Input of the movie facade on the writer-made menu movie: cursor samples become focus, press,
// release, drag and click events in a fixed order, the buttons play their state labels, and the
// behaviour flags change both. Screen pixels are movie pixels here; the play button covers
// (40..140, 40..80), the quit button inside menu_main (40..140, 120..160), and nothing is at
// (300, 300).
#include "folio/MenuMovie.h"

#include <string>
#include <vector>

namespace folio_test
{
namespace
{

class InputTest : public MenuMovieTest
{
protected:
    InputTest() { folio.SetEventListener(&listener); }

    RecordingListener listener{log};
};

TEST_F(InputTest, MenuFlagsPressReleaseAndTheClickInALaterUpdate)
{
    folio.SetInputBehavior(0x84);
    quire::sprite_instance* button = Clip("menu_main.btn_play");
    // The finger lands away from the last sample (0, 0): a move onto the button as well.
    Touch(60.0f, 60.0f, 1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"focus_in:btn_play", "roll_over:btn_play",
                                                    "drag_over:btn_play", "press:btn_play"}));
    EXPECT_EQ(Label(button), "pressed") << "focus_in, then pressed";
    EXPECT_EQ(folio.GetController(0).pressed.get(), button);

    // The same sample again changes nothing.
    Touch(60.0f, 60.0f, 1);
    EXPECT_TRUE(log.Take().empty());

    Touch(60.0f, 60.0f, 0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"release:btn_play"}));
    EXPECT_EQ(Label(button), "released");
    EXPECT_EQ(folio.GetController(0).pendingClick.get(), button);
    EXPECT_EQ(folio.GetController(0).pressed.get(), nullptr);

    // The click waits for the two frames of the "released" animation; its script handler sends
    // the fscommand.
    folio.Update(FRAME_MS, false);
    EXPECT_TRUE(log.Take().empty()) << "still playing";
    EXPECT_EQ(button->get_play_state(), quire::character::PLAY);
    folio.Update(FRAME_MS, false);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"clicked:btn_play", "fs:play:btn_play"}));
    EXPECT_EQ(folio.GetController(0).pendingClick.get(), nullptr);
}

TEST_F(InputTest, NoAnimationsFlagClicksAtReleaseWithoutFocusEvents)
{
    folio.SetInputBehavior(0x40);
    quire::sprite_instance* button = Clip("menu_main.btn_play");
    const int frame = button->get_current_frame();
    Touch(60.0f, 60.0f, 0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"roll_over:btn_play"}));
    Touch(60.0f, 60.0f, 1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"press:btn_play"}));
    Touch(62.0f, 61.0f, 1);
    EXPECT_TRUE(log.Take().empty()) << "no drag event";
    Touch(62.0f, 61.0f, 0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"release:btn_play", "clicked:btn_play",
                                                    "fs:play:btn_play"}));
    EXPECT_EQ(button->get_current_frame(), frame) << "no animation played";
    folio.Update(FRAME_MS, false);
    EXPECT_TRUE(log.Take().empty());
    // Moving to the other button moves the focus without focus events.
    Touch(60.0f, 140.0f, 0);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"roll_out:btn_play", "roll_over:btn_quit"}));
}

TEST_F(InputTest, ReleaseOutsideDragsAndStickyFocus)
{
    struct Case
    {
        int flags;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Dragged off and lifted outside: the release is outside and the focus goes.
        {0x84,
         {"focus_in:btn_play", "roll_over:btn_play", "drag_over:btn_play", "press:btn_play",
          "drag_out:btn_play", "drag:btn_play", "release_outside:btn_play", "focus_out:btn_play"}},
        // Sticky focus: an ordinary release and click wherever the finger is lifted.
        {0x85,
         {"focus_in:btn_play", "roll_over:btn_play", "drag_over:btn_play", "press:btn_play",
          "drag_out:btn_play", "drag:btn_play", "release:btn_play"}},
    };
    for (const Case& c : cases)
    {
        folio.SetInputBehavior(c.flags);
        folio.ResetFocus(0);
        folio.Update(FRAME_MS, false);
        (void)log.Take();
        Touch(60.0f, 60.0f, 1);
        Touch(300.0f, 300.0f, 1);
        Touch(300.0f, 300.0f, 0);
        EXPECT_EQ(log.Take(), c.expected) << c.flags;
        const bool sticky = (c.flags & Vellum::INPUT_STICKY_FOCUS) != 0;
        EXPECT_EQ(folio.GetController(0).focus.get() != nullptr, sticky) << c.flags;
        Touch(0.0f, 0.0f, 0);
    }
}

TEST_F(InputTest, FocusOnPressKeepsTheFocusWhileHovering)
{
    // 0x10 without 0x80: moving over buttons with nothing pressed leaves the focus alone.
    folio.SetInputBehavior(0x14);
    Touch(60.0f, 60.0f, 0);
    Touch(60.0f, 140.0f, 0);
    EXPECT_EQ(folio.GetController(0).focus.get(), nullptr);
    EXPECT_TRUE(log.Take().empty());
    Touch(60.0f, 140.0f, 1);
    EXPECT_EQ(folio.GetController(0).focus.get(), folio.Find("menu_main.btn_quit"));
}

TEST_F(InputTest, ListenerRefusalsHandledEventsAndDisabledControllers)
{
    folio.SetInputBehavior(0x84);
    // A refused focus-in leaves the controller without focus, so nothing is pressed.
    listener.refused = {Vellum::EVENT_FOCUS_IN};
    Touch(60.0f, 60.0f, 1);
    EXPECT_EQ(folio.GetController(0).focus.get(), nullptr);
    Touch(60.0f, 60.0f, 0);
    listener.refused.clear();
    (void)log.Take();

    // A handled press keeps the ActionScript onPress handler from running; the stray quit button
    // under the root sends "pressed" from its handler otherwise.
    struct Case
    {
        bool handled;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"press:btn_quit", "fs:pressed:btn_quit"}},
        {true, {"press:btn_quit"}},
    };
    for (const Case& c : cases)
    {
        listener.handled.clear();
        if (c.handled)
        {
            listener.handled.insert(Vellum::EVENT_PRESS);
        }
        folio.ResetFocus(0);
        Touch(420.0f, 270.0f, 0);
        (void)log.Take();
        Touch(420.0f, 270.0f, 1);
        EXPECT_EQ(log.Take(), c.expected) << c.handled;
        EXPECT_EQ(Label(Clip("btn_quit")), "pressed") << "played before the listener";
        Touch(420.0f, 270.0f, 0);
    }

    // A disabled controller records its cursor and moves its cursor clip, but makes no events.
    folio.ResetFocus(1);
    (void)log.Take();
    quire::character* pointer = folio.Find("menu_main.title");
    folio.GetController(1).cursorClip = pointer;
    folio.GetController(1).enabled = false;
    Touch(60.0f, 60.0f, 1, 1);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(folio.GetController(1).cursor.state, 1);
    EXPECT_EQ(folio.GetRoot()->get_active_controller(), 1);
    EXPECT_FLOAT_EQ(pointer->get_matrix().m_[0][2], 1200.0f) << "twips";
    EXPECT_FLOAT_EQ(pointer->get_matrix().m_[1][2], 1200.0f);
}

TEST_F(InputTest, EnablingPlaysItsLabelsAndDisabledButtonsTakeNoInput)
{
    folio.SetInputBehavior(0x84);
    quire::sprite_instance* button = Clip("menu_main.btn_play");
    folio.SetEnabled(button, false);
    EXPECT_FALSE(button->get_enabled());
    EXPECT_FALSE(Vellum::CanHandleMouseEvent(button));
    // Without "activated" enabling plays "focus_out".
    folio.SetEnabled(button, true);
    EXPECT_EQ(Label(button), "focus_out");
    EXPECT_TRUE(Vellum::CanHandleMouseEvent(button));
    EXPECT_FALSE(Vellum::CanHandleMouseEvent(folio.Find("menu_main.title")));
    EXPECT_FALSE(Vellum::CanHandleMouseEvent(nullptr));
}

}  // namespace
}  // namespace folio_test
