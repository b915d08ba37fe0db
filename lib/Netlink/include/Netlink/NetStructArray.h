#pragma once

#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"

#include <cstdint>

/// A fixed array of N replicated structures of type T, held beside its user's structures.
/// A packet carries the elements in index order up to the first one that has data for the
/// member, so one element's changes go per packet. Game thread.
template <typename T, std::uint32_t N>
class NetStructArray
{
public:
    [[nodiscard]] T& operator[](std::uint32_t index) { return m_elements[index]; }
    [[nodiscard]] static constexpr std::uint32_t GetCount() { return N; }

    /// Some element has data for the member.
    [[nodiscard]] bool HasDataToSend(int memberId)
    {
        for (T& element : m_elements)
        {
            if (element.HasDataToSend(memberId))
            {
                return true;
            }
        }
        return false;
    }
    /// One presence bit, then elements up to the first that wrote data; true when some did.
    bool Serialize(NetBitStream& stream, int memberId, int sequence)
    {
        if (!HasDataToSend(memberId))
        {
            stream.WriteBit(0);
            return false;
        }
        stream.WriteBit(1);
        for (T& element : m_elements)
        {
            if (element.Serialize(stream, memberId, sequence) != NetStruct::NONE)
            {
                return true;
            }
        }
        return false;
    }
    /// Mirrors Serialize; true when an element was loaded.
    bool Load(NetBitStream& stream, int memberId, std::int32_t frameTime, int sequence)
    {
        if (stream.ReadBit() == 0)
        {
            return false;
        }
        for (T& element : m_elements)
        {
            if (element.Load(stream, memberId, frameTime, sequence) != NetStruct::NONE)
            {
                return true;
            }
        }
        return false;
    }
    /// Reads over what Serialize wrote, changing no element: the elements up to the first
    /// present one are read into a scratch element.
    void Erase(NetBitStream& stream)
    {
        if (stream.ReadBit() == 0)
        {
            return;
        }
        for (std::uint32_t i = 0; i < N && stream.GetErrorFlags() == 0; ++i)
        {
            T scratch;
            if (scratch.Load(stream, -1, 0, -1) != NetStruct::NONE)
            {
                return;
            }
        }
    }
    void ProcessAcknowledgedPacket(int memberId, int sequence)
    {
        for (T& element : m_elements)
        {
            element.ProcessAcknowledgedPacket(memberId, sequence);
        }
    }
    void ProcessLostPacket(int memberId, int sequence)
    {
        for (T& element : m_elements)
        {
            element.ProcessLostPacket(memberId, sequence);
        }
    }
    /// Enables or disables replication of every element.
    void SetEnabled(bool on)
    {
        for (T& element : m_elements)
        {
            element.SetEnabled(on);
        }
    }

private:
    T m_elements[N];
};
