// The bundle's files as streams (lower-cased names, "#" paths, resources, the scrambled first
// bytes of mapped files) and the save-folder operations over POSIX: plain names only, nothing
// reached through links or special files, sorted listings, dates, moves, the replacing write and
// the copy from the bundle.
#include "Core/Verizude/FileSystemIPhone.h"

#include "Core/Verizude/SaveFileStream.h"
#include "Utils/IStreamBase.h"
#include "support/CapturingLogger.h"

#include "io/FileNameScrambler.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

std::string ReadAll(IStreamBase& stream)
{
    std::string bytes(stream.size(), '\0');
    bytes.resize(stream.read(bytes.data(), stream.size()));
    return bytes;
}

/// A bundle and a save folder side by side, the bundle the working directory.
class GameFolders
{
public:
    GameFolders()
    {
        std::filesystem::create_directories(m_dir / "App/data/scene");
        std::filesystem::create_directory(m_dir / "saves");
        m_files.reset(new FileSystemIPhone(m_dir / "App", m_dir / "saves"));
        m_previous = m_files->getWorkingDirectory();
        EXPECT_TRUE(m_files->changeWorkingDirectoryTo((m_dir / "App").c_str()));
    }
    ~GameFolders()
    {
        ferrix::io::CFileSystem::ObfuscationMap.clear();
        (void)m_files->changeWorkingDirectoryTo(m_previous.c_str());
    }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    std::string operator/(const std::string& name) const { return m_dir / name; }
    const FileSystemIPhone& Files() const { return *m_files; }

private:
    TempDir m_dir{true};
    boost::intrusive_ptr<FileSystemIPhone> m_files;
    std::string m_previous;
};

TEST(FileSystemIPhoneTest, TheFoldersEndWithASeparator)
{
    const GameFolders folders;
    const FileSystemIPhone& files = folders.Files();
    const std::string root = std::filesystem::canonical(folders / "App").string() + "/";
    EXPECT_EQ(files.getRootPath(), root);
    EXPECT_EQ(files.getResourcesPath(), root + "data/");
    EXPECT_EQ(files.getSavefilesPath(),
              std::filesystem::canonical(folders / "saves").string() + "/");
    const FileSystemIPhone none("", "");
    EXPECT_STREQ(none.getRootPath(), "");
    EXPECT_STREQ(none.getResourcesPath(), "");
    EXPECT_EQ(none.openFile("a.bin", false, false), nullptr);
}

TEST(FileSystemIPhoneTest, BundleNamesAreLowerCasedAndStayInsideTheGameFolders)
{
    const GameFolders folders;
    const FileSystemIPhone& files = folders.Files();
    writeBytes(folders / "App/level/hero.bin", "hero");
    writeBytes(folders / "App/data/a.bdae", "in data");
    writeBytes(folders / "App/data/scene/a.bdae", "in scene");
    writeBytes(folders / "App/data/scene/b.bdae", "only in scene");
    writeBytes(folders / "saves/trace.txt", "trace");
    writeBytes(folders / "outside.txt", "secret");
    struct Case
    {
        std::string name;
        const char* contents;  // null: refused or missing
    };
    testing_support::CapturingLogger log;
    for (const Case& c : {
             Case{"Level/Hero.BIN", "hero"},
             Case{"#" + folders / "App/Level/HERO.bin", nullptr},
             Case{"#" + std::filesystem::canonical(folders / "saves").string() + "/Trace.TXT",
                  "trace"},
             Case{"#" + folders / "outside.txt", nullptr},
             Case{"../outside.txt", nullptr},
             Case{"level/../../outside.txt", nullptr},
             Case{"#/etc/passwd", nullptr},
             Case{"", nullptr},
         })
    {
        std::unique_ptr<IStreamBase> stream = files.openFile(c.name.c_str(), false, false);
        EXPECT_EQ(stream != nullptr, c.contents != nullptr) << c.name;
        if (stream != nullptr && c.contents != nullptr)
        {
            EXPECT_EQ(ReadAll(*stream), c.contents) << c.name;
        }
        EXPECT_EQ(files.doesFileExists(c.name.c_str()), c.contents != nullptr) << c.name;
    }
    EXPECT_EQ(log.text().find("outside.txt") != std::string::npos, true) << log.text();
    EXPECT_EQ(log.text().find("passwd") != std::string::npos, true) << log.text();

    std::unique_ptr<IStreamBase> resource = files.openResource("A.bdae");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(ReadAll(*resource), "in data");
    resource = files.openResource("b.bdae");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(ReadAll(*resource), "only in scene");
    EXPECT_FALSE(files.doesResourceExists("c.bdae"));
    EXPECT_FALSE(files.doesResourceExists("../../outside.txt"));
}

