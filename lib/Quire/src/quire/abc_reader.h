#pragma once

#include <cstdint>

namespace quire
{

/// Bytes of a double in an ActionScript 3 block.
constexpr int DOUBLE_BYTES = 8;

/// A cursor over the bytes of one ActionScript 3 block. Every read is bounded by the bytes
/// present; the first read that runs past them, or a count or index that cannot be right,
/// fails the cursor, which records the field and position and reads zeros from then on.
class abc_reader
{
public:
    abc_reader(const std::uint8_t* bytes, int size) : m_bytes(bytes), m_size(size) {}

    std::uint8_t u8(const char* field);
    std::uint16_t u16(const char* field);
    /// A variable-length unsigned number of up to 32 bits.
    std::uint32_t vu30(const char* field);
    /// vu30 taken as a signed 32-bit number.
    std::int32_t s32(const char* field);
    /// A little-endian IEEE double.
    double d64(const char* field);
    /// The next length bytes; null (failed) when fewer remain.
    const std::uint8_t* bytes(std::uint32_t length, const char* field);
    /// A count of entries of at least minBytes bytes each: 0 (failed) when the bytes left
    /// cannot hold all but one of them (a pool's first entry is not stored).
    int count(int minBytes, const char* field);
    /// An index into a table of limit entries: 0 (failed) when it is not below limit.
    int index(int limit, const char* field);
    /// As index, 0 also standing for "none" when the table is empty.
    int name_index(int limit, const char* field);

    /// Marks the cursor failed at field (the first failure is kept).
    void fail(const char* field);
    bool failed() const { return m_failedField != nullptr; }
    const char* failed_field() const { return m_failedField; }
    int failed_at() const { return m_failedAt; }

private:
    const std::uint8_t* m_bytes;
    int m_size;
    int m_position = 0;
    const char* m_failedField = nullptr;
    int m_failedAt = 0;
};

}  // namespace quire
