#pragma once

#include <array>

namespace zell
{

class DecoderInterface;

/// Makes a decoder of one type from its factory parameter; the caller owns the result
/// (ZellDelete). Null when out of memory.
using DecoderFactory = DecoderInterface* (*)(void* param);

/// The factory this engine builds in for a decoder type, null for a type it has none of (5, and any
/// type outside 0 to 5).
[[nodiscard]] DecoderFactory DefaultDecoderFactory(int type);

/// The decoder factories by type number. Registration happens before the engine's threads
/// start; afterwards it is only read.
class DecoderRegistry
{
public:
    /// Types 0 to 4, plus the empty index 5.
    static constexpr int TYPE_COUNT = 6;

    /// Registers the factories of every decoder built into this engine under their types.
    void RegisterDefaults();
    /// False for a type outside 0 to 5.
    [[nodiscard]] bool Register(int type, DecoderFactory factory);
    /// A new decoder of the type, owned by the caller; null for a type without factory.
    [[nodiscard]] DecoderInterface* Create(int type, void* param) const;

private:
    std::array<DecoderFactory, TYPE_COUNT> m_factories{};
};

}  // namespace zell
