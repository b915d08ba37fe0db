#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// One entry of the game's synchronisation folder, its path relative to the folder with '/'
/// between folders.
struct SyncEntry
{
    std::string path;
    bool isFolder = false;
    std::int64_t modifiedS = 0;
    std::uint32_t size = 0;
};

/// A SYNC_ENTRIES message: the root the game reports and every entry, folders before their
/// contents; false when it is not one or is malformed.
[[nodiscard]] bool decodeSyncEntries(const Message& message, std::string& remoteRoot,
                                     std::vector<SyncEntry>& entries);
/// The payload of a WRITE_SYNC_FILE request: a folder, or a file with its bytes compressed by
/// zlib; false when they cannot be compressed.
[[nodiscard]] bool syncWritePayload(const std::string& remotePath, bool isFolder,
                                    const std::vector<std::uint8_t>& bytes,
                                    std::vector<std::uint8_t>& payload);

}  // namespace fxdbg
