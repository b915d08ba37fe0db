#include "io/CZipReader.h"

#include "ferrix/io/IReadFile.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ferrix;
using namespace ferrix::io;
using testing_support::TempDir;

namespace
{

/// Everything a read file delivers from its start.
std::string readAll(IReadFile* file)
{
    std::string out(static_cast<std::size_t>(file->getSize()), '\0');
    const core::s32 got = file->read(out.data(), static_cast<core::u32>(out.size()));
    out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return out;
}

std::string textBytes()
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
    {
        text += "line " + std::to_string(i) + " of the readme\n";
    }
    return text;
}

void putU32(std::string& bytes, std::size_t at, core::u32 value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

/// A folder with two members, zipped by Debian's zip with the given options.
struct SZipFixture
{
    explicit SZipFixture(const std::string& options, const std::string& members = "Data readme.txt")
    {
        testing_support::writeBytes(dir / "Data/Tex.PNG", testing_support::patternBytes(200000));
        testing_support::writeBytes(dir / "readme.txt", textBytes());
        EXPECT_EQ(testing_support::runIn(dir.path, "zip -q -r " + options + " out.zip " + members),
                  0);
        bytes = testing_support::readBytes(dir / "out.zip");
    }

    /// A reader over the archive bytes as they are now.
    CZipReader* reader(bool ignoreCase = true, bool ignorePaths = true)
    {
        testing_support::writeBytes(dir / "patched.zip", bytes);
        boost::intrusive_ptr<IReadFile> file = createReadFile((dir / "patched.zip").c_str());
        EXPECT_NE(file, nullptr);
        auto* zip = new CZipReader(file.get(), ignoreCase, ignorePaths);
        return zip;
    }

    TempDir dir;
    std::string bytes;
};

}  // namespace

TEST(CZipReaderTest, StoredAndDeflatedMembersReadBackByteExact)
{
    for (const char* options : {"-0", "-9"})
    {
        SCOPED_TRACE(options);
        SZipFixture zip(options);
        CZipReader* reader = zip.reader();
        for (const auto& [name, content] :
             {std::pair<std::string, std::string>{"tex.png", testing_support::patternBytes(200000)},
              {"readme.txt", textBytes()}})
        {
            boost::intrusive_ptr<IReadFile> member = reader->openFile(name.c_str());
            ASSERT_NE(member, nullptr) << name;
            EXPECT_EQ(readAll(member.get()), content) << name;
        }
        const SZipFileEntry& readme =
            reader->getEntry(static_cast<core::u32>(reader->findFile("readme.txt")));
        EXPECT_EQ(readme.localHeader.CompressionMethod, options[1] == '0' ? 0 : 8);
        reader->drop();
    }
}

TEST(CZipReaderTest, LookupFollowsTheCaseAndPathFlags)
{
    SZipFixture zip("-0");
    struct SCase
    {
        bool ignoreCase;
        bool ignorePaths;
        const char* name;
        bool found;
    };
    const SCase cases[] = {
        {true, true, "tex.png", true},           {true, true, "TEX.PNG", true},
        {true, true, "any/where/tex.png", true}, {true, true, "C:\\x\\tex.png", true},
        {true, true, "/tex.png", false},         {true, false, "data/tex.png", true},
        {true, false, "tex.png", false},         {false, false, "Data/Tex.PNG", true},
        {false, false, "data/tex.png", false},
    };
    for (const SCase& c : cases)
    {
        CZipReader* reader = zip.reader(c.ignoreCase, c.ignorePaths);
        EXPECT_EQ(reader->findFile(c.name) != -1, c.found)
            << c.name << " case " << c.ignoreCase << " paths " << c.ignorePaths;
        reader->drop();
    }
}

TEST(CZipReaderTest, StoredMemberFullPathDependsOnTheFileSystemFlag)
{
    SZipFixture zip("-0");
    CZipReader* reader = zip.reader();
    boost::intrusive_ptr<IReadFile> direct = reader->openFile("tex.png");
    ASSERT_NE(direct, nullptr);
    EXPECT_STREQ(direct->getFullPath(), (zip.dir / "patched.zip/tex.png").c_str());
    reader->setFlags(CZipReader::FLAG_FILE_SYSTEM);
    boost::intrusive_ptr<IReadFile> owned = reader->openFile("tex.png");
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned->getFullPath(), "tex.png");
    EXPECT_STREQ(owned->getFileName(), "tex.png");
    reader->drop();
}

