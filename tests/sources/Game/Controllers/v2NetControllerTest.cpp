// The replay of a remote player's commands on the host, fed with received "CMsgControllerAction"
// messages whose sender member is the one the messaging layer took from the connection. A
// recording controllable stands where the remote character's body would be; the character
// itself names the replayer and is what its member must drive.
#include "Game/Controllers/v2NetController.h"

#include "Game/Controllers/v2Controllable.h"
#include "Game/Objects/Characters/Character.h"
#include "Online/messages/GameMessages.h"
#include "support/ReplicationWorld.h"

#include "Netlink/CMessaging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class NetRecorder : public v2Controllable
{
public:
    void Ctrl_Attack(GameObject* target) override
    {
        calls.push_back("attack " + (target != nullptr ? std::to_string(target->m_networkId)
                                                       : std::string("-")));
    }
    void Ctrl_BeginSkill(unsigned long skill) override
    {
        calls.push_back("skill " + std::to_string(skill));
    }
    void Ctrl_EndSkill(unsigned long skill) override
    {
        calls.push_back("endskill " + std::to_string(skill));
    }
    void Ctrl_BeginCast(bool replayed) override { calls.push_back(replayed ? "cast r" : "cast"); }
    void Ctrl_EndCast(bool replayed) override
    {
        calls.push_back(replayed ? "endcast r" : "endcast");
    }
    void Ctrl_UseOOI(GameObject* object) override
    {
        calls.push_back("use " + std::to_string(object->m_networkId));
    }
    std::vector<std::string> calls;
};

class v2NetControllerTest : public ReplicationWorld
{
protected:
    v2NetControllerTest()
    {
        EXPECT_TRUE(RegisterGameMessages());
        CMessaging::Get()->ResetQueues(true);
        m_remote = Place<Character>(HOST, "Character", "PlayerCharacter_1",
                                    {{"charpropsname", "KnightPlayerBase"}}, 0);
        m_other = Place<Character>(HOST, "Character", "PlayerCharacter_2",
                                   {{"charpropsname", "KnightPlayerBase"}}, 200);
        m_goblin =
            Place<Character>(HOST, "Character", "goblin_a", {{"charpropsname", "Goblin"}}, 80);
        m_remote->m_senderPeer = CLIENT;
        m_other->m_senderPeer = BYSTANDER;
        m_net.SetCharacter(m_remote, false);
    }
    ~v2NetControllerTest() override { CMessaging::Get()->ResetQueues(true); }

    /// A message as received from member: the action for the character of network id sender.
    CMessage* Receive(int member, std::uint8_t type, std::uint16_t parameter, int sender)
    {
        auto* message = static_cast<CMsgControllerAction*>(
            CMessage::CreateMessage("CMsgControllerAction", true));
        message->m_record.type = type;
        message->m_record.parameter = parameter;
        message->m_record.sender = static_cast<std::uint8_t>(sender);
        message->senderMemberId = member;
        CMessaging::Get()->SendMsgTo(message, HOST);
        return message;
    }
    std::uint16_t Id(const Character* c) const
    {
        return static_cast<std::uint16_t>(c->m_networkId);
    }

    Character* m_remote = nullptr;
    Character* m_other = nullptr;
    Character* m_goblin = nullptr;
    NetRecorder m_body;
    v2NetController m_net{&m_body};
};

TEST_F(v2NetControllerTest,
       OnlyTheMemberThatDrivesTheCharacterIsReplayedAndDamagedActionsAreDropped)
{
    struct Case
    {
        const char* what;
        int member;
        std::uint8_t type;
        int parameter;  // -1: the goblin's network id
        bool toRemote;  // else to the other remote player
        std::vector<std::string> calls;
        bool consumed;
    };
    const std::string G = std::to_string(m_goblin->m_networkId);
    const std::vector<Case> cases = {
        {"an attack on the goblin", CLIENT, 0, -1, true, {"attack " + G}, true},
        {"an attack without target", CLIENT, 0, 0, true, {"attack -"}, true},
        {"a skill begun", CLIENT, 1, 7, true, {"skill 7"}, true},
        {"the end of a skill", CLIENT, 2, 7, true, {"endskill 7"}, true},
        {"a spell of fairy 4", CLIENT, 3, 4, true, {"cast r"}, true},
        {"the end of a spell", CLIENT, 4, 0, true, {"endcast r"}, true},
        {"a use of the goblin", CLIENT, 5, -1, true, {"use " + G}, true},
        {"a use of an object gone", CLIENT, 5, 999, true, {}, true},
        {"another member naming this character", BYSTANDER, 0, -1, true, {}, true},
        {"the host's own report", HOST, 0, -1, true, {}, true},
        {"an action type beyond 5", CLIENT, 6, 0, true, {}, true},
        {"a fairy beyond the five kinds", CLIENT, 3, 5, true, {}, true},
        {"an attack for the other remote player", BYSTANDER, 0, -1, false, {}, false},
    };
    for (const Case& c : cases)
    {
        m_body.calls.clear();
        const auto parameter =
            static_cast<std::uint16_t>(c.parameter < 0 ? Id(m_goblin) : c.parameter);
        CMessage* message =
            Receive(c.member, c.type, parameter, Id(c.toRemote ? m_remote : m_other));
        m_net.Update();
        EXPECT_EQ(m_body.calls, c.calls) << c.what;
        EXPECT_EQ(message->done, c.consumed) << c.what;
        message->done = true;
        CMessaging::Get()->ProcessRecvQueue();
    }
}

TEST_F(v2NetControllerTest, EveryWaitingActionIsReplayedInOneFrameInOrder)
{
    const std::string G = std::to_string(m_goblin->m_networkId);
    CMessage* forOther = Receive(BYSTANDER, 1, 3, Id(m_other));
    (void)Receive(CLIENT, 1, 9, Id(m_remote));
    (void)Receive(CLIENT, 2, 9, Id(m_remote));
    (void)Receive(77, 0, 0, 77);
    (void)Receive(CLIENT, 0, Id(m_goblin), Id(m_remote));
    m_net.Update();
    EXPECT_EQ(m_body.calls, (std::vector<std::string>{"skill 9", "endskill 9", "attack " + G}));
    EXPECT_FALSE(forOther->done) << "left for the other player's replayer";
    EXPECT_EQ(CMessaging::Get()->GetMessageFromQueue("CMsgControllerAction"), forOther)
        << "a sender naming nobody is consumed";

    // Offline nothing is replayed.
    GetOnline()->SetIsOnlineGame(false);
    m_body.calls.clear();
    (void)Receive(CLIENT, 1, 9, Id(m_remote));
    m_net.Update();
    EXPECT_TRUE(m_body.calls.empty());
    GetOnline()->SetIsOnlineGame(true);
}

}  // namespace
