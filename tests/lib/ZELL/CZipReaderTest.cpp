#include "CZipReader.h"

#include "support/FileSystemFixture.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

using zell_test::ZipBuilder;

class CZipReaderTest : public zell_test::FileSystemFixture
{
protected:
    /// A reader over the bytes, with the flags given.
    zell::CZipReader* Open(const std::string& bytes, bool ignoreCase = true,
                           bool ignorePaths = true)
    {
        zell_test::writeBytes(m_dir / "a.zip", bytes);
        m_reader = zell::ZellNew<zell::CZipReader>(fileSystem(), (m_dir / "a.zip").c_str(),
                                                   ignoreCase, ignorePaths);
        return m_reader;
    }

    /// "offset:size" of a member, or "-" when not served; the data itself is checked too.
    std::string Info(const char* name, const std::string& expectedData = "")
    {
        int offset = 0;
        int size = 0;
        if (!m_reader->getFileInfo(name, offset, size))
        {
            return "-";
        }
        const std::string all = zell_test::readBytes(m_dir / "a.zip");
        if (!expectedData.empty())
        {
            EXPECT_EQ(all.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)),
                      expectedData);
        }
        return std::to_string(offset) + ":" + std::to_string(size);
    }

    void TearDown() override
    {
        zell::ZellDelete(m_reader);
        FileSystemFixture::TearDown();
    }

    zell::CZipReader* m_reader = nullptr;
};

TEST_F(CZipReaderTest, FindsMembersByFoldedSimpleName)
{
    Open(ZipBuilder()
             .add({"data/Door_Open.wav", "door"})
             .add({"a/same.wav", "first"})
             .add({"b/same.wav", "second"})
             .add({"/lead.wav", "lead"})
             .add({"packed.wav", "deflated", 8})
             .bytes());
    EXPECT_EQ(m_reader->GetMemberCount(), 4u);
    EXPECT_NE(Info("sounds/Door_Open.wav", "door"), "-");
    EXPECT_NE(Info("door_open.wav", "door"), "-");
    EXPECT_NE(Info("x\\SAME.WAV", "second"), "-") << "the later member with the key wins";
    EXPECT_NE(Info("/lead.wav", "lead"), "-") << "a leading slash stays in the key";
    EXPECT_EQ(Info("packed.wav"), "-") << "compressed members are never served";
    EXPECT_EQ(Info("missing.wav"), "-");
}

TEST_F(CZipReaderTest, WithoutFlagsTheFullNameIsTheKey)
{
    Open(ZipBuilder().add({"data/Door.wav", "door"}).bytes(), false, false);
    EXPECT_EQ(Info("door.wav"), "-");
    EXPECT_EQ(Info("data/door.wav"), "-");
    EXPECT_NE(Info("data/Door.wav", "door"), "-");
}

TEST_F(CZipReaderTest, DataDescriptorsAndLongNamesKeepTheListingGoing)
{
    const std::string longName = std::string(1500, 'n') + ".wav";
    Open(ZipBuilder()
             .add({"streamed.wav", "streamed data", 0, true})
             .add({longName, "long"})
             .add({"after.wav", "after"})
             .bytes());
    EXPECT_EQ(m_reader->GetMemberCount(), 3u);
    EXPECT_NE(Info("streamed.wav", "streamed data"), "-");
    EXPECT_NE(Info(longName.c_str(), "long"), "-");
    EXPECT_NE(Info("after.wav", "after"), "-");
}

TEST_F(CZipReaderTest, DamagedHeadersEndTheListing)
{
    const std::string good = ZipBuilder().add({"one.wav", "1"}).add({"two.wav", "2"}).bytes();
    struct Case
    {
        const char* what;
        std::string bytes;
        std::size_t members;
    };
    std::string truncated = good.substr(0, 30 + 7 + 1 + 20);
    std::string oversized = good;
    oversized[30 + 7 + 1 + 21] = '\x7F';  // second member claims a huge compressed size
    const Case cases[] = {
        {"foreign first signature",
         ZipBuilder().add({"one.wav", "1", 0, false, 0x12345678}).bytes(), 0},
        {"alternate signature", ZipBuilder().add({"one.wav", "1", 0, false, 0x08064D51}).bytes(),
         1},
        {"header cut short", truncated, 1},
        {"size past the end", oversized, 1},
        {"empty file", "", 0},
    };
    for (const Case& c : cases)
    {
        zell::ZellDelete(m_reader);
        Open(c.bytes);
        EXPECT_EQ(m_reader->GetMemberCount(), c.members) << c.what;
    }
}

TEST_F(CZipReaderTest, ArchiveWrittenByZipIsListed)
{
    zell_test::writeBytes(m_dir / "in/Music.wav", "music bytes");
    zell_test::writeBytes(m_dir / "in/sfx/hit.wav", "hit");
    const std::string command = "cd " + m_dir.path + "/in && zip -q -0 -r ../a.zip Music.wav sfx";
    ASSERT_EQ(std::system(command.c_str()), 0);
    m_reader = zell::ZellNew<zell::CZipReader>(fileSystem(), (m_dir / "a.zip").c_str(), true, true);
    EXPECT_NE(Info("music.wav", "music bytes"), "-");
    EXPECT_NE(Info("sounds/HIT.wav", "hit"), "-");
}

TEST_F(CZipReaderTest, Zip64MembersAreRefusedAsNotRead)
{
    // Debian's zip writes the sizes of a forced zip64 member in its extra field only.
    zell_test::writeBytes(m_dir / "in/Music.wav", "music bytes");
    const std::string command = "cd " + m_dir.path + "/in && zip -q -0 -fz ../a.zip Music.wav";
    ASSERT_EQ(std::system(command.c_str()), 0);
    testing::internal::CaptureStderr();
    m_reader = zell::ZellNew<zell::CZipReader>(fileSystem(), (m_dir / "a.zip").c_str(), true, true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Info("music.wav"), "-");
    EXPECT_NE(log.find("zip64"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace
