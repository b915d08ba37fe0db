#pragma once

#include "quire/qu_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quire_test
{

/// Blocks the player's allocation hooks have handed out and not yet taken back.
long LiveBlocks();
/// The most bytes the player's allocation hooks had handed out at once since the last reset.
std::size_t PeakBytes();
/// Starts PeakBytes afresh from the bytes held now.
void ResetPeakBytes();
/// Makes the player's allocation hook give null from now on, as an exhausted heap would.
void FailAllocations();

/// A player file over bytes in memory, standing in for the game's file callbacks. Reads are
/// capped at chunk bytes a call when chunk is positive, like a file that delivers little.
std::unique_ptr<quire::qu_file> MakeMemoryFile(std::vector<std::uint8_t> bytes, int chunk = 0);

/// A player file that appends what is written to it to *bytes (which must outlive it) and
/// reads nothing.
std::unique_ptr<quire::qu_file> MakeMemorySink(std::vector<std::uint8_t>* bytes);

/// The whole contents of a file on disk; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

/// Keeps every message of the player's log while alive, then restores the standard logger.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Errors() const;
    const std::vector<std::string>& Messages() const;
};

}  // namespace quire_test
