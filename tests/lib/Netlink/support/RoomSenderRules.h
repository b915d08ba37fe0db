#pragma once

/// Who may send what to a game server. A packet's sender is the member whose connection it
/// came over, never what its data claim; each member speaks only for what is its own.
namespace RoomSenderRules
{

/// The member of the room's hosting player; -1 while no player hosts.
[[nodiscard]] int HostMember();

/// The room's attributes come from the hosting player's member alone.
[[nodiscard]] bool MaySetAttributes(int member);

/// A member's name record comes from that member alone.
[[nodiscard]] bool MaySetName(int member, int recordMember);

/// The member that drives a replicated object, given the first network id after the players'
/// characters: a player's character (ids 1 up to it, the player's id plus 1) is driven by
/// the member of that active player, every other object by the hosting player's member; -1
/// when there is none.
[[nodiscard]] int DriverOf(int networkId, int firstObjectId);

}  // namespace RoomSenderRules
