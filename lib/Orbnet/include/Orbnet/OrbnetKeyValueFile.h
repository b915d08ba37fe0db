#pragma once

#include <functional>
#include <string>

/// Reads a small text file of "key: value" lines through the porting layer's file functions:
/// lines end at "\n" (a "\r" before it is dropped), reading stops at the first empty line, key
/// and value lose their leading spaces, and lines with no value are skipped. A file above 64 KiB
/// is refused, and so is each line above maxLineBytes (with a log line naming the file).
/// False when the file cannot be opened or read.
[[nodiscard]] bool ReadKeyValueFile(
    const std::string& path, std::size_t maxLineBytes,
    const std::function<void(const std::string& key, const std::string& value)>& take);
