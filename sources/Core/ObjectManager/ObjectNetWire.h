#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class NetBitStream;
class NetStruct;

/// The object manager's packet slot on the wire, in this order:
///   u8 level index | bit full update [u8 sequence] | u16 object count | the objects
///   | bit last packet [u8 packets of the full update] | bit requests [u16 count, u16 ids...]
/// and each object: bit 0 when its id is the previous one's plus 1, else bit 1 and the u16 id;
/// the u8 net kind; its record. Every device's object manager and the game's game server, which
/// relays the records without running the level, read and write it through these.
namespace ObjectNetWire
{

inline constexpr std::uint32_t LEVEL_BITS = 8;
inline constexpr std::uint32_t SEQUENCE_BITS = 8;
inline constexpr std::uint32_t COUNT_BITS = 16;
inline constexpr std::uint32_t ID_BITS = 16;
inline constexpr std::uint32_t KIND_BITS = 8;
inline constexpr std::uint32_t BYTE_MASK = 0xFF;
/// The smallest object on the wire: the consecutive-id bit, the kind and the record's
/// presence bit.
inline constexpr std::uint32_t MIN_OBJECT_BITS = 1 + KIND_BITS + 1;
/// What follows the objects without the request ids: the last-packet bit with its count and
/// the request bit with its count.
inline constexpr std::uint32_t TRAILER_BITS = 1 + SEQUENCE_BITS + 1 + COUNT_BITS;
/// A write of up to a byte needs more than a byte free, so the last one needs this slack.
inline constexpr std::uint32_t WRITE_SLACK_BITS = 8;
/// Full-update sequences travel in 8 bits: a newer one is at most half the range ahead.
inline constexpr int SEQUENCE_HALF_RANGE = 128;

/// A fresh record of the net kind (1 character, 2 container, 3 door, 4 trigger); null for a
/// kind without one.
[[nodiscard]] std::unique_ptr<NetStruct> MakeRecord(std::uint32_t kind);

/// The bits of the stream not read yet.
[[nodiscard]] std::uint32_t BitsLeft(const NetBitStream& stream);

/// The bytes the objects of a section may take: what is left of the slot's budget and of the
/// stream, less the trailer with requestCount request ids.
[[nodiscard]] std::uint32_t ObjectBudgetBytes(const NetBitStream& stream, std::size_t requestCount);

/// Reads to the end, so the packet manager sees a damaged section and drops the packet.
void DropRest(NetBitStream& stream);

/// True when a full update numbered sequence is newer than the stored one (-1: none yet).
[[nodiscard]] bool IsNewerFullUpdate(int sequence, int stored);

/// Writes an object's id (one bit when it follows previousId) and its net kind.
void WriteObjectHead(NetBitStream& stream, int id, int previousId, std::uint32_t kind);

/// Reads what WriteObjectHead wrote into id and kind.
void ReadObjectHead(NetBitStream& stream, int previousId, int& id, std::uint32_t& kind);

}  // namespace ObjectNetWire
