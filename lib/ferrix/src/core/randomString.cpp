#include "ferrix/core/randomString.h"

#include <cstdlib>

namespace ferrix::core
{

stringc randomString(s32 length)
{
    static constexpr char ALPHABET[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    stringc result;
    if (length <= 0)
    {
        return result;
    }
    result.reserve(static_cast<std::size_t>(length));
    for (s32 i = 0; i < length; ++i)
    {
        result.push_back(ALPHABET[std::rand() % 62]);
    }
    return result;
}

}  // namespace ferrix::core
