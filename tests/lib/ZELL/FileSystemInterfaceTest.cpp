#include "zell/FileSystemInterface.h"

#include "support/FileSystemFixture.h"
#include "support/ZipBuilder.h"
#include "zell/FileInterface.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using zell_test::ZipBuilder;

class FileSystemInterfaceTest : public zell_test::FileSystemFixture
{
protected:
    /// The content of a file opened through the file system, "-" when it does not open.
    std::string Content(const char* name)
    {
        zell::FileInterface* file = fileSystem().OpenFile(name, zell::ZELL_FILE_RB);
        if (file == nullptr)
        {
            return "-";
        }
        std::string text(64, '\0');
        text.resize(static_cast<std::size_t>(file->Read(text.data(), 1, 64)));
        EXPECT_EQ(fileSystem().CloseFile(file), 0);
        return text;
    }
};

TEST_F(FileSystemInterfaceTest, DirectoriesPrefixNamesWithoutSeparator)
{
    zell_test::writeBytes(m_dir / "sfx/hit.wav", "on disk");
    EXPECT_EQ(Content("hit.wav"), "-");
    EXPECT_EQ(fileSystem().PushDirectory((m_dir / "sfx/").c_str()), 0);
    EXPECT_EQ(Content("hit.wav"), "on disk");
    EXPECT_EQ(fileSystem().PushDirectory(nullptr), -1);
    EXPECT_EQ(fileSystem().PopDirectory(), 0);
    EXPECT_EQ(fileSystem().PopDirectory(), -1);
    EXPECT_EQ(fileSystem().CloseFile(nullptr), -1);
}

TEST_F(FileSystemInterfaceTest, ArchiveFirstOrLastDecidesWhichCopyOpens)
{
    zell_test::writeBytes(m_dir / "sounds.zip", ZipBuilder()
                                                    .add({"data/door_open.wav", "zipped door"})
                                                    .add({"data/packed.wav", "deflated", 8})
                                                    .bytes());
    zell_test::writeBytes(m_dir / "sounds/Door_Open.wav", "disk door");
    zell_test::writeBytes(m_dir / "sounds/packed.wav", "disk packed");
    ASSERT_EQ(fileSystem().PushDirectory((m_dir.path + "/").c_str()), 0);

    ASSERT_EQ(fileSystem().SetArchive("sounds.zip", true, true, true), 0);
    EXPECT_EQ(Content("sounds/Door_Open.wav"), "zipped door");
    EXPECT_EQ(Content("sounds/packed.wav"), "disk packed") << "compressed: from the disk";

    ASSERT_EQ(fileSystem().SetArchive("sounds.zip", true, true, false), 0);
    EXPECT_EQ(Content("sounds/Door_Open.wav"), "disk door");
    EXPECT_EQ(Content("elsewhere/door_open.wav"), "zipped door");

    EXPECT_EQ(fileSystem().SetArchive("missing.zip", true, true, true), -1);
    EXPECT_EQ(Content("elsewhere/door_open.wav"), "-") << "a failed archive leaves none";
    zell_test::writeBytes(m_dir / "noise.zip", std::string(200, '\x5A'));
    EXPECT_EQ(fileSystem().SetArchive("noise.zip", true, true, true), -1)
        << "a file without a zip member is no archive";
}

TEST_F(FileSystemInterfaceTest, MemberWindowBoundsReadsAndSeeks)
{
    std::string data(48, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<char>('A' + i % 26);
    }
    zell_test::writeBytes(m_dir / "a.zip", ZipBuilder()
                                               .add({"pad.bin", "padding before the member"})
                                               .add({"m.bin", data})
                                               .add({"after.bin", "must not be reached"})
                                               .bytes());
    ASSERT_EQ(fileSystem().SetArchive((m_dir / "a.zip").c_str(), true, true, true), 0);
    zell::FileInterface* file = fileSystem().OpenFile("m.bin", zell::ZELL_FILE_RB);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsArchiveMember());
    EXPECT_EQ(file->Write("x", 1, 1), 0);

    char buffer[64] = {};
    EXPECT_EQ(file->Seek(30, zell::ZELL_SEEK_SET), 0);
    EXPECT_EQ(file->Read(buffer, 4, 10), 4);
    EXPECT_EQ(file->Tell(), 46);
    EXPECT_EQ(std::string(buffer, 16), data.substr(30, 16));

    EXPECT_EQ(file->Seek(-1, zell::ZELL_SEEK_SET), -1);
    EXPECT_EQ(file->Tell(), -1);
    EXPECT_EQ(file->Read(buffer, 1, 8), 0) << "nothing is read from outside the window";
    EXPECT_EQ(file->Seek(0, zell::ZELL_SEEK_END), 0);
    EXPECT_EQ(file->Tell(), 48);
    EXPECT_EQ(file->Read(buffer, 1, 8), 0);
    EXPECT_EQ(file->Seek(1, zell::ZELL_SEEK_END), -1);
    EXPECT_EQ(file->Tell(), 48);
    EXPECT_EQ(file->Seek(-8, zell::ZELL_SEEK_CUR), 0);
    EXPECT_EQ(file->Read(buffer, 1, 64), 8);
    EXPECT_EQ(std::string(buffer, 8), data.substr(40, 8));
    EXPECT_EQ(file->Seek(0, 7), -1);
    EXPECT_EQ(fileSystem().CloseFile(file), 0);
}

}  // namespace
