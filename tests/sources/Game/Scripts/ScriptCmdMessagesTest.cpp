// The dialogue, tutorial and message-queue commands on the program's message queues and the
// settings file's tutorial flags, each in normal and in skip mode.
#include "Game/Scripts/ScriptCmdMessages.h"

#include "Core/Device/Device.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/CapturingLogger.h"
#include "support/FakeDevicePlatform.h"
#include "support/ScriptCommandWorld.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

template <class T, int N = 1>
MenuMessageManager<T, N>& Queue()
{
    return Singleton<MenuMessageManager<T, N>>::s_inst;
}

MenuMessageManager<StatusMsg, 4>& Statuses()
{
    return Queue<StatusMsg, 4>();
}

void FlushAll()
{
    Queue<DialogMsg>().FlushEnqueuedMessages(0);
    Queue<TutorialMsg>().FlushEnqueuedMessages(0);
    Queue<CharMenuTutorialMsg>().FlushEnqueuedMessages(0);
    Queue<AchievementMsg>().FlushEnqueuedMessages(0);
    Queue<OnlineStatusMsg>().FlushEnqueuedMessages(0);
    for (int queue = 0; queue < 4; ++queue)
    {
        Statuses().FlushEnqueuedMessages(queue);
    }
}

/// The styles of the dialogue queue's lines, front first.
std::vector<int> DialogStyles()
{
    std::vector<int> styles;
    for (int i = 0; i < Queue<DialogMsg>().GetCount(0); ++i)
    {
        styles.push_back(Queue<DialogMsg>().GetMessage(0, i)->style);
    }
    return styles;
}

std::vector<int> TutorialTexts()
{
    std::vector<int> texts;
    for (int i = 0; i < Queue<TutorialMsg>().GetCount(0); ++i)
    {
        texts.push_back(Queue<TutorialMsg>().GetMessage(0, i)->messageId);
    }
    return texts;
}

std::vector<std::string> MenuTutorialFrames()
{
    std::vector<std::string> frames;
    for (int i = 0; i < Queue<CharMenuTutorialMsg>().GetCount(0); ++i)
    {
        frames.push_back(Queue<CharMenuTutorialMsg>().GetMessage(0, i)->frame);
    }
    return frames;
}

class ScriptCmdMessagesTest : public ScriptCommandWorld
{
protected:
    ScriptCmdMessagesTest()
    {
        FlushAll();
        Device::SetPlatform(&m_platform);
        m_settings.loadSettings(true);
        m_settings.loadSettings(false);
        Singleton<Application>::s_inst.m_settings = &m_settings;
    }
    ~ScriptCmdMessagesTest() override
    {
        FlushAll();
        Singleton<Application>::s_inst.m_settings = nullptr;
        Device::SetPlatform(nullptr);
        GetOnline()->SetIsOnlineGame(false);
        PlayerSavegame::m_difficultyLevel = 0;
    }

    /// The tutorial flags as the settings file holds them now.
    static std::vector<int> StoredFlags()
    {
        SavegameManager stored;
        stored.loadSettings(true);
        stored.loadSettings(false);
        return std::vector<int>(stored.m_tutorialFlags.begin(), stored.m_tutorialFlags.end());
    }

    FakeDevicePlatform m_platform;
    SavegameManager m_settings;
};

TEST_F(ScriptCmdMessagesTest, DialoguesQueueOutsideSkipModeOnly)
{
    const struct
    {
        const char* script;
        /// Styles queued before the case runs.
        std::vector<int> before;
        /// The queue's styles after a normal run, and after a skipped one.
        std::vector<int> normal;
        std::vector<int> skipped;
    } cases[] = {
        {"TwoLines", {}, {0, 0}, {}},  {"TwoLines", {5}, {5, 0, 0}, {}}, {"Interrupt", {}, {3}, {}},
        {"Interrupt", {5, 5}, {}, {}}, {"NoConversation", {}, {}, {}},
    };
    for (const auto& c : cases)
    {
        for (const bool skip : {false, true})
        {
            FlushAll();
            for (const int style : c.before)
            {
                Queue<DialogMsg>().EnqueueMessage(DialogMsg(0, 0, style, -1), 0, false);
            }
            EXPECT_FALSE(RunCase(c.script, skip));
            EXPECT_EQ(DialogStyles(), skip ? c.skipped : c.normal)
                << c.script << " after " << c.before.size() << (skip ? " skipped" : "");
        }
    }
}

