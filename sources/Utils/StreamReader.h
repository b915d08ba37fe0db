#pragma once

#include "Utils/Assert.h"
#include "Utils/IStreamBase.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

/// The game's binary formats over any stream: strings as a u32 length and the bytes (no
/// terminator, no padding), plain values little-endian. A null stream reads and writes nothing.
namespace StreamReader
{

/// Reads a string into buf: the length n, then min(n, bufSize - 1) bytes and a terminator. True
/// when the whole string arrived and fitted; a longer string leaves the read position inside it.
/// A null buf or a bufSize of 0 reads nothing and answers false.
[[nodiscard]] bool readString(IStreamBase* s, char* buf, std::uint32_t bufSize);

/// Reads exactly n bytes of a string whose length the caller has read; no terminator. False when
/// fewer arrived.
[[nodiscard]] bool readStringEx(IStreamBase* s, char* buf, std::uint32_t n);

/// Writes the length n and the n bytes; true when all were written.
bool writeString(IStreamBase* s, const char* str, std::uint32_t n);

/// Writes the n bytes only (no length); true when all were written.
bool writeStringEx(IStreamBase* s, const char* str, std::uint32_t n);

/// The bytes between the read position and the end of the stream (0 for a null stream).
std::uint32_t bytesLeft(const IStreamBase* s);

/// Reads a u32 count of elements that each take at least minElementBytes in the stream. False,
/// with count 0, when the count cannot be read or the elements cannot fit in the bytes left.
[[nodiscard]] bool readCount(IStreamBase* s, std::uint32_t& count, std::uint32_t minElementBytes);

/// Reverses the bytes of a value on a big-endian host, so that it is stored little-endian.
template <class T>
T toLittleEndian(T value)
{
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
    {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
        {
            const std::uint8_t b = bytes[i];
            bytes[i] = bytes[sizeof(T) - 1 - i];
            bytes[sizeof(T) - 1 - i] = b;
        }
        std::memcpy(&value, bytes, sizeof(T));
    }
    return value;
}

/// Reads one plain value (integer, float, enumeration, bool) stored little-endian. A short read
/// fails the internal check "bytesRead == sizeof(T)", leaves value zero and answers false. A bool
/// is true for any non-zero byte.
template <class T>
bool read(IStreamBase* s, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");
    if constexpr (std::is_same_v<T, bool>)
    {
        std::uint8_t byte = 0;
        const bool ok = read(s, byte);
        value = byte != 0;
        return ok;
    }
    else if constexpr (std::is_enum_v<T>)
    {
        std::underlying_type_t<T> raw{};
        const bool ok = read(s, raw);
        value = static_cast<T>(raw);
        return ok;
    }
    else
    {
        T raw{};
        const std::uint32_t bytesRead = s != nullptr ? s->read(&raw, sizeof(T)) : 0;
        if (bytesRead != sizeof(T))
        {
            ReportAssertFailure("bytesRead == sizeof(T)", __FILE__, __LINE__);
            value = T{};
            return false;
        }
        value = toLittleEndian(raw);
        return true;
    }
}

/// Writes one plain value little-endian; true when all its bytes were written.
template <class T>
bool write(IStreamBase* s, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");
    if (s == nullptr)
    {
        return false;
    }
    if constexpr (std::is_same_v<T, bool>)
    {
        const std::uint8_t byte = value ? 1 : 0;
        return s->write(&byte, 1) == 1;
    }
    else
    {
        const T raw = toLittleEndian(value);
        return s->write(&raw, sizeof(T)) == sizeof(T);
    }
}

}  // namespace StreamReader
