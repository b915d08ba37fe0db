#pragma once

#include "Netlink/CNetAllocator.h"
#include "Netlink/allocHooks.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>

class NetBitStream;

/// One replicated value of a NetStruct with its delivery state: one bit per room member index
/// in each mask. Game thread.
class NetStructMember
{
public:
    explicit NetStructMember(std::uint32_t declaredBits) : sizeBits(declaredBits) {}
    virtual ~NetStructMember() = default;
    NetStructMember(const NetStructMember&) = delete;
    NetStructMember& operator=(const NetStructMember&) = delete;

    /// Reads the member's wire form and drops it; the value stays.
    virtual void Erase(NetBitStream& stream) = 0;
    /// Writes the value's wire form.
    virtual void Write(NetBitStream& stream) = 0;
    /// Reads a wire form and stores it as a change; a value the member cannot hold is refused.
    virtual void Read(NetBitStream& stream) = 0;
    /// Called after every load of the structure, with its frame time in milliseconds.
    virtual void PostLoad(std::int32_t) {}
    [[nodiscard]] virtual std::uint32_t GetSizeBits() const { return sizeBits; }

    /// The value changed: due again for every member but the owners.
    void SetChanged();
    /// The changed flag; clears it.
    [[nodiscard]] bool IsChanged();
    /// The members of mask hold the current value.
    void SetAcked(std::uint32_t mask);
    /// A packet written at stamp reached mask; ignored when the value changed since.
    void AcknowledgeChange(std::uint32_t mask, std::uint64_t stamp);
    /// Marks the value sent (or due again) for mask; ignored when it changed since stamp.
    void SetSentFlag(std::uint32_t mask, bool sent, std::uint64_t stamp);
    /// Forgets members outside the room, then true when the value is due for memberMask.
    [[nodiscard]] bool HasDataToSend(std::uint32_t roomMask, std::uint32_t memberMask);
    [[nodiscard]] bool AreChangesAcknowledgedBy(std::uint32_t mask) const;
    /// The server: every room member holds the value; a client: the server does.
    [[nodiscard]] bool AreChangesAcknowledged() const;
    /// Writes the member for memberMask (a presence bit first unless it is one bit wide);
    /// true when its value was written.
    bool Serialize(NetBitStream& stream, std::uint32_t memberMask);
    /// Reads what Serialize wrote; true when a value was present.
    bool Load(NetBitStream& stream);
    /// The online facade's frame time in milliseconds.
    [[nodiscard]] static std::int32_t GetFrameTime();

    std::uint32_t sizeBits;
    std::uint64_t changeStamp = 0;
    std::uint32_t acknowledgedMask = ~0u;
    std::uint32_t sentMask = ~0u;
    std::uint32_t ownerMask = 0;
    bool changed = false;
    /// The packet sequence the value was last loaded from, -1 when none, and its sender's mask.
    std::int32_t loadedSequence = -1;
    std::uint32_t loadedFrom = 0;
};

/// A member holding a value of type T.
template <typename T>
class NetStructMemberType : public NetStructMember
{
public:
    explicit NetStructMemberType(std::uint32_t declaredBits, T initial = T{})
        : NetStructMember(declaredBits), m_value(std::move(initial))
    {
    }

    /// Stores a different value and marks it changed; false, nothing stored, when the member
    /// cannot carry it (TestValue).
    bool SetValue(const T& value)
    {
        if (!TestValue(value))
        {
            return false;
        }
        if (!IsSameValue(value, m_value))
        {
            m_value = value;
            SetChanged();
        }
        return true;
    }
    /// True when the member can carry value unchanged.
    [[nodiscard]] virtual bool TestValue(const T&) const { return true; }
    /// True when storing a would not change the member's value b.
    /// Types without == override it.
    [[nodiscard]] virtual bool IsSameValue(const T& a, const T& b) const
    {
        if constexpr (std::equality_comparable<T>)
        {
            return a == b;
        }
        return false;
    }
    [[nodiscard]] const T& GetValue() const { return m_value; }

    /// Leaves the value and its delivery state as they were.
    void Erase(NetBitStream& stream) override
    {
        const T kept = m_value;
        const std::uint64_t stamp = changeStamp;
        const std::uint32_t acknowledged = acknowledgedMask;
        const std::uint32_t sent = sentMask;
        const bool wasChanged = changed;
        Load(stream);
        m_value = kept;
        changeStamp = stamp;
        acknowledgedMask = acknowledged;
        sentMask = sent;
        changed = wasChanged;
    }

protected:
    T m_value;
};

