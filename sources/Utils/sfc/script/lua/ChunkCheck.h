#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sfc::script::lua
{

/// Whether bytes start like a precompiled Lua chunk (its escape byte) rather than source text.
bool IsPrecompiledChunk(const std::uint8_t* bytes, std::size_t size);

/// Walks a precompiled chunk of the game's Lua (5.1, little-endian, 4-byte int, 8-byte size_t,
/// 4-byte instructions, 32-bit float numbers) before Lua's loader sees it, which allocates every
/// count it reads before reading the bytes: each count and string size is checked against the
/// bytes actually present, and nesting against Lua's own limit. True when the chunk is whole;
/// else false with problem naming the field (a chunk of another number type names its size).
/// Lua's own code checker then validates the instructions as it loads.
[[nodiscard]] bool CheckPrecompiledChunk(const std::uint8_t* bytes, std::size_t size,
                                         std::string& problem);

}  // namespace sfc::script::lua
