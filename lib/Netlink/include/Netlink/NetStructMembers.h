#pragma once

#include "Netlink/CNetworkId.h"
#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

/// A signed integer: the magnitude in BITS - 1 bits, then a sign bit (1 for negative).
template <std::uint32_t BITS>
class NetStructInt : public NetStructMemberType<int>
{
    static_assert(BITS >= 2 && BITS <= 32);

public:
    static constexpr std::int64_t MAX_MAGNITUDE = (std::int64_t{1} << (BITS - 1)) - 1;

    explicit NetStructInt(int initial = 0) : NetStructMemberType<int>(BITS, initial) {}

    [[nodiscard]] bool TestValue(const int& value) const override
    {
        const std::int64_t wide = value;
        return (wide < 0 ? -wide : wide) <= MAX_MAGNITUDE;
    }
    void Write(NetBitStream& stream) override
    {
        const std::int64_t wide = m_value;
        stream.WriteU32(static_cast<std::uint32_t>(wide < 0 ? -wide : wide), BITS - 1);
        stream.WriteBit(m_value < 0 ? 1 : 0);
    }
    void Read(NetBitStream& stream) override
    {
        const std::int64_t magnitude = stream.ReadU32(BITS - 1);
        static_cast<void>(
            SetValue(static_cast<int>(stream.ReadBit() != 0 ? -magnitude : magnitude)));
    }
};

/// An unsigned integer in BITS bits.
template <std::uint32_t BITS>
class NetStructUInt : public NetStructMemberType<std::uint32_t>
{
    static_assert(BITS >= 1 && BITS <= 32);

public:
    explicit NetStructUInt(std::uint32_t initial = 0)
        : NetStructMemberType<std::uint32_t>(BITS, initial)
    {
    }

    [[nodiscard]] bool TestValue(const std::uint32_t& value) const override
    {
        return value <= (std::uint64_t{1} << BITS) - 1;
    }
    void Write(NetBitStream& stream) override { stream.WriteU32(m_value, BITS); }
    void Read(NetBitStream& stream) override { static_cast<void>(SetValue(stream.ReadU32(BITS))); }
};

/// One bit, written in every serialisation.
class NetStructBool : public NetStructMemberType<bool>
{
public:
    explicit NetStructBool(bool initial = false) : NetStructMemberType<bool>(1, initial) {}

    void Write(NetBitStream& stream) override { stream.WriteBit(m_value ? 1 : 0); }
    void Read(NetBitStream& stream) override { static_cast<void>(SetValue(stream.ReadBit() != 0)); }
};

/// Text shorter than CAPACITY characters: an 8-bit length and the bytes.
template <std::uint32_t CAPACITY>
class NetStructString : public NetStructMemberType<std::string>
{
public:
    NetStructString() : NetStructMemberType<std::string>(8 * CAPACITY) {}

    [[nodiscard]] bool TestValue(const std::string& value) const override
    {
        return value.size() < CAPACITY;
    }
    void Write(NetBitStream& stream) override { stream.WriteString(m_value, CAPACITY); }
    /// A text of CAPACITY characters or more is refused.
    void Read(NetBitStream& stream) override
    {
        const std::string text = stream.ReadString();
        if (stream.GetErrorFlags() == 0)
        {
            static_cast<void>(SetValue(text));
        }
    }
};

/// Owned bytes and their count.
using ByteArray = std::vector<std::uint8_t>;

/// At most CAPACITY bytes: the count in 16 bits, then the bytes.
template <std::uint32_t CAPACITY>
class NetStructByteArray : public NetStructMemberType<ByteArray>
{
    static_assert(CAPACITY <= 0xFFFF);

public:
    NetStructByteArray() : NetStructMemberType<ByteArray>(16 + 8 * CAPACITY) {}

    [[nodiscard]] bool TestValue(const ByteArray& value) const override
    {
        return value.size() <= CAPACITY;
    }
    /// Replaces the bytes; false, nothing changed, beyond CAPACITY.
    bool SetBuffer(const void* bytes, std::uint32_t size)
    {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        return bytes != nullptr || size == 0 ? SetValue(ByteArray(first, first + size)) : false;
    }
    /// Copies the bytes to output; their count, 0 when empty or output is too small.
    std::uint32_t GetBuffer(void* output, std::uint32_t size) const
    {
        if (m_value.empty() || output == nullptr || size < m_value.size())
        {
            return 0;
        }
        std::copy(m_value.begin(), m_value.end(), static_cast<std::uint8_t*>(output));
        return static_cast<std::uint32_t>(m_value.size());
    }
    [[nodiscard]] const std::uint8_t* GetBufferPtr() const { return m_value.data(); }
    [[nodiscard]] std::uint32_t GetBufferSize() const
    {
        return static_cast<std::uint32_t>(m_value.size());
    }
    [[nodiscard]] std::uint32_t GetMaxBufferSize() const { return CAPACITY; }

