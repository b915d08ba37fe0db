#pragma once

#include <cstdint>

// A keyed hash for values a peer must not be able to forge: nonces and cookies that prove a
// peer receives at an address, checked later without a record of each one.

/// A 128-bit key drawn from the system's random source; false (logged) when none was drawn.
[[nodiscard]] bool DrawHashKey(std::uint64_t key[2]);

/// SipHash-2-4 of two words under key.
[[nodiscard]] std::uint64_t KeyedHash(const std::uint64_t key[2], std::uint64_t first,
                                      std::uint64_t second);
