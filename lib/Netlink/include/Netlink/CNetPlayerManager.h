#pragma once

#include "Netlink/CEventQueue.h"
#include "Netlink/CNetAllocator.h"
#include "Netlink/CNetPlayerInfo.h"
#include "Netlink/allocHooks.h"

#include <cstdint>
#include <string>
#include <vector>

class NetBitStream;

/// The players of a room: one replicated record per player slot (packet slot 2), a host
/// player elected by the server, and join requests for a device's extra local players. The
/// game polls m_events every frame. Game thread.
class CNetPlayerManager : public CNetAllocated
{
public:
    enum EVENTS : int
    {
        PLAYER_EVENT_ACTIVATED = 0x300000,
        PLAYER_EVENT_LOCAL_ACTIVATED = 0x300001,
        PLAYER_EVENT_LEFT = 0x300002,
        PLAYER_EVENT_REMOVED = 0x300003,
        PLAYER_EVENT_HOST_CHANGED = 0x300004,
    };
    enum EVENTS_INTERNAL : int
    {
        PLAYER_INTERNAL_EVENT_ACTIVATED = 0x900000,
    };
    /// AddPlayer results.
    static constexpr int ADD_FULL = -998;
    static constexpr int ADD_PRESENT = -999;
    static constexpr int ADD_INVALID = -1000;
    /// Player id of the stand-by record that lookups return when they find nothing.
    static constexpr int STANDBY_PLAYER_ID = -64;

    using Factory = CNetPlayerInfo* (*)();
    using Deleter = void (*)(CNetPlayerInfo*);

    /// Creates the instance with maxPlayers slots when missing; 0, -1 when it cannot be
    /// allocated.
    [[nodiscard]] static int Initialize(int maxPlayers);
    static void Terminate();
    [[nodiscard]] static bool IsInitialized();
    /// Makes every record of the game's class from now on.
    static void RegisterPlayerInfoFunctions(Factory factory, Deleter deleter);

    /// Adds a player of the member: 0, ADD_FULL, ADD_PRESENT or ADD_INVALID. On a client it
    /// sends a join request; on the server it takes the first free slot.
    [[nodiscard]] int AddPlayer(int memberId, int localIndex);
    /// The name with the member id appended in decimal when an active player's name begins
    /// with it, so that names stay apart; cut to fit the record.
    [[nodiscard]] std::string GetPlayerName(const std::string& name, int memberId);
    /// Lookups; the stand-by record (never active) when nothing matches. Not owned.
    [[nodiscard]] CNetPlayerInfo* GetPlayer(int playerId, bool includeInactive = false);
    [[nodiscard]] CNetPlayerInfo* GetPlayerByMemberId(int memberId, int localIndex,
                                                      bool includeInactive = false);
    [[nodiscard]] CNetPlayerInfo* GetLocalPlayer(int localIndex);
    /// Player ids of the active records in id order: all, one member's, this device's.
    [[nodiscard]] std::vector<int> GetPlayerIdList();
    [[nodiscard]] std::vector<int> GetPlayerIdListByMemberId(int memberId);
    [[nodiscard]] std::vector<int> GetLocalPlayerIdList();
    [[nodiscard]] int GetPlayerCount();
    [[nodiscard]] int GetHostPlayerId() const { return m_managerInfo.hostPlayerId.GetValue(); }
    /// Names playerId the host; the change replicates to every member. False, nothing changed,
    /// for an id the record cannot carry.
    bool SetHostPlayerId(int playerId) { return m_managerInfo.hostPlayerId.SetValue(playerId); }
    /// Names the member's first player the host, as the room's server does for a member that
    /// says it hosts the game. False, nothing changed, when that player is not active or hosts
    /// already.
    bool MakeMemberHost(int memberId);
    /// Sends the host id to everyone again.
    void ResendManagerInfo() { m_managerInfo.Resend(); }
    /// Rebuilds every record (at room changes).
    void ResetPlayers();
    /// Runs the records' state steps, elects the host and raises the events; -1 when not
    /// initialised, else 0.
    virtual int Update(int);

    /// The packet-slot callbacks, forwarding to the instance.
    static bool sWritePacketData(int memberId, int sequence, NetBitStream& stream);
    static void sReadPacketData(int memberId, int sequence, NetBitStream& stream);
    static void sProcessAcknowledgedPacket(int memberId, int sequence);
    static void sProcessLostPacket(int memberId, int sequence);

    virtual ~CNetPlayerManager();
    CNetPlayerManager(const CNetPlayerManager&) = delete;
    CNetPlayerManager& operator=(const CNetPlayerManager&) = delete;

    CEventQueue<EVENTS_INTERNAL, 100u> m_internalEvents;
    CEventQueue<EVENTS, 100u> m_events;

    static Factory CreateNetPlayerInfo;
    static Deleter DeleteNetPlayerInfo;

private:
    /// The server's record: the host player.
    struct NetStructPlayerManager : NetStruct
    {
        NetStructPlayerManager() { DeclareMember(&hostPlayerId); }
        NetStructInt<6> hostPlayerId{-1};
    };

    explicit CNetPlayerManager(int maxPlayers);
    void InitPlayers();
    void ClearPlayers();
    /// Fills a new record for the member; the common part of AddPlayer.
    void FillRecord(CNetPlayerInfo& record, int slotPlayerId, int memberId, int localIndex);
    void ProcessEvents();
    /// The server frees the players of members that left and moves the host.
    void CheckRoom();
    /// The first active player of the member; -1 when none (any member when memberId is -2).
    [[nodiscard]] int FirstActivePlayer(int memberId);
    bool WritePacketData(int memberId, int sequence, NetBitStream& stream);
    void ReadPacketData(int memberId, int sequence, NetBitStream& stream);
    /// The server takes a join request from the stream, or reads it over.
    void AddPlayerFromStream(int memberId, int localIndex, int sequence, NetBitStream& stream);
    void ForEachRecord(int memberId, int sequence, bool acknowledged);

    bool m_initialized = false;
    NetStructPlayerManager m_managerInfo;
    CNetPlayerInfo* m_standby = nullptr;
    int m_maxPlayers;
    std::vector<CNetPlayerInfo*, CNetAllocator<CNetPlayerInfo*>> m_players;
    std::vector<CNetPlayerInfo*, CNetAllocator<CNetPlayerInfo*>> m_joinRequests;
    int m_lastHost = -1;
};

/// The player manager; null when none exists.
CNetPlayerManager* GetNetPlayerMgr();