/// A record whose declared members hold the same values on every device of a room. Its user
/// writes it into packets (Serialize) for one member at a time, loads what arrives and forwards
/// the packet manager's acknowledged and lost reports. Game thread.
class NetStruct : public CNetAllocated
{
public:
    static constexpr int MAX_MEMBERS = 64;
    /// Unacknowledged packets per member beyond which everything is sent again.
    static constexpr std::size_t MAX_PACKET_HISTORY = 64;
    /// Serialize and Load results.
    static constexpr int NONE = 0;
    static constexpr int SOME = 1;
    static constexpr int ALL = 2;

    NetStruct() = default;
    virtual ~NetStruct() = default;
    NetStruct(const NetStruct&) = delete;
    NetStruct& operator=(const NetStruct&) = delete;

    /// Appends a member (not owned: a field of the derived record); members are written in
    /// declaration order. Beyond MAX_MEMBERS the member is refused (false, logged).
    bool DeclareMember(NetStructMember* member);
    /// Enabling makes every member due for every other member; disabling forgets the load.
    void SetEnabled(bool on);
    [[nodiscard]] bool IsEnabled() const { return m_enabled; }
    [[nodiscard]] bool IsLoaded() const { return m_loaded; }

    /// Some member is due for the member; always true for a negative member id.
    [[nodiscard]] virtual bool HasDataToSend(int memberId);
    /// Writes the members due for the member into packet sequence: NONE, SOME or ALL.
    virtual int Serialize(NetBitStream& stream, int memberId, int sequence);
    virtual int ConditionalSerialize(bool write, NetBitStream& stream, int memberId, int sequence);
    /// Writes only the absent bit. Returns NONE.
    virtual int SerializeDisabled(NetBitStream& stream);
    /// Reads what Serialize wrote from the member into packet sequence (negative: no packet):
    /// NONE absent, SOME, ALL. A value older than the one last loaded from that member is
    /// skipped.
    virtual int Load(NetBitStream& stream, int memberId, std::int32_t frameTime, int sequence);
    virtual int ConditionalLoad(bool apply, NetBitStream& stream, int memberId,
                                std::int32_t frameTime, int sequence);
    /// Reads and drops a written structure. Returns NONE.
    virtual int Erase(NetBitStream& stream);
    /// True at the first member whose changed flag is set (the flags up to it are cleared).
    [[nodiscard]] virtual bool IsChanged();
    /// Bit i for member i (0 to 31) that changed; every flag is cleared.
    [[nodiscard]] virtual std::uint32_t GetChangedBitMap();
    [[nodiscard]] virtual bool AreChangesAcknowledged();
    [[nodiscard]] virtual bool AreChangesAcknowledgedBy(int memberId);
    virtual void SetAckedBy(int memberId);
    [[nodiscard]] virtual std::uint32_t GetSizeBits();
    [[nodiscard]] virtual std::uint32_t GetSizeBytes();
    virtual void ProcessAcknowledgedPacket(int memberId, int sequence);
    virtual void ProcessLostPacket(int memberId, int sequence);
    /// Makes every member due again for every room member.
    void Resend();

    /// The change counter shared by every structure; only grows.
    static std::uint64_t s_changeCounter;

private:
    struct tPacketHistory
    {
        std::uint64_t changeCounter;
        std::uint64_t memberBits;
    };
    template <typename K, typename V>
    using Map = std::map<K, V, std::less<K>, CNetAllocator<std::pair<const K, V>>>;

    int SerializeInternal(bool write, NetBitStream& stream, int memberId, int sequence);
    int LoadInternal(bool apply, NetBitStream& stream, int memberId, int sequence);
    void AddPacketHistory(int memberId, int sequence, std::uint64_t memberBits);
    /// Marks every member due again for the room from a new change count.
    void MarkAllUnsent();
    [[nodiscard]] std::uint64_t AllMembersBits() const;

    NetStructMember* m_members[MAX_MEMBERS] = {};
    int m_memberCount = 0;
    Map<int, Map<int, tPacketHistory>> m_history;
    bool m_enabled = false;
    bool m_loaded = false;
    std::int32_t m_frameTime = 0;
};
