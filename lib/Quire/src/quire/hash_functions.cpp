#include "quire/hash_functions.h"

namespace quire
{

unsigned int sdbm_hash(const void* data, int size, unsigned int seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned int h = seed;
    for (int i = size - 1; i >= 0; --i)
    {
        h = h * 65599u + bytes[i];
    }
    return h;
}

unsigned int bernstein_hash(const void* data, int size, unsigned int seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned int h = seed;
    for (int i = size - 1; i >= 0; --i)
    {
        h = (h * 33u) ^ bytes[i];
    }
    return h;
}

unsigned int bernstein_hash_case_insensitive(const void* data, int size, unsigned int seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned int h = seed;
    for (int i = size - 1; i >= 0; --i)
    {
        unsigned int c = bytes[i];
        if (c >= 'A' && c <= 'Z')
        {
            c += 32;
        }
        h = (h * 33u) ^ c;
    }
    return h;
}

}  // namespace quire
