// Resource synchronisation as a client sees it, through the project's own client library, in a
// network namespace and a temporary folder: a session writes and removes files inside the
// synchronisation folder and nothing outside it.
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetNamespace.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace debugger_session;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes text(const std::string& value)
{
    return Bytes(value.begin(), value.end());
}

Bytes withTerminator(const std::string& value)
{
    Bytes bytes = text(value);
    bytes.push_back(0);
    return bytes;
}

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CDebugger_syncTest, ASessionWritesAndRemovesOnlyInsideTheFolder)
{
    const testing_support::TempDir scratch;
    const fs::path work = scratch.path;
    const int result = RunInNetworkNamespace(
        [&]
        {
            Checks check;
            check(testing_support::LimitAddressSpaceGrowth(HOSTILE_INPUT_BUDGET),
                  "the memory limit is set");
            testing_support::CapturingLogger log;
            const std::string folder = (work / "sync").string();
            const auto device = createDevice(LOOPBACK, folder.c_str());
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Connection& connection = *client;
            std::atomic<int> frames = 0;
            const auto frame = [&]
            {
                (void)device->run();
                ++frames;
            };
            const auto list = [&](std::string& root, std::vector<fxdbg::SyncEntry>& entries)
            {
                fxdbg::Message message;
                return connection.send(fxdbg::GET_SYNC_ENTRIES, {}) &&
                       connection.receiveType(fxdbg::SYNC_ENTRIES, message, ANSWER_MS) &&
                       fxdbg::decodeSyncEntries(message, root, entries);
            };
            const auto push = [&](const std::string& path, bool isFolder, const Bytes& bytes)
            {
                Bytes payload;
                return fxdbg::syncWritePayload(path, isFolder, bytes, payload) &&
                       connection.send(fxdbg::WRITE_SYNC_FILE, payload);
            };

            std::string root;
            std::vector<fxdbg::SyncEntry> entries;
            const bool session = whileRunning(
                frame,
                [&]
                {
                    fxdbg::Message message;
                    if (!connection.send(fxdbg::REQUEST_SYNC, {}) ||
                        !connection.receiveType(fxdbg::SYNC_START, message, ANSWER_MS))
                    {
                        return false;
                    }
                    const int held = frames;
                    // A payload that inflates to less than it announces writes nothing.
                    Bytes shortPayload;
                    (void)fxdbg::syncWritePayload("short.txt", false, text("abc"), shortPayload);
                    shortPayload[10 + 5] = 9;
                    // One that announces more than 64 MiB is refused before anything is made.
                    Bytes hugePayload;
                    (void)fxdbg::syncWritePayload("huge.txt", false, text("x"), hugePayload);
                    const std::uint32_t huge = (64u << 20) + 1;
                    for (int i = 0; i < 4; ++i)
                    {
                        hugePayload[9 + 4 + i] = static_cast<std::uint8_t>(huge >> (8 * i));
                    }
                    const bool sent =
                        push("sub", true, {}) && push("/sub/a.txt", false, text("hello")) &&
                        push("empty.txt", false, {}) && push("../escape.txt", false, text("x")) &&
                        push("sub/../../escape.txt", false, text("x")) &&
                        connection.send(fxdbg::WRITE_SYNC_FILE, shortPayload) &&
                        connection.send(fxdbg::WRITE_SYNC_FILE, hugePayload) &&
                        connection.send(fxdbg::REMOVE_SYNC_FILE, withTerminator("..")) &&
                        list(root, entries);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return sent && frames == held && connection.send(fxdbg::END_SYNC, {});
                });
            check(session, "a session starts, holds the frame and ends");
            const fs::path canonical = fs::canonical(folder);
            check(root == canonical.string() + "/", "the folder is reported as the root");
            check(entries.size() == 3 && entries[0].path == "empty.txt" && entries[0].size == 0 &&
                      entries[1].path == "sub" && entries[1].isFolder &&
                      entries[2].path == "sub/a.txt" && entries[2].size == 5,
                  "the folder, a file in it and an empty file are listed");
            std::ifstream written(canonical / "sub" / "a.txt");
            std::string content;
            std::getline(written, content);
            check(content == "hello", "the file holds what was pushed");
            check(!fs::exists(work / "escape.txt") && !fs::exists(canonical / "short.txt") &&
                      !fs::exists(canonical / "huge.txt"),
                  "nothing outside the folder, nothing from a short or oversized payload");
            check(log.text().find("\".\" and \"..\" are not allowed") != std::string::npos &&
                      log.text().find("error: ret=") != std::string::npos &&
                      log.text().find("announces 67108865 bytes") != std::string::npos,
                  "the refusals are logged");

            // Removing inside the folder works outside a session too.
            const bool removed = whileRunning(
                frame,
                [&]
                {
                    return connection.send(fxdbg::REMOVE_SYNC_FILE, withTerminator("sub/a.txt")) &&
                           list(root, entries);
                });
            check(removed && entries.size() == 2 && !fs::exists(canonical / "sub" / "a.txt"),
                  "a file is removed");
            const int before = frames;
            whileRunning(frame, [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
            check(frames > before, "frames run after the session");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_syncTest, LinksInTheFolderAreNeverFollowed)
{
    const testing_support::TempDir scratch;
    const fs::path work = scratch.path;
    const fs::path outside = work / "outside";
    const fs::path folder = work / "sync";
    fs::create_directories(outside);
    fs::create_directories(folder / "sub");
    std::ofstream(outside / "victim.txt") << "victim";
    std::ofstream(outside / "shared.txt") << "shared";
    // Links someone else left in the folder: to a folder outside, to a file outside, deeper
    // down, dangling, and a hard link to a file outside.
    fs::create_directory_symlink(outside, folder / "linkdir");
    fs::create_symlink(outside / "victim.txt", folder / "linkfile");
    fs::create_directory_symlink(outside, folder / "sub" / "deeplink");
    fs::create_symlink(outside / "planted.txt", folder / "dangling");
    fs::create_hard_link(outside / "shared.txt", folder / "hard.txt");

    enum Kind
    {
        PUSH,
        MKDIR,
        REMOVE
    };
    struct Case
    {
        Kind kind;
        const char* path;
        bool done;
    };
    const Case cases[] = {
        {PUSH, "linkdir/new.txt", false},
        {MKDIR, "linkdir/made", false},
        {REMOVE, "linkdir/victim.txt", false},
        {PUSH, "linkfile", false},
        {MKDIR, "linkfile", false},
        {MKDIR, "linkdir", false},
        {PUSH, "sub/deeplink/new.txt", false},
        {REMOVE, "sub/deeplink/victim.txt", false},
        {PUSH, "dangling", false},
        {PUSH, "hard.txt", true},
        {REMOVE, "linkfile", true},
    };
    const int result = RunInNetworkNamespace(
        [&]
        {
            Checks check;
            testing_support::CapturingLogger log;
            const auto device = createDevice(LOOPBACK, folder.c_str());
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            for (const Case& c : cases)
            {
                Bytes payload;
                const bool built =
                    c.kind == REMOVE
                        ? (payload = withTerminator(c.path), true)
                        : fxdbg::syncWritePayload(c.path, c.kind == MKDIR, text("pushed"), payload);
                const std::size_t linesBefore = log.text().size();
                fxdbg::Message answer;
                check(built &&
                          client->send(
                              c.kind == REMOVE ? fxdbg::REMOVE_SYNC_FILE : fxdbg::WRITE_SYNC_FILE,
                              payload) &&
                          ask(debugger, *client, fxdbg::GET_TIME, fxdbg::TIME, answer),
                      (std::string("served: ") + c.path).c_str());
                const bool refused = log.text().find("refused", linesBefore) != std::string::npos;
                check(refused != c.done,
                      (std::string(c.done ? "done: " : "refused: ") + c.path).c_str());
            }
            return check.Result();
        });
    ExpectHostsSucceeded(result);
    // Outside the folder nothing was made, changed or removed.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shared.txt", "victim.txt"}));
    EXPECT_EQ(contentOf(outside / "victim.txt"), "victim");
    EXPECT_EQ(contentOf(outside / "shared.txt"), "shared") << "the hard link's other name";
    EXPECT_EQ(contentOf(folder / "hard.txt"), "pushed") << "the folder's own name is replaced";
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "linkfile"))) << "the link itself goes";
}

TEST(CDebugger_syncTest, PushedFilesReplaceTheResourcesTheyNameAndTheBundleCanBeCopied)
{
    const testing_support::TempDir scratch;
    const fs::path work = scratch.path;
    const fs::path bundle = work / "bundle";
    const fs::path folder = work / "sync";
    fs::create_directories(bundle / "data" / "text");
    std::ofstream(bundle / "data" / "text" / "greeting.txt") << "bundled";
    std::ofstream(bundle / "data" / "kept.txt") << "kept";
    fs::create_symlink("/etc/hostname", bundle / "data" / "stray");
    const int result = RunInNetworkNamespace(
        [&]
        {
            Checks check;
            testing_support::CapturingLogger log;
            const std::string root = bundle.string();
            const auto device = createDevice(LOOPBACK, folder.c_str(), root.c_str());
            ferrix::io::IFileSystem& files = *device->getFileSystem();
            check(files.changeWorkingDirectoryTo(root.c_str()), "works in the bundle");
            const auto read = [&](const char* name)
            {
                const auto file = files.createAndOpenFile(name);
                std::string content(file != nullptr ? static_cast<std::size_t>(file->getSize()) : 0,
                                    '\0');
                return file != nullptr && file->read(content.data(), static_cast<ferrix::core::u32>(
                                                                         content.size())) ==
                                              static_cast<ferrix::core::s32>(content.size())
                           ? content
                           : std::string("(unreadable)");
            };
            check(read("data/text/greeting.txt") == "bundled", "the bundle's file is read");

            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            Bytes folderPayload;
            Bytes filePayload;
            fxdbg::Message answer;
            check(fxdbg::syncWritePayload("data", true, {}, folderPayload) &&
                      client->send(fxdbg::WRITE_SYNC_FILE, folderPayload) &&
                      fxdbg::syncWritePayload("data/text", true, {}, folderPayload) &&
                      client->send(fxdbg::WRITE_SYNC_FILE, folderPayload) &&
                      fxdbg::syncWritePayload("data/text/greeting.txt", false, text("pushed"),
                                              filePayload) &&
                      client->send(fxdbg::WRITE_SYNC_FILE, filePayload) &&
                      ask(debugger, *client, fxdbg::GET_TIME, fxdbg::TIME, answer),
                  "the copy is pushed");
            check(read("data/text/greeting.txt") == "pushed", "the pushed copy replaces it");
            check(read("data/kept.txt") == "kept", "files without a copy are the bundle's");

            check(client->send(39, {}) &&
                      ask(debugger, *client, fxdbg::GET_TIME, fxdbg::TIME, answer),
                  "request 39 is served");
            check(log.text().find("Synchronization done") != std::string::npos, "copied");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
    EXPECT_EQ(contentOf(folder / "data" / "kept.txt"), "kept") << "the bundle is copied";
    EXPECT_EQ(contentOf(folder / "data" / "text" / "greeting.txt"), "bundled")
        << "the copy takes the bundle's files";
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "data" / "stray")))
        << "links in the bundle are not copied";
}

TEST(CDebugger_syncTest, WithoutAFolderNothingIsWritten)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            testing_support::CapturingLogger log;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            Bytes payload;
            (void)fxdbg::syncWritePayload("stray.txt", false, text("x"), payload);
            fxdbg::Message answer;
            check(client->send(fxdbg::WRITE_SYNC_FILE, payload) &&
                      client->send(fxdbg::REQUEST_SYNC, {}) && client->send(39, {}) &&
                      ask(debugger, *client, fxdbg::GET_TIME, fxdbg::TIME, answer),
                  "the requests are served");
            debugger.updateFrame();
            check(debugger.getSyncState() == ferrix::debugger::ESS_IDLE, "no session starts");
            check(!std::filesystem::exists("stray.txt") &&
                      log.text().find("no synchronisation folder is set") != std::string::npos &&
                      log.text().find("Synchronization paths not defined") != std::string::npos,
                  "nothing is written and both refusals are logged");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
