// Level-script commands between two processes over the real networking library, in a network
// namespace the test makes, with the fault injector dropping and duplicating frames: a start on
// the host starts the script on the client, a skip on the client ends it on the host, and
// commands naming scripts the client does not have are dropped there with a log line. The
// received stop, dialogue and catch-up commands are checked on one device with a stand-in room.
#include "Core/Application/Application.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"
#include "support/CapturingLogger.h"
#include "support/FlowCaseScripts.h"
#include "support/HostChecks.h"
#include "support/HostingPlayers.h"
#include "support/OnlineDevices.h"
#include "support/TestMemberDirectory.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

constexpr char HOST_FAULTS[] = "seed=5,drop=0.1,duplicate=0.1";
constexpr char CLIENT_FAULTS[] = "seed=9,drop=0.1,duplicate=0.1";
/// Scripts of the flow case set (fixtures/flow_cases.pyscript).
constexpr int HOLD = 15;
constexpr int QUICK = 0;
constexpr int MODULE = 7;
/// Commands of the client to the host, and the host's reports.
constexpr char START_HOLD = 'S';
constexpr char SEND_HOSTILE = 'X';
constexpr char HOLD_SKIPPED = 'E';

class ScriptManagerNetworkTest : public OnlineDevices
{
protected:
    ScriptManagerNetworkTest() { Singleton<Application>::s_inst.m_dt = FRAME_MS; }
    ~ScriptManagerNetworkTest() override
    {
        ScriptManager::s_inst.Flush();
        Singleton<Application>::s_inst.m_dt = 0;
    }

    /// Both devices load the case set as their global scripts.
    static bool LoadScripts()
    {
        ScriptManager::s_inst.Flush();
        return testing_support::LoadFlowCases(true);
    }
    /// The level's share of a frame: the received commands, then the scripts.
    static void Scripts()
    {
        ScriptManager::s_inst.ProcessScriptCmds();
        (void)ScriptManager::s_inst.ExecuteAllScripts();
    }
    bool Until(const std::function<bool()>& done, int maxFrames)
    {
        return FramesUntil(done, maxFrames, &Scripts);
    }

    int RunHost(int toClient, int fromClient);
    int RunClient();
};

int ScriptManagerNetworkTest::RunHost(int toClient, int fromClient)
{
    Checks check;
    check(LoadScripts(), "the host loads the scripts");
    check(StartDevice(HOST, HOST_FAULTS), "the host starts");
    if (check.Result() != 0)
    {
        return check.Result();
    }
    SendListenPorts(toClient);
    bool reported = false;
    for (;;)
    {
        pollfd input{fromClient, POLLIN, 0};
        char command = 0;
        if (poll(&input, 1, 0) > 0 && read(fromClient, &command, 1) != 1)
        {
            break;
        }
        if (command == START_HOLD)
        {
            ScriptManager::s_inst.StartScript(HOLD, MODULE, false);
            reported = false;
        }
        else if (command == SEND_HOSTILE)
        {
            // Indices the client has no script for, and a command no device sends.
            ScriptManager::SendScriptCmd(CMsgScriptCmd::COMMAND_STOP, 5000, -1);
            ScriptManager::SendScriptCmd(CMsgScriptCmd::COMMAND_SKIP, -99, -1);
            ScriptManager::SendScriptCmd(CMsgScriptCmd::COMMAND_START, -7, MODULE);
            ScriptManager::SendScriptCmd(17, QUICK, -1);
        }
        Frame(&Scripts);
        if (!reported && command == 0 && ScriptManager::s_inst.GetStarts().size() == 1 &&
            !ScriptManager::s_inst.IsScriptRunning(HOLD))
        {
            Report(toClient, HOLD_SKIPPED);
            reported = true;
        }
    }
    StopDevice();
    return check.Result();
}

int ScriptManagerNetworkTest::RunClient()
{
    HostProcess host =
        ForkHost([this](int toClient, int fromClient) { return RunHost(toClient, fromClient); });
    Checks check;
    check(host.pid > 0, "the host process starts");
    check(LoadScripts(), "the client loads the scripts");
    m_players.m_localHosting = false;
    CNetworkId server;
    check(ReadServerId(host.fromHost, server), "the host's ports");
    check(StartDevice(-1, CLIENT_FAULTS), "the client starts");
    check(check.Result() == 0 && GetConnectionMgr()->Connect(HOST, server) == 0, "connect starts");
    check(Until([] { return GetConnectionMgr()->IsConnected(HOST); }, 2000),
          "the client joins the host");

    if (check.Result() == 0)
    {
        Report(host.toHost, START_HOLD);
        check(Until([] { return ScriptManager::s_inst.IsScriptRunning(HOLD); }, 2000),
              "the host's start starts the script here");
        check(ScriptManager::s_inst.GetScriptModule(HOLD) == MODULE, "in the host's module");

        ScriptManager::s_inst.SkipScript(-2, false);
        check(Until([] { return !ScriptManager::s_inst.IsScriptRunning(HOLD); }, 10),
              "the local skip ends it here");
        bool hostSkipped = false;
        check(Until([&]
                    { return hostSkipped = hostSkipped || Await(host.fromHost, HOLD_SKIPPED, 0); },
                    2000),
              "and on the host");

        testing_support::CapturingLogger logger;
        Report(host.toHost, SEND_HOSTILE);
        const auto dropped = [&logger]
        {
            return std::count_if(logger.lines.begin(), logger.lines.end(),
                                 [](const auto& line)
                                 { return line.text.find("dropped") != std::string::npos; });
        };
        check(Until([&] { return dropped() == 4; }, 2000), "four hostile commands dropped");
        check(!ScriptManager::s_inst.IsScriptRunning(QUICK) &&
                  ScriptManager::s_inst.GetPendingSkip() == -1,
              "and nothing started or skipped");
    }
    StopDevice();
    check(WaitHost(host), "the host's checks held");
    return check.Result();
}

