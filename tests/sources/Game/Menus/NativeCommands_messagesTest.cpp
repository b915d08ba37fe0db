// The message-queue natives against a HUD movie that notes every call it gets: getters read the
// front record without removing it, skip and stop natives remove it and announce the next one
// on the kind's clip, in an online game only the host skips a dialog line and tells the others.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/TextSheetFixture.h"
#include "Game/Menus/CachedCharacter.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "GameTestPaths.h"
#include "Online/messages/GameMessages.h"
#include "Utils/EngineFileStream.h"
#include "Utils/Singleton.h"
#include "support/HostingPlayers.h"
#include "support/NativeCalls.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "ferrix/io/IReadFile.h"
#include "folio/Folio.h"
#include "quire/as_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

template <class T, int N = 1>
MenuMessageManager<T, N>& Queue()
{
    return Singleton<MenuMessageManager<T, N>>::s_inst;
}

class NativeCommandsMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(NATIVE_FIXTURE_DIR));
        m_menus.LoadMenu(MenuManager::MOVIE_HUD);
        ASSERT_NE(Hud(), nullptr);
        NativeCommands::RegisterAll();
        FlushAll();
        m_strings.SetResourceOpener(
            [](const char* path) -> std::unique_ptr<IStreamBase>
            {
                const std::string fullPath = std::string(NATIVE_FIXTURE_DIR) + "/" + path;
                return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
            });
        (void)m_strings.switchPack(0, false);
        Singleton<Application>::s_inst.m_stringManager = &m_strings;
    }
    void TearDown() override
    {
        FlushAll();
        Singleton<Application>::s_inst.m_stringManager = nullptr;
        Singleton<Application>::s_inst.m_playerManager = nullptr;
    }
    static void FlushAll()
    {
        Queue<StatusMsg, 4>().FlushEnqueuedMessages(0);
        Queue<OnlineStatusMsg>().FlushEnqueuedMessages(0);
        Queue<TutorialMsg>().FlushEnqueuedMessages(0);
        Queue<DialogMsg>().FlushEnqueuedMessages(0);
        Queue<CharMenuTutorialMsg>().FlushEnqueuedMessages(0);
        Queue<AchievementMsg>().FlushEnqueuedMessages(0);
    }

    Folio* Hud() const { return m_menus.GetHUDRoot(); }
    /// The calls the HUD movie noted since the last look, and forgets them.
    std::string TakeCalls()
    {
        quire::as_value log;
        quire::character* root = Hud()->GetFlashRoot();
        (void)root->get_member(quire::qu_stringi("callLog"), &log);
        const std::string calls = log.to_string();
        (void)root->set_member(quire::qu_stringi("callLog"), quire::as_value(""));
        return calls;
    }
    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        quire::as_environment env(Hud()->GetPlayer());
        return CallNative(env, name, args);
    }
    /// A new empty object of the HUD's player, as a movie passes one.
    quire::smart_ptr<quire::as_object> NewObject() const
    {
        return new quire::as_object(Hud()->GetPlayer());
    }
    static std::string Member(quire::as_object& object, const char* name)
    {
        quire::as_value value;
        quire::qu_string text;
        return object.get_member(quire::qu_stringi(name), &value) ? value.to_string(&text).c_str()
                                                                  : "<unset>";
    }

    MenuManager m_menus;
    FixtureSheetList m_sheets;
    StringManager m_strings{&m_sheets};
};

