#include "Orbnet/SSEncDec.h"

#include <array>

namespace
{

constexpr std::size_t ALPHABET_SIZE = 64;
constexpr unsigned GROUP_BITS = 6;
constexpr unsigned GROUP_MASK = 0x3F;

}  // namespace

bool SSEncDec_IsValidAlphabet(std::string_view alphabet)
{
    if (alphabet.size() != ALPHABET_SIZE)
    {
        return false;
    }
    std::array<bool, 256> seen = {};
    for (const char c : alphabet)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7F || seen[byte])
        {
            return false;
        }
        seen[byte] = true;
    }
    return true;
}

char SSEncDec_GetCharFromKeyByIndex(std::string_view alphabet, unsigned index)
{
    return alphabet[index & GROUP_MASK];
}

std::string SSEncDec_ByteArray2Blob(const std::uint8_t* bytes, std::size_t count,
                                    std::string_view alphabet)
{
    std::string out;
    if (bytes == nullptr || count == 0)
    {
        return out;
    }
    out.reserve((count * 8 + GROUP_BITS - 1) / GROUP_BITS + 1);
    unsigned pending = 0;
    unsigned pendingBits = 0;
    for (std::size_t index = 0; index < count; ++index)
    {
        pending = (pending << 8) | bytes[index];
        pendingBits += 8;
        while (pendingBits >= GROUP_BITS)
        {
            pendingBits -= GROUP_BITS;
            out += SSEncDec_GetCharFromKeyByIndex(alphabet, pending >> pendingBits);
        }
        pending &= (1U << pendingBits) - 1U;
    }
    if (pendingBits > 0)
    {
        out += SSEncDec_GetCharFromKeyByIndex(alphabet, pending << (GROUP_BITS - pendingBits));
    }
    if (count % 3 == 0)
    {
        out += SSEncDec_GetCharFromKeyByIndex(alphabet, 0);
    }
    return out;
}

std::string SSEncDec_String2Blob(std::string_view text, std::string_view alphabet)
{
    return SSEncDec_ByteArray2Blob(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                   alphabet);
}
