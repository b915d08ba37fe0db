#include "ferrix/io/CFileSystem.h"

#include "FerrixTestPaths.h"
#include "ferrix/io/IFileList.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "io/CReadFile.h"
#include "io/FileNameScrambler.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

using namespace ferrix;
using namespace ferrix::io;
using testing_support::TempDir;

namespace
{

const std::string TOOLS_DIR = std::string(FERRIX_SOURCE_DIR) + "/tools";

std::string readAll(IReadFile* file)
{
    std::string out(static_cast<std::size_t>(file->getSize()), '\0');
    const core::s32 got = file->read(out.data(), static_cast<core::u32>(out.size()));
    out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return out;
}

/// The content of the file the file system opens by name, or "<none>".
std::string contentOf(CFileSystem& fs, const std::string& name)
{
    boost::intrusive_ptr<IReadFile> file = fs.createAndOpenFile(name.c_str());
    if (file == nullptr)
    {
        return "<none>";
    }
    std::string out = readAll(file.get());
    return out;
}

/// Moves into folder through the file system, as the game moves into its bundle, so that the
/// working directory all file systems share is the folder whatever an earlier test left in it;
/// restores that shared buffer afterwards.
class ScopedDirectory
{
public:
    ScopedDirectory(CFileSystem& fs, const std::string& folder)
    {
        std::memcpy(m_savedBuffer, CFileSystem::WorkingDirectory, sizeof(m_savedBuffer));
        EXPECT_TRUE(fs.changeWorkingDirectoryTo(folder.c_str()));
    }
    ~ScopedDirectory()
    {
        std::memcpy(CFileSystem::WorkingDirectory, m_savedBuffer, sizeof(m_savedBuffer));
    }

private:
    char m_savedBuffer[CFileSystem::WORKING_DIRECTORY_SIZE];
};

}  // namespace

TEST(CFileSystemTest, ArchivesComeBeforeTheDiskInTheOrderAdded)
{
    TempDir dir;
    testing_support::writeBytes(dir / "z1/a.txt", "zip one");
    testing_support::writeBytes(dir / "z2/a.txt", "zip two");
    testing_support::writeBytes(dir / "p/a.txt", "pack");
    testing_support::writeBytes(dir / "p/only.txt", "pack only");
    testing_support::writeBytes(dir / "disk/a.txt", "disk");
    ASSERT_EQ(testing_support::runIn(dir / "z1", "zip -q ../one.zip a.txt"), 0);
    ASSERT_EQ(testing_support::runIn(dir / "z2", "zip -q ../two.zip a.txt"), 0);
    // The pack comes from the data tool: its writer and this reader cross-check each other.
    ASSERT_EQ(testing_support::runIn(dir.path, "python3 '" + TOOLS_DIR +
                                                   "/write_pak.py' data.pak --base p p/a.txt "
                                                   "p/only.txt"),
              0);

    boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
    const std::string wanted = dir / "disk/a.txt";
    ASSERT_TRUE(fs->addPakFileArchive((dir / "data.pak").c_str()));
    EXPECT_EQ(contentOf(*fs, wanted), "pack");
    ASSERT_TRUE(fs->addZipFileArchive((dir / "one.zip").c_str()));
    ASSERT_TRUE(fs->addZipFileArchive((dir / "two.zip").c_str()));
    EXPECT_EQ(contentOf(*fs, wanted), "zip one");
    EXPECT_EQ(contentOf(*fs, "only.txt"), "pack only");
    EXPECT_TRUE(fs->existFile("ONLY.TXT"));
    EXPECT_FALSE(fs->existFile("nowhere.txt"));

    EXPECT_TRUE(fs->removeFileArchive((dir / "one.zip").c_str()));
    EXPECT_EQ(contentOf(*fs, wanted), "zip two");
    EXPECT_TRUE(fs->removeFileArchive((dir / "two.zip").c_str()));
    EXPECT_TRUE(fs->removeFileArchive((dir / "data.pak").c_str()));
    EXPECT_FALSE(fs->removeFileArchive((dir / "data.pak").c_str()));
    EXPECT_EQ(contentOf(*fs, wanted), "disk");
    EXPECT_FALSE(fs->addZipFileArchive((dir / "missing.zip").c_str()));
}

