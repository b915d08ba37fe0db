// fxdbg sync: lists the game's synchronisation folder, and pushes, makes or removes entries in
// it inside a synchronisation session (the game holds its frame until the session ends). Each
// change is checked against the listing that follows it, and a removal against the one before it
// as well: only a listed entry can be removed.
#include "Commands.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Sync.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fxdbg
{
namespace
{

bool listEntries(Connection& connection, std::string& root, std::vector<SyncEntry>& entries,
                 int timeoutMs)
{
    Message message;
    return connection.send(GET_SYNC_ENTRIES, {}) &&
           connection.receiveType(SYNC_ENTRIES, message, timeoutMs) &&
           decodeSyncEntries(message, root, entries);
}

const SyncEntry* findEntry(const std::vector<SyncEntry>& entries, std::string path)
{
    while (!path.empty() && path.front() == '/')
    {
        path.erase(path.begin());
    }
    for (const SyncEntry& entry : entries)
    {
        if (entry.path == path)
        {
            return &entry;
        }
    }
    return nullptr;
}

bool readLocal(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

/// The change the arguments ask for, sent inside a session; true when the listing after it
/// shows the change.
bool change(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    const std::string& verb = arguments[0];
    const std::string& remote = arguments.back();
    std::vector<std::uint8_t> payload;
    std::vector<std::uint8_t> bytes;
    if (verb == "push" && !readLocal(arguments[1], bytes))
    {
        std::fprintf(stderr, "fxdbg: cannot read %s\n", arguments[1].c_str());
        return false;
    }
    if (verb == "rm")
    {
        payload.assign(remote.begin(), remote.end());
        payload.push_back(0);
    }
    else if (!syncWritePayload(remote, verb == "mkdir", bytes, payload))
    {
        std::fprintf(stderr, "fxdbg: cannot compress %s\n", arguments[1].c_str());
        return false;
    }
    std::string root;
    std::vector<SyncEntry> entries;
    // An entry the listing does not show ("..", a link's target, a missing file) is not there
    // to remove: its absence afterwards says nothing.
    if (verb == "rm" && (!listEntries(connection, root, entries, timeoutMs) ||
                         findEntry(entries, remote) == nullptr))
    {
        std::fprintf(stderr, "fxdbg: %s is not in the synchronisation folder\n", remote.c_str());
        return false;
    }
    if (!connection.send(verb == "rm" ? REMOVE_SYNC_FILE : WRITE_SYNC_FILE, payload) ||
        !listEntries(connection, root, entries, timeoutMs))
    {
        return false;
    }
    const SyncEntry* entry = findEntry(entries, remote);
    if (verb == "rm")
    {
        return entry == nullptr;
    }
    return entry != nullptr && entry->isFolder == (verb == "mkdir") &&
           (verb == "mkdir" || entry->size == bytes.size());
}

}  // namespace

int runSync(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    const std::string& verb = arguments[0];
    const bool known = (verb == "list" && arguments.size() == 1) ||
                       (verb == "push" && arguments.size() == 3) ||
                       ((verb == "mkdir" || verb == "rm") && arguments.size() == 2);
    if (!known)
    {
        std::fprintf(stderr,
                     "fxdbg: sync takes \"list\", \"push LOCAL REMOTE\", \"mkdir "
                     "REMOTE\" or \"rm REMOTE\"\n");
        return 2;
    }
    std::string root;
    std::vector<SyncEntry> entries;
    if (verb == "list")
    {
        if (!listEntries(connection, root, entries, timeoutMs))
        {
            std::fprintf(stderr, "fxdbg: the game did not list its synchronised files\n");
            return 1;
        }
        std::printf("root %s\n", root.c_str());
        for (const SyncEntry& entry : entries)
        {
            if (entry.isFolder)
            {
                std::printf("%s/\n", entry.path.c_str());
            }
            else
            {
                std::printf("%s %u %" PRId64 "\n", entry.path.c_str(), entry.size, entry.modifiedS);
            }
        }
        return 0;
    }
    Message message;
    if (!connection.send(REQUEST_SYNC, {}) ||
        !connection.receiveType(SYNC_START, message, timeoutMs))
    {
        std::fprintf(stderr,
                     "fxdbg: the game did not start a synchronisation (is it run with "
                     "--sync-dir?)\n");
        return 1;
    }
    const bool changed = change(connection, arguments, timeoutMs);
    // The game holds its frame until the session ends, whatever happened.
    const bool ended = connection.send(END_SYNC, {});
    if (!changed)
    {
        std::fprintf(stderr, "fxdbg: the game refused %s %s\n", verb.c_str(),
                     arguments.back().c_str());
        return 1;
    }
    std::printf("%s %s done\n", verb.c_str(), arguments.back().c_str());
    return ended ? 0 : 1;
}

}  // namespace fxdbg
