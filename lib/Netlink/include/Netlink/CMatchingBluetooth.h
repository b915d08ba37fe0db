#pragma once

#include "Netlink/CMatchingLocal.h"
#include "Netlink/NetStructMembers.h"

#include <cstdint>
#include <map>
#include <string>

/// Rooms over the peer-to-peer session: a server advertises its room in the session's display
/// name, a searcher lists the advertisers whose names describe rooms and joins one by
/// connecting to its peer; when the server is lost, the successor the server named takes the
/// room over and advertises it from a new session. Keeps the rest of the local matching (room
/// state, member table, server responses). Game thread.
class CMatchingBluetooth : public CMatchingLocal
{
public:
    /// The display name of a searching device; it never reads as a room.
    static constexpr char SEARCH_DISPLAY_NAME[] = "Halvorin Device";
    /// Bytes an integer value text may hold in an advertisement.
    static constexpr std::size_t MAX_NUMBER_TEXT_BYTES = 31;

    /// The room this device created, kept for a take-over.
    struct CBluetoothNetRoomInfo : NetStruct
    {
        CBluetoothNetRoomInfo();
        NetStructString<256u> hostName;
        NetStructInt<32u> memberCount;
    };

    CMatchingBluetooth() = default;
    ~CMatchingBluetooth() override = default;

    // ---- Provider ----

    /// Once a frame: the base, the room-left report, the take-over or successor upkeep, the
    /// connection and room-state events, the mesh and the session's events; -1 when not
    /// initialised.
    int Update() override;
    int SearchRoomInternal(CRoomSearchFilter& filter, bool flag, unsigned char count) override;
    int JoinRoomInternal(std::uint64_t roomId) override;
    int CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes) override;
    /// The room-left event follows once no connection is left.
    int LeaveRoom() override;
    /// Unreliable: the unreliable peer transport (3); reliable and broadcast: the reliable one (4).
    [[nodiscard]] tTRANSPORT_TYPE GetTransportType(tPROTOCOL_TYPE protocol) override;

    // ---- Advertisements ----

    /// Starts (or keeps) the session as server and advertises on the listening transport.
    void SetServerBroadcast();
    /// The room an advertisement describes: host name, server member id (-1: not a room) and
    /// attributes; member count 1. Values are read as atoi reads them; an integer value text
    /// over MAX_NUMBER_TEXT_BYTES is refused (logged) and leaves its field unset.
    [[nodiscard]] static tMatchingPeer ParseBluetoothDeviceName(const std::string& name);
    /// The advertisement of the record's host name, server member id and attributes.
    [[nodiscard]] static std::string GenerateBluetoothDeviceName(const tMatchingPeer& record);
    /// Lists the advertised room of peer (with that server member id) unless the peer is
    /// listed already or the room fails the search.
    void AddBluetoothServer(int serverMemberId, int peerId, tMatchingPeer record);
    /// Handles each kind of the session's events at most once. 0.
    int ProcessEvents();

    /// Display names of the peers that advertise rooms.
    static inline std::map<std::uint32_t, std::string> s_peerNames;

    CBluetoothNetRoomInfo m_btRoomInfo;
    bool m_leavePending = false;

private:
    /// Raises the room-left event once a left room has no connection left.
    void FinishLeaving();
    void TakeOverRoom();
    void ProcessAdvertisements();
};