TEST(FileSystemIPhoneTest, BundleStreamsShareOnePositionAndWriteOnlyWhenOpenedForWriting)
{
    const GameFolders folders;
    const FileSystemIPhone& files = folders.Files();
    writeBytes(folders / "App/data.bin", "0123456789abcdef");
    std::unique_ptr<IStreamBase> in = files.openFile("data.bin", false, false);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->size(), 16u);
    char bytes[4] = {};
    in->seek(3);
    EXPECT_EQ(in->peek(bytes, 2), 2u);
    EXPECT_EQ(in->tell(), 3u) << "peek leaves the position";
    in->skip(5);
    EXPECT_EQ(in->tell(), 8u);
    EXPECT_EQ(in->read(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "89ab");
    EXPECT_EQ(in->write("x", 1), 0u);

    std::unique_ptr<IStreamBase> out = files.openFile("New.bin", true, false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("abc", 3), 3u);
    out.reset();
    out = files.openFile("new.bin", true, true);
    EXPECT_EQ(out->write("de", 2), 2u);
    out.reset();
    EXPECT_EQ(readBytes(folders / "App/new.bin"), "abcde");
    std::unique_ptr<IStreamBase> trace = files.openTraceFile("log.txt");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->write("line", 4), 4u);
    trace.reset();
    EXPECT_EQ(readBytes(folders / "saves/log.txt"), "line");
    EXPECT_EQ(files.openTraceFile("../log.txt"), nullptr);
}

TEST(FileSystemIPhoneTest, MappedFilesHaveTheirScrambledFirstBytesRestored)
{
    const GameFolders folders;
    const FileSystemIPhone& files = folders.Files();
    const std::string plain = "PLAINTEXT!";
    std::string scrambled = plain;
    for (std::size_t i = 0; i < ferrix::io::scrambler::SCRAMBLED_BYTE_COUNT; ++i)
    {
        scrambled[i] =
            static_cast<char>(scrambled[i] + ferrix::io::scrambler::FIRST_BYTE_OFFSETS[i]);
    }
    writeBytes(folders / "App/file000001.dat", scrambled);
    writeBytes(folders / "App/data/plain.bin", scrambled);
    // The map tool leaves a file shorter than the scrambled bytes as it is.
    writeBytes(folders / "App/file000002.dat", "abc");
    ferrix::io::CFileSystem::ObfuscationMap["data/mapped.bin"] = "file000001.dat";
    ferrix::io::CFileSystem::ObfuscationMap["data/short.bin"] = "file000002.dat";
    struct Case
    {
        const char* name;
        std::uint32_t position;
        std::uint32_t count;
        std::string expected;
    };
    for (const Case& c : {
             Case{"data/mapped.bin", 0, 10, plain},
             Case{"data/mapped.bin", 2, 10, plain.substr(2)},
             Case{"data/mapped.bin", 1, 2, plain.substr(1, 2)},
             Case{"data/mapped.bin", 4, 3, plain.substr(4, 3)},
             Case{"data/plain.bin", 0, 10, scrambled},
             Case{"data/short.bin", 0, 10, "abc"},
         })
    {
        std::unique_ptr<IStreamBase> stream = files.openFile(c.name, false, false);
        ASSERT_NE(stream, nullptr) << c.name;
        stream->seek(c.position);
        std::string peeked(c.count, '\0');
        peeked.resize(stream->peek(peeked.data(), c.count));
        std::string bytes(c.count, '\0');
        bytes.resize(stream->read(bytes.data(), c.count));
        EXPECT_EQ(peeked, c.expected) << c.name << " at " << c.position;
        EXPECT_EQ(bytes, c.expected) << c.name << " at " << c.position;
    }
}

TEST(FileSystemIPhoneTest, BundleFoldersAreListedAndOthersRefused)
{
    const GameFolders folders;
    const FileSystemIPhone& files = folders.Files();
    for (const char* name : {"level_b.xml", "level_a.xml", "notes.txt"})
    {
        writeBytes(folders / (std::string("App/data/scene/") + name), "x");
    }
    std::filesystem::create_directory(folders / "App/data/scene/folder.xml");
    std::filesystem::create_directory(folders / "elsewhere");
    writeBytes(folders / "elsewhere/secret.xml", "x");
    std::vector<std::string> names{"kept"};
    files.getFilesMatching((std::string(files.getRootPath()) + "data/scene").c_str(), ".xml",
                           names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "level_a.xml", "level_b.xml"}));
    testing_support::CapturingLogger log;
    for (const std::string& folder :
         {folders / "elsewhere", std::string(files.getRootPath()) + "data/../../elsewhere"})
    {
        names.clear();
        files.getFilesMatching(folder.c_str(), ".xml", names);
        EXPECT_TRUE(names.empty()) << folder;
    }
    EXPECT_EQ(log.lines.size(), 2u) << log.text();
}

