#pragma once

#include "Netlink/NetStruct.h"
#include "Netlink/NetStructMembers.h"

#include <cstdint>

/// Player states of a record.
enum NETPLAYER_STATE : std::uint32_t
{
    NETPLAYER_STATE_FREE = 0,
    NETPLAYER_STATE_ADDED = 1,
    NETPLAYER_STATE_TAKEN = 2,
    NETPLAYER_STATE_ACTIVE = 3,
    NETPLAYER_STATE_LEAVING = 4,
    NETPLAYER_STATE_LEAVE_REQUESTED = 5,
    NETPLAYER_STATE_REMOVE_REQUESTED = 6,
};

/// The replicated record of one player slot of the room. The server allocates and frees
/// slots; the owning device is the authority on its own players. A game derives its own
/// record and adds members after these eight. Game thread.
class CNetPlayerInfo : public NetStruct
{
public:
    CNetPlayerInfo();
    ~CNetPlayerInfo() override = default;

    /// Moves the record through its states once per frame and raises the player events.
    virtual void Update();
    /// No member, no local index, free.
    virtual void Reset();
    /// The record belongs to this device.
    [[nodiscard]] virtual bool IsLocal();
    /// The record belongs to that member.
    [[nodiscard]] virtual bool IsLocalTo(int member);
    /// The owning member is in the room.
    [[nodiscard]] virtual bool IsInRoom();
    /// Valid ids and in play.
    [[nodiscard]] virtual bool IsActive();
    /// Valid ids and allocated or taken.
    [[nodiscard]] virtual bool IsActivating();
    [[nodiscard]] bool IsRemote() { return !IsLocal(); }
    /// The manager's host player is this one.
    [[nodiscard]] bool IsHost();

    /// The server allocated the slot.
    void Add();
    /// The server frees the slot; a client asks the server to.
    void Remove();

    /// The default factory and deleter of records.
    [[nodiscard]] static CNetPlayerInfo* Create();
    static void Delete(CNetPlayerInfo* info);

    /// Replicated but not read by the library.
    NetStructInt<17> reserved0;
    NetStructInt<8> playerId;
    NetStructInt<17> memberId{-1};
    NetStructInt<16> localIndex{-1};
    NetStructUInt<8> state;
    /// Replicated but not read by the library.
    NetStructUInt<8> reserved5;
    /// Replicated but not read by the library; the game's controller-join state.
    NetStructUInt<8> reserved6;
    NetStructString<32> name;
    /// The state the last Update saw; not replicated.
    std::uint32_t previousState = NETPLAYER_STATE_FREE;
};
