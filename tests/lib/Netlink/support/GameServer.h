#pragma once

class CMessage;
class CRoomAttributes;

/// What a game server knows of its room's messages. Messages carry no length on the wire, so
/// the server reads, and forwards, only the types it has registered, in the devices' order.
struct tGameServerMessages
{
    /// Registers the room's message types so that their ids are the devices' ones; true when
    /// every type has its id.
    bool (*registerTypes)();
    /// Acts on a message addressed to the server itself (messages for other members were
    /// forwarded when they came), given the room's attributes the server replicates to its
    /// members; null when the server acts on none.
    void (*serve)(CMessage& message, CRoomAttributes& attributes);
    /// Forgets what the server keeps of the room's game once its last member has gone, so
    /// that the next game starts from nothing; null when the server keeps nothing of its own.
    void (*endRoom)() = nullptr;
};

/// Runs the online lobby's game server for a room: listens on an ephemeral UDP port and TCP
/// port (printed as "game-server <udp> <tcp>"), and serves a frame every 5 ms until its standard
/// input closes. A room whose last member has gone is forgotten (its host, attributes, names
/// and what endRoom keeps): the server plays one room at a time, one game after another.
/// Returns the program's exit code.
int RunGameServer(const tGameServerMessages& messages);