TEST(CFileSystemTest, ZipFilesAlongThePathAreOpenedLevelByLevel)
{
    for (const char* options : {"-0", "-9"})
    {
        SCOPED_TRACE(options);
        TempDir dir;
        testing_support::writeBytes(dir / "src/file.txt", "inner file");
        testing_support::writeBytes(dir / "src/top.txt", "top file");
        testing_support::writeBytes(dir / "data/plain.txt", "not a zip");
        ASSERT_EQ(testing_support::runIn(dir / "src", std::string("zip -q ") + options +
                                                          " inner.zip file.txt && mv inner.zip "
                                                          "inner && zip -q " +
                                                          options +
                                                          " ../data/pack.zip inner "
                                                          "top.txt"),
                  0);
        // A zip inside a zip inside a zip.
        ASSERT_EQ(testing_support::runIn(dir / "data", "zip -q outer.zip pack.zip"), 0);

        boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
        ScopedDirectory here(*fs, dir.path);
        EXPECT_EQ(contentOf(*fs, dir / "data/pack.zip/inner/file.txt"), "inner file");
        EXPECT_EQ(contentOf(*fs, "data/pack.zip/top.txt"), "top file");
        EXPECT_EQ(contentOf(*fs, "./data/pack.zip/inner/file.txt"), "inner file");
        EXPECT_EQ(contentOf(*fs, "data/outer.zip/pack.zip/inner/file.txt"), "inner file");
        EXPECT_EQ(contentOf(*fs, "data/pack.zip/missing.txt"), "<none>");
        EXPECT_EQ(contentOf(*fs, "data/pack.zip/top.txt/x"), "<none>");
        EXPECT_EQ(contentOf(*fs, "data/plain.txt/x"), "<none>");
    }
}

TEST(CFileSystemTest, MappedFilesOpenByTheirLogicalNameAndReadUnscrambled)
{
    TempDir dir;
    const std::string content = "OggS and the rest of the sound";
    testing_support::writeBytes(dir / "plain.bin", content);
    testing_support::writeBytes(dir / "tiny.bin", "abc");
    // The map and the scrambled file come from the data tool, read back by the engine.
    const std::string tool = "python3 '" + TOOLS_DIR + "/write_file_map.py' ";
    ASSERT_EQ(testing_support::runIn(dir.path, tool + "scramble plain.bin f000.dat"), 0);
    ASSERT_EQ(testing_support::runIn(dir.path, tool + "scramble tiny.bin f001.dat"), 0);
    ASSERT_EQ(testing_support::runIn(dir.path, tool + "map map.dat --entry f000.dat:sounds/a.ogg "
                                                      "--entry f001.dat:tiny.txt"),
              0);
    EXPECT_NE(testing_support::readBytes(dir / "f000.dat"), content);

    boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
    testing_support::CapturingLogger logger;
    EXPECT_FALSE(
        fs->addObfuscationFileMap((dir / "map.dat").c_str(), scrambler::GAME_KEY_BYTE + 1, ""));
    EXPECT_EQ(logger.lines.size(), 1u) << "a wrong key fails the check";
    EXPECT_TRUE(CFileSystem::ObfuscationMap.empty());
    ASSERT_TRUE(fs->addObfuscationFileMap((dir / "map.dat").c_str(), scrambler::GAME_KEY_BYTE,
                                          (dir.path + "/").c_str()));

    EXPECT_STREQ(CFileSystem::getObfuscatedFileName("./sounds\\a.ogg").c_str(),
                 (dir / "f000.dat").c_str());
    EXPECT_EQ(contentOf(*fs, ".\\sounds\\a.ogg"), content);
    EXPECT_EQ(contentOf(*fs, "tiny.txt"), "abc") << "under four bytes nothing is scrambled";
    EXPECT_EQ(contentOf(*fs, dir / "plain.bin"), content) << "unmapped names open unchanged";

    const auto file =
        boost::static_pointer_cast<CReadFile>(fs->createAndOpenFile("./sounds/a.ogg"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isScrambled());
    char buffer[10];
    ASSERT_TRUE(file->seek(2));
    ASSERT_EQ(file->read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), content.substr(2, 10));
}