TEST_F(ScriptCmdMessagesTest, AConversationQueuesEveryStepAndAnInterruptingLineIsLocal)
{
    const int intro = Arrays::GetMemberIDByString<Arrays::Dialogs>("Elder_Intro");
    ASSERT_EQ(intro, 0) << "the case names dialogue 0";
    EXPECT_FALSE(RunCase("Conversation"));
    EXPECT_EQ(Queue<DialogMsg>().GetCount(0),
              static_cast<int>(Arrays::Dialogs::members[intro].stepsSize));
    EXPECT_GT(Queue<DialogMsg>().GetCount(0), 1);

    EXPECT_TRUE(Scripts().IsScriptLocal(Case("Interrupt")));
    EXPECT_FALSE(Scripts().IsScriptLocal(Case("TwoLines")));
}

TEST_F(ScriptCmdMessagesTest, WaitDialogHoldsTheScriptUntilEveryLineIsTakenOff)
{
    Queue<DialogMsg>().EnqueueMessage(DialogMsg(0, 0, 1, -1), 0, false);
    EXPECT_TRUE(RunCase("TalkAndWait"));
    EXPECT_TRUE(PassCase("TalkAndWait"));
    Queue<DialogMsg>().SkipEnqueuedMessage(0, true);
    EXPECT_TRUE(PassCase("TalkAndWait")) << "one line left";
    Queue<DialogMsg>().SkipEnqueuedMessage(0, true);
    EXPECT_FALSE(PassCase("TalkAndWait"));

    EXPECT_FALSE(RunCase("TalkAndWait", true)) << "a skip empties the queue and adds nothing";
    EXPECT_TRUE(Queue<DialogMsg>().IsEmpty(0));
}

TEST_F(ScriptCmdMessagesTest, TutorialMessagesQueueSkipAndFlushTheSameInEveryMode)
{
    for (const bool skip : {false, true})
    {
        FlushAll();
        const std::string mode = skip ? "skipped" : "normal";
        EXPECT_FALSE(RunCase("Tutorials", skip));
        EXPECT_EQ(TutorialTexts(), (std::vector<int>{10, 11}))
            << "a negative text is dropped; " << mode;
        EXPECT_EQ(Queue<TutorialMsg>().GetMessage(0, 1)->duration, 300) << mode;
        EXPECT_FALSE(RunCase("SkipTutorial", skip));
        EXPECT_EQ(TutorialTexts(), (std::vector<int>{11})) << mode;
        EXPECT_FALSE(RunCase("Tutorials", skip));
        EXPECT_FALSE(RunCase("SkipTutorials", skip));
        EXPECT_EQ(TutorialTexts(), (std::vector<int>{})) << mode;
        EXPECT_FALSE(RunCase("SkipTutorial", skip)) << "an empty queue";

        EXPECT_FALSE(RunCase("MenuTutorials", skip));
        EXPECT_EQ(MenuTutorialFrames(), (std::vector<std::string>{"stats", "bag"})) << mode;
        EXPECT_EQ(Queue<CharMenuTutorialMsg>().GetMessage(0, 0)->menu, "menu_character");
        EXPECT_FALSE(RunCase("SkipMenuTutorial", skip));
        EXPECT_EQ(MenuTutorialFrames(), (std::vector<std::string>{"bag"})) << mode;
        EXPECT_FALSE(RunCase("MenuTutorials", skip));
        EXPECT_FALSE(RunCase("SkipMenuTutorials", skip));
        EXPECT_EQ(MenuTutorialFrames(), (std::vector<std::string>{})) << mode;
    }
}

