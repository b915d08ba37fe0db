#pragma once

#include "ferrix/core/types.h"

#include <cstddef>

// The scrambling of the file-name map and of the first bytes of mapped files. tools/
// file_map_scrambler.json holds the same constants for the map writer; a tool test compares them.
namespace ferrix::io::scrambler
{

/// Added (modulo 256) to each of the first four bytes of a file reached through the name map.
constexpr core::u8 FIRST_BYTE_OFFSETS[4] = {0x5A, 0x3C, 0xA7, 0x19};
/// Number of leading bytes that are scrambled.
constexpr long SCRAMBLED_BYTE_COUNT = 4;
/// Starting values of the map scrambler's three-byte history of plain bytes.
constexpr core::u8 HISTORY_START[3] = {0x21, 0x7E, 0xC3};
/// Weight of the history mean in the next running key.
constexpr core::u32 MEAN_FACTOR = 7;
/// Weight of the plain byte (modulo the key) in the next running key.
constexpr core::u32 TERM_FACTOR = 13;
/// The six characters that close every unscrambled map.
constexpr char CHECK_TEXT[] = "FXMAP!";
/// Length of CHECK_TEXT.
constexpr std::size_t CHECK_TEXT_LENGTH = sizeof(CHECK_TEXT) - 1;
/// The key byte the game passes for its own map file.
constexpr core::u8 GAME_KEY_BYTE = 0x5D;

/// Unscrambles a map file's bytes in place with the given key byte.
void unscrambleMap(core::u8* data, std::size_t size, core::u8 key);

/// Unscrambles the bytes of buffer that were read from file position filePos on, as far as they
/// cover the scrambled first bytes.
void unscrambleFirstBytes(core::u8* buffer, long filePos, long count);

}  // namespace ferrix::io::scrambler
