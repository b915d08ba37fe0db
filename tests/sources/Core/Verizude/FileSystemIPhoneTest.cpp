// The save-folder operations over POSIX: plain names only, nothing reached through links or
// special files, sorted listings, dates, moves and the replacing write.
#include "Core/Verizude/FileSystemIPhone.h"

#include "Core/Verizude/SaveFileStream.h"
#include "support/CapturingLogger.h"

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

std::string ReadAll(SaveFileStream& stream)
{
    std::string bytes(stream.size(), '\0');
    bytes.resize(stream.read(bytes.data(), stream.size()));
    return bytes;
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
    const FileSystemIPhone files(dir / "saves");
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
    const FileSystemIPhone files(dir.path);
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
    const FileSystemIPhone files(dir.path);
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
    const FileSystemIPhone files(dir.path);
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
    const FileSystemIPhone files(dir.path);
    std::vector<std::string> names{"kept"};
    files.getFiles((dir.path + "/*.savegame").c_str(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "tr2_002.savegame", "tr2_010.savegame",
                                               "tr2_settings.savegame"}));
    names.clear();
    files.getFilesMatching("tr2_0", names);
    EXPECT_EQ(names, (std::vector<std::string>{"tr2_002.savegame", "tr2_002.savegame.bak",
                                               "tr2_010.savegame"}));
    names.clear();
    testing_support::CapturingLogger log;
    files.getFiles("/etc/*.conf", names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(log.lines.size(), 1u);

    const FileSystemIPhone none{std::string()};
    none.getFilesMatching("", names);
    EXPECT_TRUE(names.empty()) << "no file system, no saves";
}

TEST(FileSystemIPhoneTest, NewerComparesModificationTimes)
{
    TempDir dir;
    writeBytes(dir / "old.savegame", "x");
    writeBytes(dir / "new.savegame", "x");
    const auto setTime = [&](const char* name, long seconds, long nanoseconds)
    {
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    };
    setTime("old.savegame", 1000, 500);
    setTime("new.savegame", 1000, 600);
    const FileSystemIPhone files(dir.path);
    EXPECT_TRUE(files.isFileNewerThan("new.savegame", "old.savegame"));
    EXPECT_FALSE(files.isFileNewerThan("old.savegame", "new.savegame"));
    EXPECT_FALSE(files.isFileNewerThan("new.savegame", "missing.savegame"));
}

}  // namespace
