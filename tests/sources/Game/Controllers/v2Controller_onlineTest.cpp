// The controller's online reports on two devices in two processes over the real networking
// library: the client's player attacks a goblin (reported as type 0 with the goblin's network
// id), asks for the combo (reported), presses again with nothing new to say (nothing sent), and
// after the blow attacks the other goblin (type 0 with its id). The host keeps the first record's
// bytes as they arrived, and the independent Python reader reads them.
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "GameTestPaths.h"
#include "Online/messages/GameMessages.h"
#include "support/HostChecks.h"
#include "support/OnlineDevices.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Lossy both ways: a tenth of the packets dropped and a tenth duplicated.
constexpr char FAULTS[] = "seed=9,drop=0.1,duplicate=0.1";
constexpr char DONE = 'D';
constexpr char COLLECTED = 'R';
constexpr int ATTACK_DELAY_OVER = 42;

class v2ControllerOnlineTest : public OnlineDevices
{
protected:
    /// The same three characters in the same order on device member: the client's player
    /// between two goblins the host drives.
    void Build(int member)
    {
        m_player = Place<Character>(member, "Character", "PlayerCharacter_1",
                                    {{"charpropsname", "KnightPlayerBase"}}, 0);
        m_goblins[0] =
            Place<Character>(member, "Character", "goblin_a", {{"charpropsname", "Goblin"}}, 80);
        m_goblins[1] =
            Place<Character>(member, "Character", "goblin_b", {{"charpropsname", "Goblin"}}, -80);
        if (member == HOST)
        {
            m_player->m_senderPeer = CLIENT;
        }
        else
        {
            m_goblins[0]->m_senderPeer = HOST;
            m_goblins[1]->m_senderPeer = HOST;
        }
    }
    /// The host: every report that arrives, in order, as "type parameter"; the first record's
    /// bytes go to m_recordPath.
    void Collect(std::vector<std::string>& reports) const
    {
        while (CMessage* message = CMessaging::Get()->GetMessageFromQueue("CMsgControllerAction"))
        {
            const auto* action = static_cast<CMsgControllerAction*>(message);
            if (reports.empty())
            {
                std::ofstream(m_recordPath, std::ios::binary)
                    .write(reinterpret_cast<const char*>(&action->m_record),
                           sizeof(action->m_record));
            }
            reports.push_back(std::to_string(action->m_record.type) + " " +
                              std::to_string(action->m_record.parameter));
            message->done = true;
        }
    }

    int RunHost(int toClient, int fromClient);
    int RunClient();

    testing_support::TempDir m_folder;
    const std::string m_recordPath = m_folder.path + "/action.bin";
    Character* m_player = nullptr;
    Character* m_goblins[2] = {};
};

int v2ControllerOnlineTest::RunHost(int toClient, int fromClient)
{
    Checks check;
    if (!ServeClient(check, toClient, fromClient, FAULTS, [this] { Build(HOST); }))
    {
        return check.Result();
    }
    std::vector<std::string> reports;
    const auto collect = [&] { Collect(reports); };
    check(FramesUntil(Heard(fromClient, DONE), 4000, collect), "the client pressed");
    // A report whose packets the link drops is sent again only once the client's packet
    // manager gives them up for lost, a second or more each time: the host waits for the
    // reports themselves. A fourth would have been queued with them and travelled in the same
    // packets, so a few frames more show that none comes.
    check(FramesUntil([&] { return reports.size() >= 3; }, 4000, collect), "three reports came");
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(collect);
    }
    const std::string a = std::to_string(m_goblins[0]->m_networkId);
    const std::string b = std::to_string(m_goblins[1]->m_networkId);
    const std::vector<std::string> expected = {"0 " + a, "0 " + a, "0 " + b};
    std::string seen;
    for (const std::string& report : reports)
    {
        seen += "[" + report + "]";
    }
    check(reports == expected, ("start, combo, nothing, new target; got " + seen).c_str());
    Report(toClient, COLLECTED);
    StopDevice();
    return check.Result();
}

int v2ControllerOnlineTest::RunClient()
{
    HostProcess host =
        ForkHost([this](int toClient, int fromClient) { return RunHost(toClient, fromClient); });
    Checks check;
    check(host.pid > 0, "the host process starts");
    m_directory.m_roomMask = 0b11;
    Use(CLIENT);
    Build(CLIENT);
    m_players.m_localHosting = false;
    check(JoinHost(host.fromHost, FAULTS), "the client joins the host");
    Report(host.toHost, CONNECTED);
    // The local player's controller reports, as the game sets it up for an online game.
    v2Controller* controller = m_player->GetController();
    controller->SetCharacter(m_player, true);
    controller->Cmd_Attack(m_goblins[0]);
    check(m_player->SM_IsAttacking(), "the attack starts");
    controller->Cmd_Attack(m_goblins[0]);
    check(m_player->m_comboRequested, "the combo is asked for");
    controller->Cmd_Attack(m_goblins[0]);
    m_player->SM_SetIdleState(false);
    m_player->RaiseEvent(ATTACK_DELAY_OVER, nullptr);
    controller->Cmd_Attack(m_goblins[1]);
    check(m_player->AI_GetTarget() == m_goblins[1], "the second goblin is the target");
    Report(host.toHost, DONE);
    // The reports stay queued here until the host acknowledges them, so this device runs until
    // the host has collected them.
    check(FramesUntil(Heard(host.fromHost, COLLECTED), 4000), "the host collected the reports");
    StopDevice();
    check(WaitHost(host), "the host's checks held");
    // The first record as it arrived, read by the Python reader.
    const std::string command =
        "python3 '" + std::string(TOOLS_DIR) + "/read_action_record.py' '" + m_recordPath + "'";
    std::string line;
    if (FILE* reader = popen(command.c_str(), "r"))
    {
        char buffer[128] = {};
        while (std::fgets(buffer, sizeof(buffer), reader) != nullptr)
        {
            line += buffer;
        }
        check(pclose(reader) == 0, "the reader reads the record");
    }
    const std::string expected = "type 0 parameter " + std::to_string(m_goblins[0]->m_networkId) +
                                 " sender " + std::to_string(m_player->m_networkId & 0xFF) +
                                 " point 0 0 0\n";
    check(line == expected, ("the reader's line: " + line).c_str());
    return check.Result();
}

TEST_F(v2ControllerOnlineTest, RepeatsSendNothingAndANewTargetSendsAnAttack)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

}  // namespace
