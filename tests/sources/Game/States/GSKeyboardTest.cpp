#include "Game/States/GSKeyboard.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/IEventReceiver.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/StateMachine/StateMachine.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

/// The state under the keyboard: counts what reaches it.
class MenuState : public StateBase
{
public:
    void Ctor(const StateMachine*) override {}
    void Dtor(const StateMachine*) override {}
    void Pause(const StateMachine*) override { ++paused; }
    void Resume(const StateMachine*) override { ++resumed; }
    void Update(StateMachine*, double) override {}
    void Draw(const StateMachine*) override { ++drawn; }

    int paused = 0;
    int resumed = 0;
    int drawn = 0;
};

class KeyCounter : public IEventReceiver
{
public:
    bool onEvent(const IEvent*, const EventManager*) override
    {
        ++keys;
        return false;
    }
    int keys = 0;
};

/// An application with its event manager and state stack, a menu state on the stack, and
/// everything of the keyboard reset.
class GSKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App().m_eventManager = &m_events;
        App().m_stateMachine = &m_machine;
        m_machine.SwitchState(&m_menu, false);
        m_machine.Update(0.0);
        GSKeyboard::ClearString();
        App().m_keyboardRequested = false;
        App().m_reenableInteraction = false;
    }
    void TearDown() override
    {
        m_machine.__clear();
        GSKeyboard::ClearString();
        OnScreenKeyboard::s_isOver = true;
        App().m_eventManager = nullptr;
        App().m_stateMachine = nullptr;
        App().m_keyboardRequested = false;
        App().m_reenableInteraction = false;
    }

    /// The player types text: the text field's content lands in the buffer.
    static void Type(const char* text)
    {
        std::strncpy(GSKeyboard::s_strBuffer, text, GSKeyboard::BUFFER_SIZE - 1);
    }

    void Key(std::uint32_t code, bool pressed)
    {
        m_events.Raise(EvKeyboard(0, code, pressed, false, false));
    }

    /// Runs an entry: query, first update, typing, Return, the update that pops it.
    void Enter(const char* field, std::uint32_t maxLength, const char* start, bool keep,
               const char* typed)
    {
        GSKeyboard::QueryString(field, maxLength, start, keep);
        m_machine.Update(0.0);
        ASSERT_EQ(m_machine.GetCurrentState(), &GSKeyboard::s_inst);
        if (typed != nullptr)
        {
            Type(typed);
        }
        Key(13, true);
        Key(13, false);
        m_machine.Update(0.0);
        m_machine.Update(0.0);
        ASSERT_EQ(m_machine.GetCurrentState(), &m_menu);
    }

    EventManager m_events;
    StateMachine m_machine;
    MenuState m_menu;
};

TEST_F(GSKeyboardTest, AnEntryRunsOverTheMenuUntilReturn)
{
    KeyCounter others;
    (void)m_events.Attach(EV_KEYBOARD, &others, 0);

    GSKeyboard::QueryString("PlayerName", 12, "Ignored", false);
    m_machine.Update(0.0);
    EXPECT_EQ(m_machine.GetCurrentState(), &GSKeyboard::s_inst);
    EXPECT_EQ(m_menu.paused, 1);
    EXPECT_TRUE(GSKeyboard::s_inst.IsOpened());
    EXPECT_TRUE(App().m_keyboardRequested);
    EXPECT_FALSE(OnScreenKeyboard::s_isOver);
    EXPECT_EQ(OnScreenKeyboard::s_outMaxLetterCount, 12);
    EXPECT_EQ(OnScreenKeyboard::s_outBufLen, 52u);

    m_machine.Draw();
    EXPECT_EQ(m_menu.drawn, 1);  // the menu draws beneath the keyboard

    Type("Rowan");
    Key(65, true);  // other keys are swallowed
    Key(13, true);  // the press of Return does not end it
    m_machine.Update(0.0);
    EXPECT_EQ(m_machine.GetCurrentState(), &GSKeyboard::s_inst);
    Key(13, false);
    EXPECT_EQ(others.keys, 0);
    EXPECT_TRUE(OnScreenKeyboard::s_isOver);
    EXPECT_FALSE(App().m_keyboardRequested);
    EXPECT_TRUE(App().m_reenableInteraction);

    m_machine.Update(0.0);
    m_machine.Update(0.0);
    EXPECT_EQ(m_machine.GetCurrentState(), &m_menu);
    EXPECT_EQ(m_menu.resumed, 1);
    EXPECT_STREQ(GSKeyboard::GetLastString(), "Rowan");
    Key(65, true);  // detached: keys reach the game again
    EXPECT_EQ(others.keys, 1);
    (void)m_events.Detach(EV_KEYBOARD, &others);
}

