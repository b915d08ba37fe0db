// MD5 as RFC 1321 defines it: the message padded with 0x80, zeros and its bit length (64 bits,
// little-endian) to whole 64-byte blocks, each block mixed into four 32-bit words over four
// rounds of sixteen steps. The sine-derived step constants are computed once per digest.
#include "Tavlink/TavlinkMd5.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{

constexpr std::size_t BLOCK_BYTES = 64;
constexpr std::size_t LENGTH_FIELD_BYTES = 8;
constexpr std::array<int, 16> SHIFTS = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
constexpr char LOWER_HEX_DIGITS[] = "0123456789abcdef";

std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

std::uint32_t LittleEndianWord(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

struct Md5State
{
    std::array<std::uint32_t, 4> words = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::array<std::uint32_t, 64> steps{};

    Md5State()
    {
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            steps[i] = static_cast<std::uint32_t>(
                std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        }
    }

    void Mix(const unsigned char* block)
    {
        std::array<std::uint32_t, 16> m{};
        for (std::size_t i = 0; i < m.size(); ++i)
        {
            m[i] = LittleEndianWord(block + 4 * i);
        }
        std::uint32_t a = words[0];
        std::uint32_t b = words[1];
        std::uint32_t c = words[2];
        std::uint32_t d = words[3];
        for (std::size_t i = 0; i < 64; ++i)
        {
            std::uint32_t f = 0;
            std::size_t g = 0;
            switch (i / 16)
            {
                case 0:
                    f = (b & c) | (~b & d);
                    g = i;
                    break;
                case 1:
                    f = (d & b) | (~d & c);
                    g = (5 * i + 1) % 16;
                    break;
                case 2:
                    f = b ^ c ^ d;
                    g = (3 * i + 5) % 16;
                    break;
                default:
                    f = c ^ (b | ~d);
                    g = (7 * i) % 16;
                    break;
            }
            f += a + steps[i] + m[g];
            a = d;
            d = c;
            c = b;
            b += RotateLeft(f, SHIFTS[(i / 16) * 4 + i % 4]);
        }
        words[0] += a;
        words[1] += b;
        words[2] += c;
        words[3] += d;
    }
};

}  // namespace

std::string md5HexDigest(std::string_view text)
{
    Md5State state;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t whole = text.size() - text.size() % BLOCK_BYTES;
    for (std::size_t at = 0; at < whole; at += BLOCK_BYTES)
    {
        state.Mix(bytes + at);
    }
    // The tail, the 0x80 marker and the length fill one block, or two when the tail leaves no
    // room for the length.
    std::array<unsigned char, 2 * BLOCK_BYTES> tail{};
    const std::size_t rest = text.size() - whole;
    for (std::size_t i = 0; i < rest; ++i)
    {
        tail[i] = bytes[whole + i];
    }
    tail[rest] = 0x80;
    const std::size_t tailBytes =
        rest + 1 + LENGTH_FIELD_BYTES <= BLOCK_BYTES ? BLOCK_BYTES : 2 * BLOCK_BYTES;
    const std::uint64_t bitLength = static_cast<std::uint64_t>(text.size()) * 8u;
    for (std::size_t i = 0; i < LENGTH_FIELD_BYTES; ++i)
    {
        tail[tailBytes - LENGTH_FIELD_BYTES + i] =
            static_cast<unsigned char>((bitLength >> (8 * i)) & 0xFFu);
    }
    for (std::size_t at = 0; at < tailBytes; at += BLOCK_BYTES)
    {
        state.Mix(tail.data() + at);
    }
    std::string hex;
    hex.reserve(32);
    for (const std::uint32_t word : state.words)
    {
        for (int i = 0; i < 4; ++i)
        {
            const unsigned byte = (word >> (8 * i)) & 0xFFu;
            hex += LOWER_HEX_DIGITS[byte >> 4];
            hex += LOWER_HEX_DIGITS[byte & 0x0Fu];
        }
    }
    return hex;
}
