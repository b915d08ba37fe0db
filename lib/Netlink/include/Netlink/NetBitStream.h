#pragma once

#include <cstdint>
#include <string>

/// A fixed-size bit buffer under every multiplayer wire format: values of any width are packed
/// with no gaps, first bit of a byte its most significant. It never grows: a write that does not
/// fit sets the overflow flag, a read past the written data sets the read flag and yields zero.
/// One thread at a time.
class NetBitStream
{
public:
    /// Error flag bits.
    static constexpr std::uint32_t ERROR_READ = 1;
    static constexpr std::uint32_t ERROR_OVERFLOW = 2;

    /// A zeroed buffer of capacityBytes; capacity 0 when it cannot be allocated (every write
    /// then overflows and every read fails).
    explicit NetBitStream(std::uint32_t capacityBytes);
    /// A copy of other's buffer, capacity and positions; revert points and flags start at 0.
    NetBitStream(const NetBitStream& other);
    NetBitStream& operator=(const NetBitStream&) = delete;
    virtual ~NetBitStream();

    /// Replaces the written data by length bytes (the read position stays); false, flagged as
    /// an overflow and nothing changed, when they exceed the capacity.
    bool SetBuffer(const void* bytes, std::uint32_t length);
    /// Copies the written bytes (a partial last byte counted whole) into output and returns
    /// their count; -1, nothing copied, when size is smaller than that.
    [[nodiscard]] int GetBuffer(void* output, std::uint32_t size) const;

    void WriteBit(std::uint32_t value);
    /// The low bits (1 to 8) of value, most significant first; needs more than 8 free bits.
    void WriteByte(std::uint8_t value, std::uint32_t bits);
    /// A bits-wide value (0 to 32) as 8-bit chunks, least significant chunk first.
    void WriteU32(std::uint32_t value, std::uint32_t bits);
    void WriteByteArray(const void* bytes, std::uint32_t length);
    /// Appends other's written bits; other is not changed.
    void WriteStream(const NetBitStream& other);
    /// An 8-bit length (the text cut to maxLength when that is nonzero, and to 255) and the
    /// text's bytes, without terminator.
    void WriteString(const std::string& text, std::uint32_t maxLength);

    /// The bit at the read position; fails only past the capacity.
    std::uint32_t ReadBit();
    /// The next bits (1 to 8), first bit most significant.
    std::uint8_t ReadByte(std::uint32_t bits);
    /// The mirror of WriteU32; chunks that do not fit read as 0 and set the read flag.
    std::uint32_t ReadU32(std::uint32_t bits);
    /// Copies length bytes to output; false, nothing copied, when fewer remain.
    bool ReadByteArray(void* output, std::uint32_t length);
    /// The mirror of WriteString; the text ends at its first zero byte. Empty on failure.
    std::string ReadString();

    /// Saves both positions and clears the error flags.
    void SetRevertPoint();
    /// Restores the saved positions, clears the flags and zeroes everything after the write
    /// position.
    void Revert();

    [[nodiscard]] std::uint32_t GetWriteBits() const { return m_writePos; }
    [[nodiscard]] std::uint32_t GetReadBits() const { return m_readPos; }
    [[nodiscard]] std::uint32_t GetCapacity() const { return m_capacity; }
    [[nodiscard]] std::uint32_t GetErrorFlags() const { return m_errorFlags; }
    [[nodiscard]] const std::uint8_t* GetData() const { return m_buffer; }

private:
    [[nodiscard]] std::uint32_t CapacityBits() const { return m_capacity * 8; }
    [[nodiscard]] std::uint32_t FreeBits() const { return CapacityBits() - m_writePos; }
    [[nodiscard]] std::uint32_t UnreadBits() const;
    void WriteChunk(std::uint8_t value, std::uint32_t bits);
    [[nodiscard]] std::uint8_t ReadChunk(std::uint32_t bits);
    void WriteBits(const std::uint8_t* source, std::uint32_t bits);
    void ReadBits(std::uint8_t* output, std::uint32_t bytes);

    std::uint8_t* m_buffer = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_readPos = 0;
    std::uint32_t m_writePos = 0;
    std::uint32_t m_revertReadPos = 0;
    std::uint32_t m_revertWritePos = 0;
    std::uint32_t m_errorFlags = 0;
};
