#pragma once

#include "Netlink/NetStruct.h"
#include "Netlink/NetStructMembers.h"

#include <cstdint>
#include <memory>

/// Integer attribute slots of a room.
enum tROOM_ATTRIBUTES_INT : int
{
    ROOM_ATTRIBUTE_INT_COUNT = 8,
};
/// Binary attribute slots of a room.
enum tROOM_ATTRIBUTES_BIN : int
{
    ROOM_ATTRIBUTE_BIN_COUNT = 5,
};

/// The attributes of a room: eight integers and five byte strings, each with an active flag.
/// The current room's set is replicated from the server in the matching slot; a found room's
/// set arrives as a snapshot. Game thread.
class CRoomAttributes
{
public:
    /// Snapshot category bits.
    static constexpr unsigned CATEGORY_INTS = 1;
    static constexpr unsigned CATEGORY_BIN_0 = 2;
    static constexpr unsigned CATEGORY_BIN_3_4 = 4;
    static constexpr unsigned CATEGORY_BIN_1_2 = 8;

    /// Every attribute inactive, replication disabled.
    CRoomAttributes();
    /// Copies only the active attributes; the copy's replication is disabled.
    CRoomAttributes(const CRoomAttributes& other);
    CRoomAttributes& operator=(const CRoomAttributes& other);
    virtual ~CRoomAttributes() = default;

    /// Activates the attribute and sets it; an unknown slot is ignored.
    virtual void SetAttributeInt(int attribute, int value);
    /// Activates the attribute and stores a copy of size bytes (empty for 0); beyond the
    /// stored capacity of 256 bytes nothing is stored (logged).
    virtual void SetAttributeBin(int attribute, const void* data, unsigned size);
    /// Erases every attribute and disables replication.
    virtual void Clear();
    /// The replicated set has changes not yet tested; clears the flags up to the first one.
    [[nodiscard]] virtual bool HasChanged();
    /// Makes the whole set due again for every member.
    virtual void Resend();
    virtual void Reload() {}

    /// The value; 0 when inactive or unknown.
    [[nodiscard]] int GetAttributeInt(int attribute) const;
    void EraseAttributeInt(int attribute);
    /// Copies the bytes to destination and returns their count; 0, nothing copied, when empty
    /// or capacity is below the stored length.
    [[nodiscard]] unsigned GetAttributeBin(int attribute, void* destination,
                                           unsigned capacity) const;
    void EraseAttributeBin(int attribute);
    [[nodiscard]] bool IsAttibuteActive(tROOM_ATTRIBUTES_INT attribute) const;
    [[nodiscard]] bool IsAttibuteActive(tROOM_ATTRIBUTES_BIN attribute) const;
    /// Bytes callers may store: 64 for slot 0, 256 for slots 1 to 4, 0 otherwise.
    [[nodiscard]] static unsigned GetMaxBufferSize(int attribute);

    // ---- Replication in the matching slot ----

    /// Writes the set for the member into the packet; true when something was written.
    bool Serialize(int memberId, int packet, NetBitStream& stream);
    /// Reads a written set. It is applied while there is a host player and this device is not
    /// the host player's member; the host keeps its own set and reads it over. A set that
    /// arrives before the host is known (a joining device hears the server before the players)
    /// is held and applied once the host is known, since its sender counts it delivered.
    void Unserialize(int memberId, NetBitStream& stream);
    void ProcessAcknowledgedPacket(int memberId, int packet);
    void ProcessLostPacket(int memberId, int packet);
    /// Enables or disables replication of the set.
    void SetEnabled(bool on) { m_attributes.SetEnabled(on); }

    // ---- Snapshots ----

    /// Writes the active attributes of the categories as a snapshot; false when the stream
    /// overflowed (it then holds a partial snapshot).
    bool Serialize(NetBitStream& stream, unsigned categories) const;
    /// Applies a snapshot; false, logged, when it is cut short or malformed.
    [[nodiscard]] bool Unserialize(NetBitStream& stream);
    /// The snapshot in a buffer of size bytes; its byte count, -1 when it does not fit.
    [[nodiscard]] int Serialize(char* buffer, unsigned size, unsigned categories) const;
    [[nodiscard]] bool Unserialize(const char* buffer, unsigned size);

private:
    /// The replicated form: the values, then the two active masks.
    struct NetRoomAttributes : NetStruct
    {
        NetRoomAttributes();

        NetStructInt<32> ints[ROOM_ATTRIBUTE_INT_COUNT];
        NetStructByteArray<256> bins[ROOM_ATTRIBUTE_BIN_COUNT];
        NetStructUInt<8> intMask;
        NetStructUInt<5> binMask;
    };

    /// Copies the active attributes of the categories (all: ~0u) from other.
    void CopyFrom(const CRoomAttributes& other, unsigned categories);

    NetRoomAttributes m_attributes;
    /// The set as the sets read while no host was known make it; null when none waits.
    std::unique_ptr<CRoomAttributes> m_unhosted;
};
