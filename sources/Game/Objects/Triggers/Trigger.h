#pragma once

#include "Game/Objects/Zones/Zone.h"

#include "Netlink/NetStruct.h"
#include "Netlink/NetStructMembers.h"

/// The base of the objects that fire when players use or enter them: a zone with a limit on how
/// often it fires ("triggercount", negative for no limit), a cool-down after each firing
/// ("triggerdelay", ms), the count of players activating it, the two values saved with the level
/// and the record that carries its state to the other players. Each subclass decides when it
/// fires. Main thread only.
class Trigger : public ZoneEx
{
public:
    /// The replicated state: delay timer, activation count and players activating, in wire order.
    class NetStructTrigger : public NetStruct
    {
    public:
        NetStructTrigger();

        NetStructInt<32u> m_delayTimer;
        NetStructInt<32u> m_activationCount;
        NetStructInt<32u> m_playersActivating;
    };

    /// The replication kind of triggers.
    static constexpr std::uint8_t NET_KIND = 4;

    Trigger(GO_IDS type, bool withBody, bool playersOnly);

    /// The limit is not reached, the cool-down is over and the object is enabled.
    bool CanActivate() const;
    /// Records one firing: one more activation, and the cool-down starts.
    void Activate();
    /// The players whose characters' boxes overlap the trigger's.
    int GetNumPlayerActivating() const { return GetNumPlayerTouching(); }
    /// Runs the cool-down down by the frame time.
    void UpdateTimer();
    /// The occupants' update, the cool-down, the online update and the idle sound.
    void Update() override;
    bool IsZonable() const override { return true; }
    /// False for a trigger whose script runs on this device only.
    bool IsRemotelyUpdated() const override;
    void PopulateOutgoingNetStruct(bool fullUpdate) override;
    void InterpretIncomingNetStruct(bool fullUpdate) override;
    /// The game object's data, then the delay timer and the activation count (4 bytes each).
    void Serialize(IStreamBase* stream) override;
    /// Reads what Serialize wrote, unless the level was entered from another hub and the trigger
    /// resets on hub changes.
    void Deserialize(IStreamBase* stream) override;

    int GetActivationCount() const { return m_activationCount; }
    /// Milliseconds left of the cool-down; 0 or below when it is over.
    int GetDelayTimer() const { return m_delayTimer; }
    int GetPlayersActivating() const { return m_playersActivating; }
    const NetStructTrigger& GetOutgoingRecord() const { return m_outgoing; }
    NetStructTrigger& GetIncomingRecord() { return m_incoming; }

    /// Set by a trigger zone whose script runs on this device only.
    bool m_localScript = false;

protected:
    void DeclareProperties() override;

    int m_triggerCount = 1;
    int m_triggerDelay = 0;
    bool m_resetOnHubChange = false;
    int m_activationCount = 0;
    int m_delayTimer = 0;
    int m_playersActivating = 0;
    NetStructTrigger m_outgoing;
    NetStructTrigger m_incoming;
};
