#pragma once

#include "Netlink/NetStruct.h"
#include "Netlink/NetStructMembers.h"

#include <vector>

/// The packet slot user of the two-device tests: every packet carries its own sequence
/// number, and what arrives, is acknowledged or is lost is recorded. Game thread.
struct SequenceSlot
{
    static void Register();
    static void Unregister();

    static inline std::vector<int> s_read;
    static inline int s_mismatched = 0;
    static inline int s_acknowledged = 0;
    static inline int s_lost = 0;
};

/// A record the room server owns and replicates to its clients through packet slot 4.
struct RoomRecord : NetStruct
{
    static constexpr std::uint32_t FINAL_COUNT = 200;

    RoomRecord()
    {
        DeclareMember(&count);
        DeclareMember(&name);
        DeclareMember(&bytes);
    }
    /// The server's frames since a client connected, up to FINAL_COUNT.
    NetStructUInt<16> count;
    NetStructString<16> name;
    NetStructByteArray<8> bytes;
};

/// Notes each side sends: the client's values 0 to NOTE_COUNT - 1 come back forwarded and
/// echoed with NOTE_ECHO_OFFSET added; the server broadcasts NOTE_SERVER_FIRST onwards.
constexpr int NOTE_COUNT = 50;
constexpr int NOTE_ECHO_OFFSET = 1000;
constexpr int NOTE_SERVER_FIRST = 2000;
/// A client's note of this value makes the server free its host player.
constexpr int NOTE_DROP_HOST = -1;
/// Player slots of the room; the server's own player takes the first.
constexpr int ROOM_PLAYERS = 4;

/// Starts this process as a device of a room: the facade in an online game, the connection
/// manager with the standing UDP and TCP transports and the packet manager with SequenceSlot
/// and record's slot (record not owned, replicated from the server), the messaging layer
/// with TestNote registered and the player manager. The matching provider's
/// stand-in must be installed first. False when something fails.
bool StartRoomDevice(RoomRecord& record);
/// One frame of the library in the order the application runs it.
void RunRoomFrame();
/// Stops everything StartRoomDevice started.
void StopRoomDevice();

/// The room server of the peer program: member 0; prints "room <udp port> <tcp port>", then
/// runs a frame every 5 ms until its standard input closes. Its exit status.
int RunRoomServer();