TEST(FileSystemIPhoneTest, ASaveIsCopiedFromTheBundleOnlyWhenThePlayerHasNone)
{
    const GameFolders folders;
    const FileSystemIPhone& files = folders.Files();
    writeBytes(folders / "App/tr2_001.savegame", "bundled");
    writeBytes(folders / "App/tr2_002.savegame", "bundled");
    writeBytes(folders / "saves/tr2_002.savegame", "the player's own");
    EXPECT_TRUE(files.copySavefile("tr2_001.savegame"));
    EXPECT_EQ(readBytes(folders / "saves/tr2_001.savegame"), "bundled");
    EXPECT_FALSE(files.copySavefile("tr2_002.savegame"));
    EXPECT_EQ(readBytes(folders / "saves/tr2_002.savegame"), "the player's own");
    EXPECT_FALSE(files.copySavefile("tr2_003.savegame")) << "not in the bundle";
    EXPECT_FALSE(std::filesystem::exists(folders / "saves/tr2_003.savegame"));
    EXPECT_FALSE(files.copySavefile("../tr2_001.savegame"));
    EXPECT_FALSE(std::filesystem::exists(folders / "saves/tr2_001.savegame.tmp"));
}

TEST(FileSystemIPhoneTest, OnlyPlainFileNamesNameASave)
{
    const std::string longest(250, 'a');
    struct Case
    {
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"tr2_001.savegame", true},
        {"a", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {".", false},
        {"..", false},
        {"../tr2_001.savegame", false},
        {"sub/file", false},
        {"/etc/passwd", false},
        {"a..b", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileSystemIPhone::IsPlainSaveName(c.name.c_str()), c.plain) << c.name;
    }
    EXPECT_FALSE(FileSystemIPhone::IsPlainSaveName(nullptr));

    TempDir dir;
    std::filesystem::create_directory(dir / "saves");
    writeBytes(dir / "outside", "secret");
    const FileSystemIPhone files("", dir / "saves");
    testing_support::CapturingLogger log;
    EXPECT_EQ(files.openSavefile("../outside", false), nullptr);
    EXPECT_EQ(files.openSavefile("../outside", true), nullptr);
    EXPECT_FALSE(files.deleteSavefile("../outside"));
    EXPECT_FALSE(files.backupSavefile("../outside", "stolen"));
    EXPECT_EQ(readBytes(dir / "outside"), "secret");
    EXPECT_EQ(log.lines.size(), 2u) << log.text();
}

TEST(FileSystemIPhoneTest, LinksAndSpecialFilesInTheFolderAreNeitherFollowedNorOpened)
{
    TempDir dir;
    writeBytes(dir / "outside", "secret");
    std::filesystem::create_symlink(dir / "outside", dir / "link.savegame");
    ASSERT_EQ(mkfifo((dir / "pipe.savegame").c_str(), 0600), 0);
    const FileSystemIPhone files("", dir.path);
    testing_support::CapturingLogger log;
    EXPECT_EQ(files.openSavefile("link.savegame", false), nullptr);
    EXPECT_EQ(files.openSavefile("link.savegame", true), nullptr);
    EXPECT_EQ(files.openSavefile("pipe.savegame", false), nullptr) << "and does not block";
    EXPECT_FALSE(files.doesSavefileExists("link.savegame"));
    EXPECT_FALSE(files.deleteSavefile("link.savegame"));
    EXPECT_EQ(readBytes(dir / "outside"), "secret");
    std::vector<std::string> names;
    files.getFiles("*.savegame", names);
    EXPECT_TRUE(names.empty());
}

TEST(FileSystemIPhoneTest, ReadingWritingAndMovingSaves)
{
    TempDir dir;
    const FileSystemIPhone files("", dir.path);
    {
        std::unique_ptr<SaveFileStream> out = files.openSavefile("a.savegame", true);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->write("hello", 5), 5u);
        out->seek(0);
        EXPECT_EQ(out->write("J", 1), 1u);
    }
    std::unique_ptr<SaveFileStream> in = files.openSavefile("a.savegame", false);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ReadAll(*in), "Jello");
    EXPECT_EQ(in->write("x", 1), 0u) << "a stream opened for reading writes nothing";
    EXPECT_EQ(files.openSavefile("missing.savegame", false), nullptr);

    writeBytes(dir / "a.savegame.bak", "older");
    EXPECT_TRUE(files.backupSavefile("a.savegame", "a.savegame.bak"));
    EXPECT_EQ(readBytes(dir / "a.savegame.bak"), "Jello");
    EXPECT_FALSE(files.backupSavefile("a.savegame", "a.savegame.bak")) << "nothing to move";
    EXPECT_TRUE(files.deleteSavefile("a.savegame.bak"));
    EXPECT_FALSE(files.deleteSavefile("a.savegame.bak"));
}

