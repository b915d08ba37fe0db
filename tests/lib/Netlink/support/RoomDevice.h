#pragma once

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

/// Starts this process as a device of a room: the facade in an online game, the connection
/// manager with the standing UDP and TCP transports and the packet manager with SequenceSlot.
/// The matching provider's stand-in must be installed first. False when something fails.
bool StartRoomDevice();
/// One frame of the library in the order the application runs it.
void RunRoomFrame();
/// Stops everything StartRoomDevice started.
void StopRoomDevice();

/// The room server of the peer program: member 0; prints "room <udp port> <tcp port>", then
/// runs a frame every 5 ms until its standard input closes. Its exit status.
int RunRoomServer();