TEST(CFileSystemTest, PathHelpers)
{
    boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
    struct SCase
    {
        const char* path;
        const char* dir;
        const char* base;
        const char* baseWithoutExtension;
    };
    const SCase cases[] = {
        {"dir.x/file", "dir.x", "file", "file"}, {"a/b.tar.gz", "a", "b.tar.gz", "b.tar"},
        {"name.txt", ".", "name.txt", "name"},   {"plain", ".", "plain", "plain"},
        {"/root.txt", "", "root.txt", "root"},   {"a\\b/c\\d.e", "a\\b/c", "d.e", "d"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(fs->getFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(fs->getFileBasename(c.path, true), c.base) << c.path;
        EXPECT_EQ(fs->getFileBasename(c.path, false), c.baseWithoutExtension) << c.path;
    }
    TempDir dir;
    testing_support::writeBytes(dir / "f.txt", "f");
    EXPECT_STREQ(fs->getAbsolutePath((dir / "./f.txt").c_str()).c_str(), (dir / "f.txt").c_str());
    EXPECT_EQ(fs->getAbsolutePath("no/such/thing"), "no/such/thing");
}

TEST(CFileSystemTest, FolderArchivesAndWorkingDirectory)
{
    TempDir dir;
    testing_support::writeBytes(dir / "media/x.txt", "media x");
    boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
    const std::string withSlash = dir / "media/";
    EXPECT_TRUE(fs->addFolderFileArchive(withSlash.c_str()));
    EXPECT_FALSE(fs->addFolderFileArchive(withSlash.c_str()));
    EXPECT_TRUE(fs->addFolderFileArchive((dir / "media").c_str()));
    EXPECT_TRUE(fs->addFolderFileArchive((dir / "media").c_str()));
    EXPECT_EQ(contentOf(*fs, "x.txt"), "media x");
    EXPECT_TRUE(fs->existFile("x.txt"));
    EXPECT_TRUE(fs->removeFileArchive(withSlash.c_str()));

    ScopedDirectory here(*fs, "/");
    testing_support::CapturingLogger logger;
    const std::string tooLong(CFileSystem::WORKING_DIRECTORY_SIZE, 'd');
    EXPECT_FALSE(fs->changeWorkingDirectoryTo(tooLong.c_str()));
    EXPECT_EQ(logger.lines.size(), 1u);
    EXPECT_FALSE(fs->changeWorkingDirectoryTo((dir / "nothing").c_str()));
    EXPECT_FALSE(fs->changeWorkingDirectoryTo((dir / "media/x.txt").c_str()));
    EXPECT_STREQ(fs->getWorkingDirectory(), "/");
    char before[1024];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    ASSERT_TRUE(fs->changeWorkingDirectoryTo((dir.path + "/").c_str()));
    EXPECT_STREQ(fs->getWorkingDirectory(), dir.path.c_str());
    EXPECT_EQ(contentOf(*fs, "media/x.txt"), "media x");
    // Relative to the file system's folder, which alone moves: the process stays where it was.
    ASSERT_TRUE(fs->changeWorkingDirectoryTo("media/../media"));
    EXPECT_STREQ(fs->getWorkingDirectory(), (dir / "media").c_str());
    EXPECT_EQ(contentOf(*fs, "x.txt"), "media x");
    char after[1024];
    ASSERT_NE(getcwd(after, sizeof(after)), nullptr);
    EXPECT_STREQ(after, before);
    ASSERT_TRUE(fs->changeWorkingDirectoryTo(".."));

    boost::intrusive_ptr<IWriteFile> out = fs->createAndWriteFile("written.txt");
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out->getFullPath(), (dir / "written.txt").c_str());
}
