// The trigger base: its firing limit and cool-down, its saved state and its replicated record.
#include "Game/Objects/Triggers/Trigger.h"

#include "Utils/StreamBuffer.h"
#include "support/ZoneWorld.h"

#include "Netlink/NetBitStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class TriggerTest : public ZoneWorld
{
protected:
    TriggerTest() { Singleton<Application>::s_inst.m_dt = 100; }
    ~TriggerTest() override { Singleton<Application>::s_inst.m_dt = 0; }

    Trigger* AddTrigger(const char* name, int count, int delayMs)
    {
        auto* trigger = new (MEMORY_HINT_DEFAULT) Trigger(ObjectBase::GO_OTHER, false, true);
        trigger->SetThisClassName("TestTrigger");
        m_manager.Add(std::unique_ptr<ObjectBase>(trigger), name, "TestTrigger", -1, false);
        trigger->InitProperties();
        trigger->LoadDefaultProperties();
        trigger->SetProperty("triggercount", std::to_string(count).c_str());
        trigger->SetProperty("triggerdelay", std::to_string(delayMs).c_str());
        trigger->InitPost();
        return trigger;
    }
};

TEST_F(TriggerTest, CountDelayAndEnabledFlagDecideWhetherItMayFire)
{
    struct Case
    {
        int count;
        int delayMs;
        int activations;
        int updatesAfter;
        bool enabled;
        bool canActivate;
        const char* why;
    };
    const Case cases[] = {
        {1, 0, 0, 0, true, true, "fresh"},
        {1, 0, 1, 0, true, false, "spent for good"},
        {1, 0, 1, 20, true, false, "spent for good, whatever the time"},
        {2, 0, 1, 0, true, true, "one firing left"},
        {-1, 500, 1, 0, true, false, "cooling down"},
        {-1, 500, 1, 4, true, false, "400 of 500 ms elapsed"},
        {-1, 500, 1, 5, true, true, "500 ms elapsed"},
        {-1, 500, 7, 5, true, true, "no limit"},
        {-1, 0, 0, 0, false, false, "disabled"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        Trigger* trigger = AddTrigger(("t" + std::to_string(index++)).c_str(), c.count, c.delayMs);
        for (int i = 0; i < c.activations; ++i)
        {
            trigger->Activate();
        }
        for (int i = 0; i < c.updatesAfter; ++i)
        {
            trigger->Update();
        }
        trigger->SetEnable(c.enabled);
        EXPECT_EQ(trigger->CanActivate(), c.canActivate) << c.why;
        EXPECT_EQ(trigger->GetActivationCount(), c.activations) << c.why;
    }

    Trigger* overshoot = AddTrigger("overshoot", -1, 116);
    overshoot->Activate();
    overshoot->Update();
    overshoot->Update();
    EXPECT_EQ(overshoot->GetDelayTimer(), -84) << "the timer runs below 0 and stops there";
    overshoot->Update();
    EXPECT_EQ(overshoot->GetDelayTimer(), -84);
    EXPECT_TRUE(overshoot->CanActivate());
}

TEST_F(TriggerTest, TheSavedStateComesBackUnlessAHubChangeResetsIt)
{
    Trigger* saved = AddTrigger("lever", -1, 300);
    saved->Activate();
    saved->Activate();
    saved->Update();
    StreamBuffer stream;
    saved->Serialize(&stream);

    for (const bool hubChanged : {false, true})
    {
        Trigger* loaded = AddTrigger(hubChanged ? "reset" : "kept", -1, 300);
        loaded->SetProperty("resetonhubchange", "1");
        m_level.m_hubChanged = hubChanged;
        stream.seek(0);
        loaded->Deserialize(&stream);
        EXPECT_EQ(loaded->GetActivationCount(), hubChanged ? 0 : 2);
        EXPECT_EQ(loaded->GetDelayTimer(), hubChanged ? 0 : 200);
    }
}

TEST_F(TriggerTest, TheRecordCarriesTimerCountAndPlayersWithTheirSigns)
{
    Trigger* sender = AddTrigger("sender", -1, -5);
    sender->Activate();
    sender->PopulateOutgoingNetStruct(false);
    const Trigger::NetStructTrigger& out = sender->GetOutgoingRecord();
    EXPECT_EQ(out.m_delayTimer.GetValue(), -5);
    EXPECT_EQ(out.m_activationCount.GetValue(), 1);

    NetBitStream stream(64);
    const_cast<NetStructInt<32u>&>(out.m_delayTimer).Write(stream);
    EXPECT_EQ(stream.ReadU32(31), 5u) << "the magnitude first";
    EXPECT_EQ(stream.ReadBit(), 1) << "then the sign";

    Trigger* receiver = AddTrigger("receiver", -1, 0);
    Trigger::NetStructTrigger& in = receiver->GetIncomingRecord();
    NetBitStream wire(64);
    for (const int value : {-5, 3, 2})
    {
        NetStructInt<32u> member(value);
        member.Write(wire);
    }
    in.m_delayTimer.Read(wire);
    in.m_activationCount.Read(wire);
    in.m_playersActivating.Read(wire);
    receiver->InterpretIncomingNetStruct(false);
    EXPECT_EQ(receiver->GetDelayTimer(), -5);
    EXPECT_EQ(receiver->GetActivationCount(), 3);
    EXPECT_EQ(receiver->GetPlayersActivating(), 2);

    receiver->m_senderPeer = 2;
    EXPECT_TRUE(receiver->IsRemotelyUpdated());
    receiver->m_localScript = true;
    EXPECT_FALSE(receiver->IsRemotelyUpdated()) << "a local script is never driven by a peer";
}

}  // namespace