    void Write(NetBitStream& stream) override
    {
        stream.WriteU32(static_cast<std::uint32_t>(m_value.size()), 16);
        stream.WriteByteArray(m_value.data(), static_cast<std::uint32_t>(m_value.size()));
    }
    /// A count beyond CAPACITY or beyond the bytes left is refused and fails the stream.
    void Read(NetBitStream& stream) override
    {
        const std::uint32_t count = stream.ReadU32(16);
        if (count > CAPACITY)
        {
            static_cast<void>(stream.ReadByteArray(nullptr, count));
            return;
        }
        ByteArray bytes(count);
        if (stream.ReadByteArray(bytes.data(), count))
        {
            static_cast<void>(SetValue(bytes));
        }
    }
};

/// A float from MIN to MAX quantised to BITS bits (truncated toward zero).
template <std::uint32_t BITS, float MIN, float MAX>
class NetStructRangedFloat : public NetStructMemberType<float>
{
    static_assert(BITS >= 1 && BITS <= 24 && MIN < MAX);

public:
    static constexpr std::uint32_t STEPS = (std::uint32_t{1} << BITS) - 1;

    explicit NetStructRangedFloat(float initial = MIN) : NetStructMemberType<float>(BITS, initial)
    {
    }

    [[nodiscard]] bool TestValue(const float& value) const override
    {
        return value >= MIN && value <= MAX;
    }
    void Write(NetBitStream& stream) override
    {
        stream.WriteU32(static_cast<std::uint32_t>((m_value - MIN) / (MAX - MIN) * STEPS), BITS);
    }
    void Read(NetBitStream& stream) override
    {
        const float unit = static_cast<float>(stream.ReadU32(BITS)) / STEPS;
        static_cast<void>(SetValue(std::clamp(unit * (MAX - MIN) + MIN, MIN, MAX)));
    }
};

/// A ranged float whose received values are kept with their frame times, so that its users can
/// interpolate between the last two.
template <std::uint32_t BITS, float MIN, float MAX>
class NetStructInterpolatedRangedFloat : public NetStructRangedFloat<BITS, MIN, MAX>
{
public:
    struct Sample
    {
        float value;
        std::int32_t timeMs;
    };

    explicit NetStructInterpolatedRangedFloat(float initial = MIN)
        : NetStructRangedFloat<BITS, MIN, MAX>(initial)
    {
    }

    /// Keeps the value as the newest sample when it differs from the newest one.
    void PostLoad(std::int32_t frameTimeMs) override
    {
        const float value = this->GetValue();
        if (m_count > 0 && m_samples[1].value == value)
        {
            return;
        }
        m_samples[0] = m_samples[1];
        m_samples[1] = {value, frameTimeMs};
        m_count = std::min(m_count + 1, 2);
    }
    /// The value at timeMs on the line through the last two samples, held within them; the
    /// current value when fewer than two arrived.
    [[nodiscard]] float GetInterpolatedValue(std::int32_t timeMs) const
    {
        if (m_count < 2 || m_samples[1].timeMs == m_samples[0].timeMs)
        {
            return this->GetValue();
        }
        const float span = static_cast<float>(m_samples[1].timeMs - m_samples[0].timeMs);
        const float t =
            std::clamp(static_cast<float>(timeMs - m_samples[0].timeMs) / span, 0.0f, 1.0f);
        return m_samples[0].value + (m_samples[1].value - m_samples[0].value) * t;
    }

private:
    Sample m_samples[2] = {};
    int m_count = 0;
};

/// A peer's network id: its transport mask in 32 bits, then the parts the mask selects.
/// Two ids count as the same value when their keys under their own masks agree.
class NetStructNetworkId : public NetStructMemberType<CNetworkId>
{
public:
    /// Declared size: the mask and every part.
    static constexpr std::uint32_t DECLARED_BITS = 32 + 64 + 64 + 32 + 32;

    NetStructNetworkId() : NetStructMemberType<CNetworkId>(DECLARED_BITS) {}

    [[nodiscard]] bool IsSameValue(const CNetworkId& a, const CNetworkId& b) const override
    {
        return a.GetKey(a.m_transportMask) == b.GetKey(b.m_transportMask);
    }
    void Write(NetBitStream& stream) override;
    /// Unknown mask bits are dropped.
    void Read(NetBitStream& stream) override;
};