TEST_F(GSKeyboardTest, ThePasswordHasItsOwnBufferAndIsWipedAfterUse)
{
    Enter("PlayerName", 20, nullptr, true, "Rowan");
    Enter("HVPassword", 20, "", false, "s3cret");
    EXPECT_STREQ(GSKeyboard::GetLastString(), "s3cret");
    EXPECT_STREQ(GSKeyboard::s_strBuffer1, "Rowan");
    EXPECT_TRUE(GSKeyboard::IsNetworkMenu());
    EXPECT_TRUE(GSKeyboard::s_tmpValue.empty());  // no copy of the start text lingers

    GSKeyboard::ClearPassword();
    for (const char byte : GSKeyboard::s_strBuffer2)
    {
        ASSERT_EQ(byte, '\0');
    }
    EXPECT_STREQ(GSKeyboard::s_strBuffer1, "Rowan");

    // Any other field shares the first buffer, never the password's.
    Enter("HVLogin", 20, "mail@example.org", false, nullptr);
    EXPECT_STREQ(GSKeyboard::GetLastString(), "mail@example.org");
    EXPECT_STREQ(GSKeyboard::s_strBuffer2, "");
}

TEST_F(GSKeyboardTest, ThePlayerNameKeepsItsTextAndResetsOnlyWhenEmpty)
{
    GSKeyboard::QueryString("PlayerName", 12, "Menu text", true);
    EXPECT_STREQ(GSKeyboard::GetLastString(), "");  // kept buffer: the start text is ignored
    m_machine.Update(0.0);
    EXPECT_TRUE(GSKeyboard::MustResetString());
    EXPECT_FALSE(GSKeyboard::IsNetworkMenu());
    Type("Ilse");
    Key(13, false);
    m_machine.Update(0.0);
    m_machine.Update(0.0);

    GSKeyboard::QueryString("PlayerName", 12, "Menu text", true);
    m_machine.Update(0.0);
    EXPECT_STREQ(GSKeyboard::GetLastString(), "Ilse");
    EXPECT_FALSE(GSKeyboard::MustResetString());
    Key(13, false);
}

TEST_F(GSKeyboardTest, LimitsAreKeptAndALongStartTextIsCutOnACharacterBoundary)
{
    // 98 ASCII bytes then a three-byte character: 101 bytes do not fit in 99.
    const std::string start = std::string(98, 'a') + "\xE2\x82\xAC";
    GSKeyboard::QueryString("Comment", 250, start.c_str(), false);
    EXPECT_EQ(GSKeyboard::s_tmpSize, 100u);
    EXPECT_EQ(std::string(GSKeyboard::GetLastString()), std::string(98, 'a'));
    m_machine.Update(0.0);
    EXPECT_EQ(OnScreenKeyboard::s_outMaxLetterCount, 100);
    EXPECT_EQ(OnScreenKeyboard::s_bufIdx, 98);
    Key(13, false);
}

TEST_F(GSKeyboardTest, AnEntryThatCannotStartPopsAtOnce)
{
    OnScreenKeyboard::s_isOver = false;  // another entry still runs
    GSKeyboard::QueryString("Comment", 10, "x", false);
    m_machine.Update(0.0);
    EXPECT_FALSE(GSKeyboard::s_inst.IsOpened());
    m_machine.Update(0.0);
    EXPECT_EQ(m_machine.GetCurrentState(), &m_menu);
    EXPECT_FALSE(OnScreenKeyboard::GetString("t", nullptr, 5, nullptr));
    OnScreenKeyboard::s_isOver = true;
    EXPECT_FALSE(OnScreenKeyboard::GetString("t", nullptr, 5, nullptr));  // no buffer
}

}  // namespace