TEST_F(ScriptManagerNetworkTest, StartsAndSkipsReachTheOtherDeviceAndBadIndicesAreDropped)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

using Dialogs = MenuMessageManager<DialogMsg, 1>;

TEST(ScriptManagerReceivedTest, StopDialogueAndCatchUpCommandsActAsTheirDeviceAllows)
{
    struct Case
    {
        const char* name;
        std::int32_t command;
        /// This device is the room's server; it hosts the game; it joined a game in progress.
        bool server;
        bool hosting;
        bool lateJoin;
        /// HOLD runs right after the command, and after one pass of the scripts.
        bool runningAfterCommand;
        bool runningAfterPass;
        int dialoguesLeft;
    };
    const Case cases[] = {
        {"a stop ends the script", CMsgScriptCmd::COMMAND_STOP, false, false, true, false, false,
         2},
        {"a client takes its dialogue line off", CMsgScriptCmd::COMMAND_DIALOGUE, false, false,
         false, false, false, 1},
        {"the host keeps its own", CMsgScriptCmd::COMMAND_DIALOGUE, true, true, false, false, false,
         2},
        // The skip takes every dialogue line off with it.
        {"a late joiner starts and skips", CMsgScriptCmd::COMMAND_RUNNING, false, false, true, true,
         false, 0},
        {"a client in step from the start ignores it", CMsgScriptCmd::COMMAND_RUNNING, false, false,
         false, false, false, 2},
        {"the server ignores it", CMsgScriptCmd::COMMAND_RUNNING, true, true, true, false, false,
         2},
    };
    constexpr int SERVER = 0;
    constexpr int CLIENT = 1;
    Application& app = Singleton<Application>::s_inst;
    PlayerManager* savedPlayers = app.m_playerManager;
    HostingPlayers players;
    app.m_playerManager = &players;
    Dialogs& dialogues = Singleton<Dialogs>::s_inst;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptManager& scripts = ScriptManager::s_inst;
        scripts.Flush();
        ASSERT_TRUE(testing_support::LoadFlowCases(true));
        dialogues.FlushEnqueuedMessages(0);
        dialogues.EnqueueMessage(DialogMsg("Brom", "Hold the gate.", 0, -1), 0, false);
        dialogues.EnqueueMessage(DialogMsg("Brom", "Now run.", 0, -1), 0, false);
        if (c.command == CMsgScriptCmd::COMMAND_STOP)
        {
            scripts.StartScript(HOLD, MODULE, false);
        }
        players.m_localHosting = c.hosting;
        players.m_lateJoin = c.lateJoin;
        const int self = c.server ? SERVER : CLIENT;
        TestMemberDirectory directory(self, SERVER, TRANSPORT_UDP, TRANSPORT_TCP);
        GetOnline()->m_isOnlineGame = true;
        CMsgScriptCmd message(false);
        message.senderMemberId = c.server ? CLIENT : SERVER;
        message.m_command = c.command;
        message.m_scriptIndex = c.command == CMsgScriptCmd::COMMAND_DIALOGUE ? -1 : HOLD;
        message.m_module = MODULE;
        scripts.HandleScriptCmd(message);
        GetOnline()->m_isOnlineGame = false;

        EXPECT_EQ(scripts.IsScriptRunning(HOLD), c.runningAfterCommand);
        EXPECT_EQ(scripts.GetPendingSkip(), c.runningAfterCommand ? HOLD : -1);
        if (c.runningAfterCommand)
        {
            EXPECT_EQ(scripts.GetScriptModule(HOLD), MODULE);
        }
        (void)scripts.ExecuteAllScripts();
        EXPECT_EQ(scripts.IsScriptRunning(HOLD), c.runningAfterPass) << "skipped to its end";
        EXPECT_EQ(dialogues.GetCount(0), c.dialoguesLeft);
    }
    dialogues.FlushEnqueuedMessages(0);
    ScriptManager::s_inst.Flush();
    app.m_playerManager = savedPlayers;
}

}  // namespace
