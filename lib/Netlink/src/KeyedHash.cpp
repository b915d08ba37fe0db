#include "KeyedHash.h"

#include "Netlink/CNetLog.h"

#include <initializer_list>
#include <sys/random.h>

namespace
{

std::uint64_t Rotate(std::uint64_t x, int bits)
{
    return x << bits | x >> (64 - bits);
}

}  // namespace

bool DrawHashKey(std::uint64_t key[2])
{
    constexpr auto BYTES = static_cast<ssize_t>(2 * sizeof(std::uint64_t));
    if (getrandom(key, static_cast<std::size_t>(BYTES), GRND_NONBLOCK) != BYTES)
    {
        CNetLog::Error("netlink: no random key for a keyed hash");
        return false;
    }
    return true;
}

std::uint64_t KeyedHash(const std::uint64_t key[2], std::uint64_t first, std::uint64_t second)
{
    std::uint64_t v0 = key[0] ^ 0x736f6d6570736575u;
    std::uint64_t v1 = key[1] ^ 0x646f72616e646f6du;
    std::uint64_t v2 = key[0] ^ 0x6c7967656e657261u;
    std::uint64_t v3 = key[1] ^ 0x7465646279746573u;
    const auto rounds = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            v0 += v1;
            v1 = Rotate(v1, 13) ^ v0;
            v0 = Rotate(v0, 32);
            v2 += v3;
            v3 = Rotate(v3, 16) ^ v2;
            v0 += v3;
            v3 = Rotate(v3, 21) ^ v0;
            v2 += v1;
            v1 = Rotate(v1, 17) ^ v2;
            v2 = Rotate(v2, 32);
        }
    };
    for (const std::uint64_t word : {first, second, std::uint64_t{16} << 56})
    {
        v3 ^= word;
        rounds(2);
        v0 ^= word;
    }
    v2 ^= 0xFF;
    rounds(4);
    return v0 ^ v1 ^ v2 ^ v3;
}