TEST_F(ScriptCmdMessagesTest, FlushMessagesEmptiesTheHudQueuesButLeavesTutorialsAndOtherStatuses)
{
    for (const bool skip : {false, true})
    {
        Queue<DialogMsg>().EnqueueMessage(DialogMsg(), 0, false);
        Queue<AchievementMsg>().EnqueueMessage(AchievementMsg(), 0, false);
        Statuses().EnqueueMessage(StatusMsg{"front"}, 0, false);
        Statuses().EnqueueMessage(StatusMsg{"other"}, 1, false);
        Queue<OnlineStatusMsg>().EnqueueMessage(OnlineStatusMsg{"joined"}, 0, false);
        Queue<TutorialMsg>().EnqueueMessage(TutorialMsg{1, 1}, 0, false);
        Queue<CharMenuTutorialMsg>().EnqueueMessage(CharMenuTutorialMsg(1, "f", "m"), 0, false);
        EXPECT_FALSE(RunCase("Flush", skip));
        EXPECT_EQ(Queue<DialogMsg>().GetCount(0), 0);
        EXPECT_EQ(Queue<AchievementMsg>().GetCount(0), 0);
        EXPECT_EQ(Statuses().GetCount(0), 0);
        EXPECT_EQ(Queue<OnlineStatusMsg>().GetCount(0), 0);
        EXPECT_EQ(Statuses().GetCount(1), 1);
        EXPECT_EQ(Queue<TutorialMsg>().GetCount(0), 1);
        EXPECT_EQ(Queue<CharMenuTutorialMsg>().GetCount(0), 1);
        FlushAll();
    }
}

TEST_F(ScriptCmdMessagesTest, LockTutorialClearsTheFlagInTheSettingsFileAndChecksTheIndex)
{
    std::vector<int> expected(SavegameManager::TUTORIAL_FLAG_COUNT, 1);
    EXPECT_FALSE(RunCase("Lock2"));
    expected[2] = 0;
    EXPECT_EQ(StoredFlags(), expected);

    testing_support::CapturingLogger log;
    EXPECT_FALSE(RunCase("LockOutside", true));
    EXPECT_EQ(StoredFlags(), expected) << "tutorial 14 is past the flags";
    EXPECT_NE(log.text().find("tutorial 14"), std::string::npos) << log.text();
}

TEST_F(ScriptCmdMessagesTest, DoTutorialRunsItsScriptOnceOfflineOnTheFirstDifficulty)
{
    Character* hero = MakeLocalHero();
    hero->m_playerSavegame->m_difficultyUnlocked = 2;
    const int lesson = Case("Tutorial_Lesson");
    const struct
    {
        const char* what;
        const char* script;
        std::int32_t difficulty;
        bool online;
        bool starts;
        /// The flag of tutorial 3 and tutorial 4 afterwards.
        int flag3;
        int flag4;
    } cases[] = {
        {"on a higher difficulty", "Tutor3", 1, false, false, 1, 1},
        {"online", "Tutor3", 0, true, false, 1, 1},
        {"the first time", "Tutor3", 0, false, true, 0, 1},
        {"a second time", "Tutor3", 0, false, false, 0, 1},
        {"a script nobody has", "TutorUnknown", 0, false, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        Scripts().StopScript(lesson);
        hero->SG_SetGameDifficulty(c.difficulty);
        GetOnline()->SetIsOnlineGame(c.online);
        (void)RunCase(c.script);
        GetOnline()->SetIsOnlineGame(false);
        EXPECT_EQ(Scripts().IsScriptRunning(lesson), c.starts) << c.what;
        EXPECT_EQ(m_settings.m_tutorialFlags[3], c.flag3) << c.what;
        EXPECT_EQ(StoredFlags()[3], c.flag3) << c.what;
        EXPECT_EQ(StoredFlags()[4], c.flag4) << c.what;
    }
}

}  // namespace
