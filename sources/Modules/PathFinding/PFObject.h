#pragma once

#include <cstdint>

/// A game object's agent in the navigation world. Until path finding arrives it holds only its
/// flag word.
class PFObject
{
public:
    /// Flag bit set while the owner is enabled and cleared while it is disabled.
    static constexpr std::uint32_t FLAG_ENABLED = 0x8;

    std::uint32_t m_flags = 0;
};
