#include "fxdbg/Sync.h"

#include "fxdbg/Decode.h"

#include <zlib.h>

namespace fxdbg
{
namespace
{

constexpr int MAX_DEPTH = 64;

bool readEntries(PayloadReader& reader, const std::string& prefix, int depth,
                 std::vector<SyncEntry>& entries)
{
    std::uint32_t count = 0;
    if (depth > MAX_DEPTH || !reader.u32(count))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        SyncEntry entry;
        std::string name;
        std::uint8_t folder = 0;
        if (!reader.str(name) || !reader.u8(folder) || folder > 1)
        {
            return false;
        }
        entry.path = prefix + name;
        entry.isFolder = folder == 1;
        entries.push_back(entry);
        if (entry.isFolder)
        {
            if (!readEntries(reader, entry.path + "/", depth + 1, entries))
            {
                return false;
            }
        }
        else if (!reader.i64(entries.back().modifiedS) || !reader.u32(entries.back().size))
        {
            return false;
        }
    }
    return true;
}

void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

bool decodeSyncEntries(const Message& message, std::string& remoteRoot,
                       std::vector<SyncEntry>& entries)
{
    entries.clear();
    PayloadReader reader(message.payload);
    return message.type == SYNC_ENTRIES && reader.str(remoteRoot) &&
           readEntries(reader, "", 0, entries) && reader.atEnd();
}

bool syncWritePayload(const std::string& remotePath, bool isFolder,
                      const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(bytes.size())));
    uLongf compressedSize = static_cast<uLongf>(compressed.size());
    if (!isFolder && !bytes.empty() &&
        compress(compressed.data(), &compressedSize, bytes.data(),
                 static_cast<uLong>(bytes.size())) != Z_OK)
    {
        return false;
    }
    if (isFolder || bytes.empty())
    {
        compressedSize = 0;
    }
    payload.assign(remotePath.begin(), remotePath.end());
    payload.push_back(0);
    appendU32(payload, isFolder ? 1 : 0);
    appendU32(payload, static_cast<std::uint32_t>(isFolder ? 0 : bytes.size()));
    appendU32(payload, static_cast<std::uint32_t>(compressedSize));
    payload.insert(payload.end(), compressed.begin(),
                   compressed.begin() + static_cast<std::ptrdiff_t>(compressedSize));
    return true;
}

}  // namespace fxdbg