TEST_F(NativeCommandsMessagesTest, StatusLinesAreReadUntilStoppedAndTheNextIsAnnounced)
{
    EXPECT_TRUE(Call("NativeGetNextStatusMessage").is_undefined()) << "an empty queue";
    Queue<StatusMsg, 4>().EnqueueMessage(StatusMsg{"first"}, 0, true);
    Queue<StatusMsg, 4>().EnqueueMessage(StatusMsg{"second"}, 0, true);
    EXPECT_EQ(TakeCalls(), "onStatusMessage 0;") << "announced at the first only";
    for (int read = 0; read < 2; ++read)
    {
        EXPECT_STREQ(Call("NativeGetNextStatusMessage", {"ignored"}).to_string(), "first");
    }
    for (const char* kind : {"Status", "status ", "stat", "STATUS"})
    {
        Call("NativeStopMessage", {kind});
    }
    EXPECT_EQ((Queue<StatusMsg, 4>().GetCount(0)), 2) << "kinds compare exactly";
    EXPECT_EQ(TakeCalls(), "");

    EXPECT_TRUE(Call("NativeStopMessage", {"status"}).is_undefined());
    EXPECT_EQ(TakeCalls(), "onStatusMessage 0;");
    EXPECT_STREQ(Call("NativeGetNextStatusMessage").to_string(), "second");
    Call("NativeStopMessage", {"status"});
    EXPECT_EQ(TakeCalls(), "") << "nothing left to announce";
    Call("NativeStopMessage", {"status"});
    EXPECT_EQ(TakeCalls(), "") << "an empty queue calls nothing";
    EXPECT_TRUE(Call("NativeGetNextStatusMessage").is_undefined());

    Queue<OnlineStatusMsg>().EnqueueMessage(OnlineStatusMsg{"host left"}, 0, false);
    EXPECT_STREQ(Call("NativeGetNextOnlineStatusMessage").to_string(), "host left");
}