TEST(FileSystemIPhoneTest, TheReplacementTakesTheNameOnlyWhenCommittedAndKeepsTheOldCopy)
{
    TempDir dir;
    const FileSystemIPhone files("", dir.path);
    writeBytes(dir / "s.savegame", "old");
    writeBytes(dir / "s.savegame.tmp", "left by a crash");
    std::unique_ptr<SaveFileStream> replacement = files.openReplacement("s.savegame");
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->write("new", 3), 3u);
    EXPECT_EQ(readBytes(dir / "s.savegame"), "old");
    ASSERT_TRUE(files.commitReplacement(replacement, "s.savegame", true));
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(readBytes(dir / "s.savegame"), "new");
    EXPECT_EQ(readBytes(dir / "s.savegame.bak"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "s.savegame.tmp"));

    replacement = files.openReplacement("s.savegame");
    ASSERT_NE(replacement, nullptr);
    ASSERT_TRUE(files.commitReplacement(replacement, "s.savegame", false));
    EXPECT_EQ(readBytes(dir / "s.savegame"), "");
    EXPECT_EQ(readBytes(dir / "s.savegame.bak"), "old") << "not kept: the copy stays";

    replacement = files.openReplacement("s.savegame");
    files.discardReplacement(replacement, "s.savegame");
    EXPECT_FALSE(std::filesystem::exists(dir / "s.savegame.tmp"));
}

TEST(FileSystemIPhoneTest, ListingsAreSortedByNameAndStayInTheSaveFolder)
{
    TempDir dir;
    for (const char* name : {"tr2_010.savegame", "tr2_002.savegame", "tr2_002.savegame.bak",
                             "tr2_settings.savegame", "notes.txt"})
    {
        writeBytes(dir / name, "x");
    }
    std::filesystem::create_directory(dir / "folder.savegame");
    const FileSystemIPhone files("", dir.path);
    std::vector<std::string> names{"kept"};
    files.getFiles((dir.path + "/*.savegame").c_str(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "tr2_002.savegame", "tr2_010.savegame",
                                               "tr2_settings.savegame"}));
    names.clear();
    files.getFilesMatching("tr2_0", names);
    EXPECT_EQ(names, (std::vector<std::string>{"tr2_002.savegame", "tr2_002.savegame.bak",
                                               "tr2_010.savegame"}));
    names.clear();
    files.getFiles((dir.path + "/*").c_str(), names);
    files.getFiles("*", names);
    EXPECT_TRUE(names.empty()) << "a pattern without an extension keeps nothing";
    testing_support::CapturingLogger log;
    files.getFiles("/etc/*.conf", names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(log.lines.size(), 1u);

    const FileSystemIPhone none("", "");
    none.getFilesMatching("", names);
    EXPECT_TRUE(names.empty()) << "no file system, no saves";
}

TEST(FileSystemIPhoneTest, NewerComparesModificationTimes)
{
    TempDir dir;
    writeBytes(dir / "old.savegame", "x");
    writeBytes(dir / "new.savegame", "x");
    writeBytes(dir / "elsewhere", "x");
    const auto setTime = [&](const char* name, long seconds, long nanoseconds)
    {
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    };
    setTime("old.savegame", 1000, 500);
    setTime("new.savegame", 1000, 600);
    setTime("elsewhere", 999, 0);
    std::filesystem::create_symlink(dir / "new.savegame", dir / "link");
    const FileSystemIPhone files("", dir.path);
    // Full paths, not names in the save folder; a link is dated by what it leads to.
    struct Case
    {
        std::string a;
        std::string b;
        bool newer;
    } cases[] = {
        {dir / "new.savegame", dir / "old.savegame", true},
        {dir / "old.savegame", dir / "new.savegame", false},
        {dir / "old.savegame", dir / "old.savegame", false},
        {dir / "link", dir / "old.savegame", true},
        {dir / "old.savegame", dir / "elsewhere", true},
        {dir / "new.savegame", dir / "missing.savegame", false},
        {dir / "missing.savegame", dir / "old.savegame", false},
        {"new.savegame", "old.savegame", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(files.isFileNewerThan(c.a.c_str(), c.b.c_str()), c.newer) << c.a << " " << c.b;
    }
}

}  // namespace
