#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

/// The achievements file: exactly 16 bytes, the unlocked rows of the trophy table as a bit set
/// (row j is bit j % 8 of byte j / 8), no header.
namespace TrophyFile
{

constexpr std::size_t FILE_SIZE = 16;
/// The most trophy rows the file holds.
constexpr int MAX_TROPHIES = static_cast<int>(FILE_SIZE * 8);

using Bytes = std::array<std::uint8_t, FILE_SIZE>;

/// The file bytes of the unlocked rows below tableSize (rows beyond the table are left 0).
Bytes Encode(const std::set<int>& unlocked, int tableSize);
/// The rows set in bytes that lie below tableSize.
std::set<int> Decode(const Bytes& bytes, int tableSize);

/// Writes bytes to path through a temporary file beside it and a rename, so that path holds
/// either the old or the new set at any moment; false (logged) when a step fails.
[[nodiscard]] bool Write(const std::string& path, const Bytes& bytes);
/// Reads path into bytes; false when the file is missing, and false (logged) when it is not
/// exactly FILE_SIZE bytes long.
[[nodiscard]] bool Read(const std::string& path, Bytes& bytes);

}  // namespace TrophyFile
