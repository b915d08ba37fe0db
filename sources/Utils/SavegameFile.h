#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileSystemIPhone;
class StreamBuffer;

/// The sectioned save file on its own: a u32 count (0xFFFFFFFF while incomplete), then per
/// section a u32 data length, four tag bytes and the data, all little-endian, nothing after the
/// last section. Main thread only.
namespace SavegameFile
{

/// Where one section's data lies in the file.
struct SectionPlace
{
    std::string tag;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

/// What a file's bytes are.
enum class Check
{
    /// Complete: every section lies inside the file, each tag once.
    VALID,
    /// Shorter than its count word, or showing 0xFFFFFFFF.
    INCOMPLETE,
    /// A count, length or tag the bytes cannot hold.
    DAMAGED
};

/// Checks size bytes as a save file and, when valid, gives its sections in file order. An
/// invalid one is reported in one log line naming fileName and the field at fault.
[[nodiscard]] Check Parse(const std::uint8_t* bytes, std::uint32_t size, const char* fileName,
                          std::vector<SectionPlace>& places);

/// The whole content of fileName in the save folder as one contiguous stream; null when it is
/// missing, cannot be read or is larger than the largest save (logged).
[[nodiscard]] std::unique_ptr<StreamBuffer> Read(const FileSystemIPhone& files,
                                                 const std::string& fileName);

}  // namespace SavegameFile
