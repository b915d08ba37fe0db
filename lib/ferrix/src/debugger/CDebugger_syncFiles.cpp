// The files of a synchronisation: listing the local root, writing and removing what a client
// sends, and copying the resource folder into the local root. Folders are read by path, never
// by changing the process's working directory, and symbolic links are neither followed nor
// listed, so a walk cannot leave the folder it was given or loop; every write goes through
// SyncFolder, which never passes a link either.
#include "PacketReader.h"
#include "SyncFolder.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ferrix::debugger
{
namespace
{

constexpr core::u32 MAX_DEPTH = 32;
constexpr core::u32 MAX_FILE_BYTES = 64u << 20;
constexpr std::size_t COPY_BLOCK_BYTES = 4096;

/// The entries of folder except "." and "..", sorted by name, with their lstat records.
std::vector<std::pair<std::string, struct stat>> listFolder(const std::string& folder)
{
    std::vector<std::pair<std::string, struct stat>> entries;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
    {
        return entries;
    }
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        struct stat info;
        if (name != "." && name != ".." && lstat((folder + "/" + name).c_str(), &info) == 0 &&
            (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)))
        {
            entries.emplace_back(name, info);
        }
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

/// The bytes of the file at path, read in blocks; false when it cannot be read whole or is
/// larger than MAX_FILE_BYTES.
bool readWhole(const std::string& path, std::vector<core::u8>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    core::u8 block[COPY_BLOCK_BYTES];
    std::size_t got = 0;
    while (bytes.size() <= MAX_FILE_BYTES && (got = std::fread(block, 1, sizeof(block), file)) > 0)
    {
        bytes.insert(bytes.end(), block, block + got);
    }
    const bool whole = std::ferror(file) == 0 && bytes.size() <= MAX_FILE_BYTES;
    std::fclose(file);
    return whole;
}

}  // namespace

void CDebugger::sendFileEntries(const std::string& folder, core::u32 depth)
{
    const auto entries =
        depth < MAX_DEPTH ? listFolder(folder) : std::vector<std::pair<std::string, struct stat>>();
    m_writer.write(static_cast<core::u32>(entries.size()));
    for (const auto& [name, info] : entries)
    {
        m_writer.write(name.c_str());
        const bool isFolder = S_ISDIR(info.st_mode);
        const core::u8 flag = isFolder ? 1 : 0;
        m_writer.write(&flag, 1);
        if (isFolder)
        {
            sendFileEntries(folder + "/" + name, depth + 1);
            continue;
        }
        m_writer.write(static_cast<core::u64>(static_cast<core::s64>(info.st_mtime)));
        m_writer.write(static_cast<core::u32>(info.st_size));
    }
}

void CDebugger::writeSyncFile(PacketReader& reader)
{
    bool terminated = false;
    const std::string_view relative = reader.readString(terminated);
    bool isFolder = false;
    core::u32 size = 0;
    core::u32 compressedSize = 0;
    std::string path;
    if (terminated && (!reader.readBool32(isFolder) || !reader.read(size) ||
                       !reader.read(compressedSize) || compressedSize > reader.remaining()))
    {
        os::Printer::logf(ELL_ERROR, "debugger: request %u refused: fields do not fit",
                          EDMT_WRITE_SYNC_FILE);
        return;
    }
    if (!syncPath(EDMT_WRITE_SYNC_FILE, relative, terminated, path))
    {
        return;
    }
    const std::string shown = SyncLocalRoot + printable(path);
    if (isFolder)
    {
        os::Printer::logf(ELL_INFORMATION, "creating folder %s", shown.c_str());
        (void)syncMakeFolder(SyncLocalRoot, path);
        return;
    }
    os::Printer::logf(ELL_INFORMATION, "writing file %s", shown.c_str());
    if (size > MAX_FILE_BYTES)
    {
        os::Printer::logf(ELL_ERROR, "debugger: %s announces %u bytes (at most %u); not written",
                          shown.c_str(), size, MAX_FILE_BYTES);
        return;
    }
    std::vector<core::u8> bytes(size);
    if (size > 0)
    {
        uLongf produced = size;
        const int result = uncompress(bytes.data(), &produced, reader.Cursor, compressedSize);
        if (result != Z_OK || produced != size)
        {
            // The earlier copy of the file, if any, stays as it was.
            os::Printer::logf(ELL_ERROR, "error: ret=%d destLen=%lu size=%u", result,
                              static_cast<unsigned long>(produced), size);
            return;
        }
    }
    if (syncWriteFile(SyncLocalRoot, path, bytes.data(), bytes.size()))
    {
        os::Printer::log("done", ELL_INFORMATION);
    }
}

void CDebugger::copyFiles(const std::string& source, const std::string& destination,
                          core::u32 depth)
{
    os::Printer::logf(ELL_INFORMATION, "copyFiles: %s to %s%s", source.c_str(),
                      SyncLocalRoot.c_str(), destination.c_str());
    if (!destination.empty() && !syncMakeFolder(SyncLocalRoot, destination))
    {
        os::Printer::logf(ELL_ERROR, "error creating folder %s%s", SyncLocalRoot.c_str(),
                          destination.c_str());
        return;
    }
    if (depth >= MAX_DEPTH)
    {
        return;
    }
    for (const auto& [name, info] : listFolder(source))
    {
        const std::string from = source + "/" + name;
        const std::string to = destination.empty() ? name : destination + "/" + name;
        if (S_ISDIR(info.st_mode))
        {
            copyFiles(from, to, depth + 1);
            continue;
        }
        os::Printer::logf(ELL_INFORMATION, "copyFile: %s", name.c_str());
        std::vector<core::u8> bytes;
        if (!readWhole(from, bytes))
        {
            os::Printer::logf(ELL_ERROR, "error reading %s", from.c_str());
            continue;
        }
        if (!syncWriteFile(SyncLocalRoot, to, bytes.data(), bytes.size()))
        {
            os::Printer::logf(ELL_ERROR, "error writing %s%s", SyncLocalRoot.c_str(), to.c_str());
        }
    }
}

}  // namespace ferrix::debugger
