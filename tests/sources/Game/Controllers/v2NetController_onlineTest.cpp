// A host and a client in two processes of a network namespace of their own, over the real
// networking library with a seeded fault injector: the host's hero walks, attacks the goblin
// (the attack reported by its mixed controller) and loses health; on the client the hero's net
// controller replays the attack, and the hero's position and health arrive through its
// replicated record.
#include "Game/Controllers/PlayerControllers.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/HostChecks.h"
#include "support/OnlineDevices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <poll.h>
#include <string>

namespace
{

constexpr char NET_FAULTS[] = "seed=11,drop=0.1,duplicate=0.1";
constexpr char NET_DONE = 'D';
/// Quantisation of the position on the wire, and some slack.
constexpr float POSITION_TOLERANCE = 2.0f;

class v2NetControllerOnlineTest : public OnlineDevices
{
protected:
    void Build(int member)
    {
        m_hero = Place<Character>(member, "Character", "PlayerCharacter_1",
                                  {{"charpropsname", "KnightPlayerBase"}}, 0);
        m_goblin =
            Place<Character>(member, "Character", "goblin_a", {{"charpropsname", "Goblin"}}, 120);
        if (member == CLIENT)
        {
            m_hero->m_senderPeer = HOST;
            m_goblin->m_senderPeer = HOST;
        }
        else
        {
            m_players.GetLocalPlayer(0, false).m_character = m_hero;
            AttachLocalPlayerControllers(*m_hero, 0);
        }
    }

    /// The level's frame: the objects, then the two characters' own updates (controller,
    /// states, the offer of their records), which a running level's update lists would run.
    void LevelUpdate()
    {
        m_manager.Update(1.0f);
        m_hero->Update();
        m_goblin->Update();
    }

    int RunHost(int toClient, int fromClient);
    int RunClient();

    Character* m_hero = nullptr;
    Character* m_goblin = nullptr;
};

int v2NetControllerOnlineTest::RunHost(int toClient, int fromClient)
{
    Checks check;
    if (!ServeClient(check, toClient, fromClient, NET_FAULTS, [this] { Build(HOST); }))
    {
        return check.Result();
    }
    const auto level = [this] { LevelUpdate(); };
    v2Controller& controller = *m_hero->GetController();
    // The hero walks toward the goblin, a step a frame.
    for (int frame = 1; frame <= 80; ++frame)
    {
        m_hero->SetPosition(Point3D<float>(0.75f * static_cast<float>(frame), 0.0f, 0.0f), true);
        Frame(level);
    }
    controller.Cmd_Attack(m_goblin);
    check(m_hero->SM_IsAttacking(), "the hero attacks");
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(level);
    }
    m_hero->PROPS_Set(PROP_HP, m_hero->PROPS_Get(PROP_HP) - (3 << 8));
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame(level);
    }
    // What the client must come to: the hero's place and health.
    const std::string line = std::to_string(m_hero->GetPosition().x) + " " +
                             std::to_string(m_hero->GetPosition().y) + " " +
                             std::to_string(m_hero->PROPS_Get(PROP_HP)) + "\n";
    static_cast<void>(write(toClient, line.data(), line.size()));
    check(FramesUntil(Heard(fromClient, NET_DONE), 4000, level), "the client is done");
    StopDevice();
    return check.Result();
}

int v2NetControllerOnlineTest::RunClient()
{
    HostProcess host =
        ForkHost([this](int toClient, int fromClient) { return RunHost(toClient, fromClient); });
    Checks check;
    check(host.pid > 0, "the host process starts");
    m_directory.m_roomMask = 0b11;
    Use(CLIENT);
    Build(CLIENT);
    m_players.m_localHosting = false;
    AttachRemotePlayerController(*m_hero);
    check(JoinHost(host.fromHost, NET_FAULTS), "the client joins the host");
    Report(host.toHost, CONNECTED);

    bool replayedAttack = false;
    float x = 0.0f;
    float y = 0.0f;
    int hp = 0;
    bool arrived = false;
    const auto finalValues = [&]
    {
        pollfd input{host.fromHost, POLLIN, 0};
        char line[128] = {};
        arrived =
            arrived || (poll(&input, 1, 0) > 0 && read(host.fromHost, line, sizeof(line) - 1) > 0 &&
                        std::sscanf(line, "%f %f %d", &x, &y, &hp) == 3);
        return arrived;
    };
    const auto watch = [&]
    {
        LevelUpdate();
        replayedAttack = replayedAttack || m_hero->SM_IsAttacking();
    };
    check(FramesUntil(finalValues, 4000, watch), "the host's final values arrive");
    const auto converged = [&]
    {
        return std::fabs(m_hero->GetPosition().x - x) < POSITION_TOLERANCE &&
               std::fabs(m_hero->GetPosition().y - y) < POSITION_TOLERANCE &&
               m_hero->PROPS_Get(PROP_HP) == hp;
    };
    check(FramesUntil(converged, 3000, watch), "position and health converge");
    // The attack is a reliable message: when its packet is lost it is sent again, and may only
    // arrive after later records already brought the hero to the host's values.
    check(FramesUntil([&] { return replayedAttack; }, 3000, watch),
          "the hero's attack was replayed");
    check(m_hero->GetPosition().x > 50.0f, "the hero walked");
    Report(host.toHost, NET_DONE);
    StopDevice();
    check(WaitHost(host), "the host's checks held");
    return check.Result();
}

TEST_F(v2NetControllerOnlineTest, TheClientReplaysTheHostsHeroAndItsRecordConverges)
{
    ExpectHostsSucceeded(RunInNetworkNamespace([this] { return RunClient(); }));
}

}  // namespace
