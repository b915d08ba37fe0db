#pragma once

#include <cstddef>

namespace quire
{

/// The seed every player hash starts from.
constexpr unsigned int HASH_SEED = 5381;

/// SDBM hash over size bytes, from the last byte to the first: h = h * 65599 + byte.
unsigned int sdbm_hash(const void* data, int size, unsigned int seed = HASH_SEED);

/// Bernstein hash over size bytes, from the last byte to the first: h = (h * 33) ^ byte.
unsigned int bernstein_hash(const void* data, int size, unsigned int seed = HASH_SEED);

/// As bernstein_hash, with 'A' to 'Z' lowered first, so letter case does not change the result.
unsigned int bernstein_hash_case_insensitive(const void* data, int size,
                                             unsigned int seed = HASH_SEED);

/// Hashes the bytes of a plain value.
template <class T>
struct fixed_size_hash
{
    unsigned int operator()(const T& value) const { return sdbm_hash(&value, sizeof(T)); }
};

}  // namespace quire
