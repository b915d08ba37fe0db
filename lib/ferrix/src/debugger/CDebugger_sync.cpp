// Resource synchronisation: the folder a client may write into, the redirection of resource
// names into it, and the held frame while a client synchronises. Every path a client sends is
// checked to stay under the local root before anything touches the disk.
#include "PacketReader.h"
#include "SyncFolder.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace ferrix::debugger
{
namespace
{

constexpr core::u32 SYNC_LIMIT_S = 30;
constexpr core::u32 SYNC_POLL_MS = 5;

/// path with backslashes as slashes and one trailing '/'; empty stays empty.
std::string asRoot(const char* path)
{
    std::string root = path != nullptr ? path : "";
    for (char& c : root)
    {
        c = c == '\\' ? '/' : c;
    }
    if (!root.empty() && root.back() != '/')
    {
        root += '/';
    }
    return root;
}

}  // namespace

void CDebugger::initResourceSynchronization(bool enable)
{
    const SCreationParameters* params =
        enable && m_device != nullptr ? &m_device->getCreationParameters() : nullptr;
    const char* folder = params != nullptr ? params->DebuggerSyncFolder : nullptr;
    if (folder == nullptr || folder[0] == '\0')
    {
        return;
    }
    char resolved[PATH_MAX];
    if ((mkdir(folder, 0775) != 0 && errno != EEXIST) || realpath(folder, resolved) == nullptr)
    {
        os::Printer::logf(ELL_ERROR,
                          "debugger: cannot use %s as the synchronisation folder (%s); "
                          "synchronisation is off",
                          folder, std::strerror(errno));
        return;
    }
    setSynchronizationPaths(resolved, resolved, params->DebuggerResourceRoot);
    os::Printer::logf(ELL_INFORMATION, "debugger: synchronised files go to %s%s%s", resolved,
                      SyncSourceRoot.empty() ? "" : " and replace those of ",
                      SyncSourceRoot.c_str());
}

void CDebugger::setSynchronizationPaths(const char* localRoot, const char* remoteRoot,
                                        const char* sourceRoot)
{
    SyncLocalRoot = asRoot(localRoot);
    SyncRemoteRoot = asRoot(remoteRoot);
    SyncSourceRoot = asRoot(sourceRoot);
}

bool CDebugger::getSynchronizedFileName(const char* fileName, char* buffer,
                                        std::size_t bufferSize) const
{
    if (SyncLocalRoot.empty() || SyncSourceRoot.empty() || fileName == nullptr ||
        buffer == nullptr || bufferSize == 0)
    {
        return false;
    }
    std::string name = fileName;
    for (char& c : name)
    {
        c = c == '\\' ? '/' : c;
    }
    if (name.find(SyncLocalRoot) != std::string::npos)
    {
        return false;
    }
    std::string_view rest = name;
    if (rest.starts_with(SyncSourceRoot))
    {
        rest.remove_prefix(SyncSourceRoot.size());
    }
    // The root keeps its separator, so the remaining name follows it directly.
    const std::string redirected = SyncLocalRoot + std::string(rest);
    if (redirected.size() >= bufferSize)
    {
        os::Printer::logf(ELL_ERROR, "debugger: synchronised name of %s does not fit %zu bytes",
                          fileName, bufferSize);
        return false;
    }
    std::memcpy(buffer, redirected.c_str(), redirected.size() + 1);
    return true;
}

bool CDebugger::syncPath(core::u32 type, std::string_view relative, bool terminated,
                         std::string& clean) const
{
    const char* why = SyncLocalRoot.empty() ? "no synchronisation folder is set"
                      : !terminated         ? "the path lacks its terminating zero"
                                            : nullptr;
    if (why != nullptr)
    {
        os::Printer::logf(ELL_ERROR, "debugger: request %u refused: %s (path \"%s\")", type, why,
                          printable(relative).c_str());
        return false;
    }
    clean.assign(relative);
    for (char& c : clean)
    {
        c = c == '\\' ? '/' : c;
    }
    return true;
}

void CDebugger::handleSyncRequest(core::u32 type, PacketReader& reader)
{
    switch (type)
    {
        case EDMT_GET_SYNC_ENTRIES:
            beginReply(EDMT_SYNC_ENTRIES);
            m_writer.write(SyncRemoteRoot.c_str());
            sendFileEntries(SyncLocalRoot, 0);
            sendReply();
            break;
        case EDMT_WRITE_SYNC_FILE:
            writeSyncFile(reader);
            break;
        case EDMT_END_SYNC:
            SyncState = ESS_IDLE;
            break;
        case EDMT_REMOVE_SYNC_FILE:
        {
            bool terminated = false;
            const std::string_view relative = reader.readString(terminated);
            std::string path;
            if (syncPath(type, relative, terminated, path))
            {
                os::Printer::logf(ELL_INFORMATION, "Removing %s%s", SyncLocalRoot.c_str(),
                                  printable(path).c_str());
                if (!syncRemove(SyncLocalRoot, path))
                {
                    os::Printer::log("Failed", ELL_ERROR);
                }
            }
            break;
        }
        case EDMT_COPY_SYNC_FILES:
            if (SyncLocalRoot.empty() || SyncSourceRoot.empty())
            {
                os::Printer::log("Synchronization paths not defined", ELL_WARNING);
                break;
            }
            copyFiles(SyncSourceRoot, "", 0);
            os::Printer::log("Synchronization done", ELL_INFORMATION);
            break;
        default:
            if (SyncState == ESS_IDLE && !SyncLocalRoot.empty())
            {
                SyncState = ESS_REQUESTED;
                break;
            }
            os::Printer::logf(ELL_WARNING, "debugger: request %u refused: %s", type,
                              SyncLocalRoot.empty() ? "no synchronisation folder is set"
                                                    : "a synchronisation is already under way");
            break;
    }
}

// ---- Held frame ----

bool CDebugger::waitForSyncClient(core::u64 startUs, core::u64 limitUs)
{
    while (m_client == nullptr)
    {
        if (os::Timer::getMicroSeconds() - startUs > limitUs)
        {
            SyncState = ESS_IDLE;
            return false;
        }
        update();
        if (m_client == nullptr && m_device != nullptr)
        {
            m_device->sleep(SYNC_POLL_MS, false);
        }
    }
    beginReply(EDMT_SYNC_START);
    sendReply();
    return true;
}

bool CDebugger::synchronizeFiles(core::u32 limitS)
{
    SyncState = ESS_RUNNING;
    const core::u64 limitUs = static_cast<core::u64>(limitS) * 1000000;
    if (!waitForSyncClient(os::Timer::getMicroSeconds(), limitUs))
    {
        return false;
    }
    while (SyncState == ESS_RUNNING)
    {
        // A client that leaves gets the same time to come back.
        if (m_client == nullptr && !waitForSyncClient(os::Timer::getMicroSeconds(), limitUs))
        {
            return false;
        }
        update();
        if (SyncState == ESS_RUNNING && m_device != nullptr)
        {
            m_device->sleep(SYNC_POLL_MS, false);
        }
    }
    return true;
}

void CDebugger::synchronizeAtFrameEnd()
{
    if (SyncState == ESS_REQUESTED && !synchronizeFiles(SYNC_LIMIT_S))
    {
        os::Printer::log("Resource synchronization failed", ELL_ERROR);
    }
}

}  // namespace ferrix::debugger