TEST_F(NativeCommandsMessagesTest, EachStopOrSkipRemovesTheFrontAndAnnouncesWhatRemains)
{
    struct Case
    {
        const char* what;
        std::function<void()> enqueue;  ///< one record, unannounced
        std::function<int()> count;
        const char* native;
        const char* kind;  ///< null: the native takes no argument
        const char* callsWithOneLeft;
        const char* callsWithNoneLeft;
    };
    const Case cases[] = {
        {"status", [] { Queue<StatusMsg, 4>().EnqueueMessage(StatusMsg{"s"}, 0, false); },
         [] { return Queue<StatusMsg, 4>().GetCount(0); }, "NativeStopMessage", "status",
         "onStatusMessage 0;", ""},
        {"online", [] { Queue<OnlineStatusMsg>().EnqueueMessage(OnlineStatusMsg{"o"}, 0, false); },
         [] { return Queue<OnlineStatusMsg>().GetCount(0); }, "NativeStopMessage", "online",
         "onOnlineStatusMessage 0;", ""},
        {"tutorial",
         [] {
             Queue<TutorialMsg>().EnqueueMessage(TutorialMsg{1, 5}, 0, false);
         },
         [] { return Queue<TutorialMsg>().GetCount(0); }, "NativeStopMessage", "tutorial",
         "skipTutorialMessage 0;onTutorialMessage 0;", "skipTutorialMessage 0;"},
        {"dialog", [] { Queue<DialogMsg>().EnqueueMessage(DialogMsg("t", "m", -1, -1), 0, false); },
         [] { return Queue<DialogMsg>().GetCount(0); }, "NativeStopMessage", "dialog",
         "StartDialog 0;", ""},
        {"quest", [] { Queue<DialogMsg>().EnqueueMessage(DialogMsg("t", "m", -1, -1), 0, false); },
         [] { return Queue<DialogMsg>().GetCount(0); }, "NativeStopMessage", "quest",
         "StartDialog 0;", ""},
        {"achievement",
         []
         { Queue<AchievementMsg>().EnqueueMessage(AchievementMsg("a", "d", 1, 2, 3), 0, false); },
         [] { return Queue<AchievementMsg>().GetCount(0); }, "NativeSkipAchievementMessage",
         nullptr, "onAchievementMessage 0;", ""},
        {"character-menu tutorial",
         [] {
             Queue<CharMenuTutorialMsg>().EnqueueMessage(CharMenuTutorialMsg(1, "f", "m"), 0,
                                                         false);
         },
         [] { return Queue<CharMenuTutorialMsg>().GetCount(0); },
         "NativeSkipCharMenuTutorialMessage", nullptr, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.enqueue();
        c.enqueue();
        EXPECT_EQ(TakeCalls(), "");
        const std::vector<quire::as_value> args = c.kind != nullptr
                                                      ? std::vector<quire::as_value>{c.kind}
                                                      : std::vector<quire::as_value>{};
        for (const char* expected : {c.callsWithOneLeft, c.callsWithNoneLeft, ""})
        {
            const int before = c.count();
            EXPECT_TRUE(Call(c.native, args).is_undefined());
            EXPECT_EQ(c.count(), before > 0 ? before - 1 : 0);
            EXPECT_EQ(TakeCalls(), expected);
        }
    }
}

TEST_F(NativeCommandsMessagesTest, GettersFillThePassedObjectFromTheFrontRecord)
{
    HostingPlayers players;
    Character hero;
    PlayerSavegame save;
    hero.m_playerSavegame = &save;
    hero.SG_SetPlayerName("Ayla");
    players.GetLocalPlayer(0, false).m_character = &hero;
    Singleton<Application>::s_inst.m_playerManager = &players;
    const int hail = StringManager::MakeStringId(0, 0);  // "Hail, $player!"

    struct Case
    {
        const char* native;
        std::function<void()> enqueue;
        std::vector<std::pair<const char*, const char*>> members;
    };
    const Case cases[] = {
        {"NativeGetNextTutorialMessage",
         [&] {
             Queue<TutorialMsg>().EnqueueMessage(TutorialMsg{hail, 4}, 0, false);
         },
         {{"TutorialMessage", "Hail, Ayla!"}, {"TutorialDuration", "4"}}},
        {"NativeGetCharMenuTutorialMessage",
         [&] {
             Queue<CharMenuTutorialMsg>().EnqueueMessage(CharMenuTutorialMsg(hail, "tab", "inv"), 0,
                                                         false);
         },
         {{"TutorialMessage", "Hail, $player!"},
          {"TutorialFrame", "tab"},
          {"TutorialMenu", "inv"}}},
        {"NativeGetNextDialogMessage",
         [] { Queue<DialogMsg>().EnqueueMessage(DialogMsg("Elder", "Go", 2, -1), 0, false); },
         {{"DialogTitle", "Elder"},
          {"DialogMessage", "Go"},
          {"DialogStyle", "2"},
          {"DialogStyleStr", ""},
          {"DialogActorStr", ""}}},
        {"NativeGetNextAchievementMessage",
         [] {
             Queue<AchievementMsg>().EnqueueMessage(AchievementMsg("Slayer", "Won", 1, 2, 3), 0,
                                                    false);
         },
         {{"Name", "Slayer"},
          {"Desc", "Won"},
          {"TrophyType", "1"},
          {"Grade", "2"},
          {"Label", "3"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.native);
        // An empty queue: false, and the movie's members stay as they were (the dialog getter
        // alone sets its members, from an empty record).
        const quire::smart_ptr<quire::as_object> untouched = NewObject();
        (void)untouched->set_member(quire::qu_stringi(c.members[0].first), quire::as_value("old"));
        EXPECT_FALSE(Call(c.native, {untouched.get()}).to_bool());
        EXPECT_EQ(Member(*untouched, c.members[0].first),
                  std::string(c.native) == "NativeGetNextDialogMessage" ? "" : "old");

        c.enqueue();
        for (int read = 0; read < 2; ++read)
        {
            const quire::smart_ptr<quire::as_object> target = NewObject();
            const quire::as_value result = Call(c.native, {target.get()});
            EXPECT_EQ(result.get_type(), quire::as_value::BOOLEAN);
            EXPECT_TRUE(result.to_bool());
            for (const auto& [member, value] : c.members)
            {
                EXPECT_EQ(Member(*target, member), value) << member;
            }
        }
        // No object to fill: nothing is touched, and the answer still tells a record was there.
        EXPECT_TRUE(Call(c.native, {5}).to_bool());
        EXPECT_TRUE(Call(c.native).to_bool());
    }
    const quire::smart_ptr<quire::as_object> dialog = NewObject();
    Queue<DialogMsg>().FlushEnqueuedMessages(0);
    EXPECT_FALSE(Call("NativeGetNextDialogMessage", {dialog.get()}).to_bool());
    EXPECT_EQ(Member(*dialog, "DialogStyle"), "-1");
    EXPECT_EQ(TakeCalls(), "") << "getters announce nothing";
}

TEST_F(NativeCommandsMessagesTest, HudCallbacksReachTheClipOfTheirPathInTheCurrentHudMovie)
{
    const quire::as_value seven(7);
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        EXPECT_TRUE(InvokeHudCallback("_root", "onStatusMessage", &seven, 1));
        EXPECT_TRUE(InvokeHudCallback("_root.tutorials_dialog", "onTutorialMessage", &seven, 1));
        EXPECT_TRUE(InvokeHudCallback("_root", "onStatusMessage", &seven, 1));
        EXPECT_EQ(TakeCalls(), "onStatusMessage 7;onTutorialMessage 7;onStatusMessage 7;");
        EXPECT_FALSE(InvokeHudCallback("_root.no_such_clip", "onStatusMessage", &seven, 1));
        EXPECT_FALSE(InvokeHudCallback(nullptr, "onStatusMessage", &seven, 1));
        // A HUD movie loaded anew: the clips found in the old one are looked up again.
        m_menus.UnloadMenu(MenuManager::MOVIE_HUD);
        EXPECT_FALSE(InvokeHudCallback("_root", "onStatusMessage", &seven, 1)) << "no HUD";
        m_menus.LoadMenu(MenuManager::MOVIE_HUD);
        ASSERT_NE(Hud(), nullptr);
    }
}

TEST_F(NativeCommandsMessagesTest, OnlineOnlyTheHostSkipsADialogLineAndTellsTheOthers)
{
    HostingPlayers players;
    Singleton<Application>::s_inst.m_playerManager = &players;
    ASSERT_TRUE(RegisterGameMessages());
    ASSERT_EQ(CMessaging::Initialize(), 0);
    CMessaging::Get()->ResetQueues(true);
    GetOnline()->SetIsOnlineGame(true);
    for (int line = 0; line < 3; ++line)
    {
        Queue<DialogMsg>().EnqueueMessage(DialogMsg("t", std::to_string(line), -1, -1), 0, false);
    }

    players.m_localHosting = false;
    Call("NativeStopMessage", {"dialog"});
    EXPECT_EQ(Queue<DialogMsg>().GetCount(0), 3) << "a client waits for the host";
    EXPECT_EQ(CMessaging::Get()->GetSendQueueSize(), 0u);
    Call("NativeStopMessage", {"quest"});
    EXPECT_EQ(Queue<DialogMsg>().GetCount(0), 2) << "a quest line is skipped on any device";
    EXPECT_EQ(CMessaging::Get()->GetSendQueueSize(), 0u);
    EXPECT_EQ(TakeCalls(), "StartDialog 0;");

    players.m_localHosting = true;
    Call("NativeStopMessage", {"dialog"});
    EXPECT_EQ(Queue<DialogMsg>().GetCount(0), 1);
    ASSERT_EQ(CMessaging::Get()->GetSendQueueSize(), 1u);
    const auto* sent = static_cast<const CMsgScriptCmd*>(CMessaging::Get()->GetQueuedMessage(0));
    EXPECT_STREQ(sent->GetTypeName(), "CMsgScriptCmd");
    EXPECT_TRUE(sent->IsReliable());
    EXPECT_EQ(sent->m_command, CMsgScriptCmd::COMMAND_DIALOGUE);
    EXPECT_EQ(sent->m_scriptIndex, -1);
    EXPECT_EQ(sent->m_module, -1);
    EXPECT_EQ(TakeCalls(), "StartDialog 0;");

    GetOnline()->SetIsOnlineGame(false);
    CMessaging::Get()->ResetQueues(true);
    Call("NativeStopMessage", {"dialog"});
    EXPECT_TRUE(Queue<DialogMsg>().IsEmpty(0)) << "offline a dialog line is only skipped";
    EXPECT_EQ(CMessaging::Get()->GetSendQueueSize(), 0u);
    CMessaging::Terminate();
}

}  // namespace