TEST(CZipReaderTest, DataDescriptorsOfStreamedArchivesAreRead)
{
    for (const char* options : {"-0", "-9"})
    {
        SCOPED_TRACE(options);
        TempDir dir;
        testing_support::writeBytes(dir / "readme.txt", textBytes());
        // Written to a pipe, zip cannot seek back and puts the sizes after the data.
        ASSERT_EQ(testing_support::runIn(
                      dir.path, std::string("zip -q ") + options + " - readme.txt | cat > s.zip"),
                  0);
        boost::intrusive_ptr<IReadFile> file = createReadFile((dir / "s.zip").c_str());
        ASSERT_NE(file, nullptr);
        CZipReader reader(file.get(), true, true);
        ASSERT_EQ(reader.getFileCount(), 1u);
        EXPECT_NE(reader.getEntry(0).localHeader.GeneralBitFlag & 8, 0);
        boost::intrusive_ptr<IReadFile> member = reader.openFile("readme.txt");
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(readAll(member.get()), textBytes());
    }
}

TEST(CZipReaderTest, DamagedMembersGiveNoFileAndOneMessage)
{
    struct SCase
    {
        const char* what;
        const char* options;
        void (*damage)(std::string& bytes);
        const char* message;
    };
    // Single-member archives of readme.txt; its header is at offset 0.
    const SCase cases[] = {
        {"unknown method", "-9", [](std::string& b) { b[8] = 12; },
         "file has unsupported compression method.: readme.txt"},
        {"short inflate", "-9", [](std::string& b) { putU32(b, 22, 200000); },
         "Error decompressing: readme.txt"},
        {"corrupt deflate data", "-9",
         [](std::string& b)
         {
             for (std::size_t i = 200; i < 260; ++i)
             {
                 b[i] = static_cast<char>(b[i] ^ 0x5A);
             }
         },
         nullptr},
        {"deflated crc", "-9", [](std::string& b) { b[14] = static_cast<char>(b[14] ^ 1); },
         "file fails its CRC-32 check.: readme.txt"},
        {"encrypted", "-0", [](std::string& b) { b[6] = 1; },
         "file is encrypted and cannot be read.: readme.txt"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SZipFixture zip(c.options, "readme.txt");
        c.damage(zip.bytes);
        CZipReader* reader = zip.reader();
        testing_support::CapturingLogger logger;
        EXPECT_EQ(reader->openFile("readme.txt"), nullptr);
        ASSERT_EQ(logger.lines.size(), 1u);
        if (c.message != nullptr)
        {
            EXPECT_EQ(logger.lines[0].text, c.message);
        }
        EXPECT_EQ(logger.lines[0].level, ELL_ERROR);
        reader->drop();
    }
}

TEST(CZipReaderTest, StoredMembersOpenTogetherReadInterleaved)
{
    // Both windows read through the one archive file; each read finds its own place again.
    SZipFixture zip("-0");
    CZipReader* reader = zip.reader();
    boost::intrusive_ptr<IReadFile> texture = reader->openFile("tex.png");
    boost::intrusive_ptr<IReadFile> readme = reader->openFile("readme.txt");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(readme, nullptr);
    std::string textureRead;
    std::string readmeRead;
    char chunk[4096];
    for (core::s32 got = 1; got > 0;)
    {
        got = texture->read(chunk, 3000);
        textureRead.append(chunk, got > 0 ? static_cast<std::size_t>(got) : 0);
        const core::s32 other = readme->read(chunk, 4096);
        readmeRead.append(chunk, other > 0 ? static_cast<std::size_t>(other) : 0);
        got = got > 0 || other > 0 ? 1 : 0;
    }
    EXPECT_EQ(textureRead, testing_support::patternBytes(200000));
    EXPECT_EQ(readmeRead, textBytes());
    reader->drop();
}

TEST(CZipReaderTest, StoredMemberWithAWrongCrcFailsTheReadThatCompletesIt)
{
    SZipFixture zip("-0", "readme.txt");
    zip.bytes[14] = static_cast<char>(zip.bytes[14] ^ 1);
    CZipReader* reader = zip.reader();
    testing_support::CapturingLogger logger;
    const std::string text = textBytes();
    struct SCase
    {
        const char* what;
        core::u32 chunk;
    };
    for (const SCase& c : {SCase{"whole", 1u << 20}, SCase{"in chunks", 1000}})
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        boost::intrusive_ptr<IReadFile> member = reader->openFile("readme.txt");
        ASSERT_NE(member, nullptr);
        std::string buffer(c.chunk, '\0');
        std::size_t delivered = 0;
        core::s32 got = 0;
        while ((got = member->read(buffer.data(), c.chunk)) > 0)
        {
            EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(got)), text.substr(delivered, got));
            delivered += static_cast<std::size_t>(got);
        }
        // Everything before the completing read arrived; that read and all after give nothing.
        EXPECT_EQ(delivered, (text.size() - 1) / c.chunk * c.chunk);
        ASSERT_TRUE(member->seek(0));
        EXPECT_EQ(member->read(buffer.data(), c.chunk), 0);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, "file fails its CRC-32 check.: readme.txt");
    }
    {
        // An empty member is checked when it opens.
        TempDir dir;
        testing_support::writeBytes(dir / "empty.txt", "");
        ASSERT_EQ(testing_support::runIn(dir.path, "zip -q -0 e.zip empty.txt"), 0);
        std::string bytes = testing_support::readBytes(dir / "e.zip");
        bytes[14] = 1;
        const boost::intrusive_ptr<IReadFile> file =
            createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), "e.zip", false);
        CZipReader* emptyReader = new CZipReader(file.get(), true, true);
        logger.lines.clear();
        EXPECT_EQ(emptyReader->openFile("empty.txt"), nullptr);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, "file fails its CRC-32 check.: empty.txt");
        emptyReader->drop();
    }
    reader->drop();
}

TEST(CZipReaderTest, EncryptionByZipIsRefused)
{
    SZipFixture zip("-P secret", "readme.txt");
    CZipReader* reader = zip.reader();
    testing_support::CapturingLogger logger;
    EXPECT_EQ(reader->openFile("readme.txt"), nullptr);
    EXPECT_EQ(logger.lines.size(), 1u);
    reader->drop();
}

TEST(CZipReaderTest, Zip64MembersAreRefusedAsNotRead)
{
    // Debian's zip writes the sizes of a forced zip64 member in its extra field only.
    SZipFixture zip("-0 -fz", "readme.txt");
    testing_support::CapturingLogger logger;
    CZipReader* reader = zip.reader();
    EXPECT_EQ(reader->getFileCount(), 0u);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_NE(logger.lines[0].text.find("zip64"), std::string::npos) << logger.lines[0].text;
    reader->drop();
}

TEST(CZipReaderTest, ListingStopsSafelyOnBadRecords)
{
    testing_support::CapturingLogger logger;
    {
        // Truncated inside the second member's data: only the first is listed.
        SZipFixture zip("-0 -D", "readme.txt Data/Tex.PNG");
        zip.bytes.resize(zip.bytes.size() / 2);
        CZipReader* reader = zip.reader();
        EXPECT_EQ(reader->getFileCount(), 1u);
        EXPECT_EQ(logger.lines.size(), 1u);
        reader->drop();
    }
    {
        // Sizes of a streamed stored member zeroed: its data descriptor cannot be found.
        SZipFixture zip("-0", "readme.txt");
        zip.bytes[6] = 8;
        putU32(zip.bytes, 18, 0);
        putU32(zip.bytes, 22, 0);
        logger.lines.clear();
        CZipReader* reader = zip.reader();
        EXPECT_EQ(reader->getFileCount(), 0u);
        EXPECT_EQ(logger.lines.size(), 1u);
        reader->drop();
    }
    {
        // Not a zip at all; isValid leaves the position where it was.
        std::string text = "just text, no archive here";
        boost::intrusive_ptr<IReadFile> file =
            createMemoryReadFile(text.data(), static_cast<long>(text.size()), "t", false);
        ASSERT_TRUE(file->seek(5));
        EXPECT_FALSE(CZipReader::isValid(file.get()));
        EXPECT_EQ(file->getPos(), 5);
        ASSERT_TRUE(file->seek(0));
        CZipReader reader(file.get(), true, true);
        EXPECT_EQ(reader.getFileCount(), 0u);
    }
}

TEST(CZipReaderTest, OverlongNamesAreRefusedAndTheListingGoesOn)
{
    SZipFixture zip("-0", "readme.txt");
    // A copy of the member whose name is 1100 bytes, placed in front of the original.
    std::string longMember = zip.bytes.substr(0, 30);
    const core::u16 extra =
        static_cast<core::u16>(static_cast<unsigned char>(zip.bytes[28]) |
                               (static_cast<unsigned char>(zip.bytes[29]) << 8));
    longMember[26] = static_cast<char>(1100 & 0xFF);
    longMember[27] = static_cast<char>(1100 >> 8);
    longMember += std::string(1100, 'n');
    longMember += zip.bytes.substr(30 + 10, extra);
    longMember += textBytes();
    zip.bytes = longMember + zip.bytes;
    testing_support::CapturingLogger logger;
    CZipReader* reader = zip.reader();
    EXPECT_EQ(reader->getFileCount(), 1u);
    EXPECT_NE(reader->findFile("readme.txt"), -1);
    EXPECT_EQ(logger.lines.size(), 1u);
    reader->drop();
}
