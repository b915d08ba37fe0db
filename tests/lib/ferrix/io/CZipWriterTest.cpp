#include "io/CZipWriter.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "io/CMemoryWriteFile.h"
#include "io/CZipReader.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/video/ShortWriteFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;
using namespace ferrix::io;

namespace
{

core::u32 u32At(const core::u8* bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<core::u32>(bytes[at + 3]) << 24);
}

}  // namespace

TEST(CZipWriterTest, EmptyArchiveIsAnEndRecord)
{
    CMemoryWriteFile file;
    (new CZipWriter(&file))->drop();
    ASSERT_EQ(file.getBufferSize(), 22u);
    EXPECT_EQ(u32At(file.getBuffer(), 0), 0x06054B50u);
    for (std::size_t at = 4; at < 22; ++at)
    {
        EXPECT_EQ(file.getBuffer()[at], 0) << at;
    }
}

TEST(CZipWriterTest, OneMemberLayoutReadsBack)
{
    CMemoryWriteFile file;
    {
        auto* writer = new CZipWriter(&file);
        ASSERT_TRUE(writer->addNewFile("a.bin", "xyz", 3));
        writer->drop();
    }
    const core::u8* b = file.getBuffer();
    ASSERT_EQ(file.getBufferSize(), 30u + 5 + 3 + 46 + 5 + 22);
    EXPECT_EQ(u32At(b, 0), 0x04034B50u);
    EXPECT_EQ(u32At(b, 14), 0xEB8EBA67u) << "CRC-32 of \"xyz\"";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 30, 8), "a.binxyz");
    EXPECT_EQ(u32At(b, 38), 0x02014B50u);
    EXPECT_EQ(u32At(b, 38 + 42), 0u) << "local header offset";
    const std::size_t end = 38 + 46 + 5;
    EXPECT_EQ(u32At(b, end), 0x06054B50u);
    EXPECT_EQ(u32At(b, end + 12), 51u);
    EXPECT_EQ(u32At(b, end + 16), 38u);

    boost::intrusive_ptr<IReadFile> archive = createMemoryReadFile(
        const_cast<core::u8*>(b), static_cast<long>(file.getBufferSize()), "w", false);
    CZipReader reader(archive.get(), true, true);
    boost::intrusive_ptr<IReadFile> member = reader.openFile("a.bin");
    ASSERT_NE(member, nullptr);
    char data[4] = {};
    EXPECT_EQ(member->read(data, 4), 3);
    EXPECT_EQ(std::string(data, 3), "xyz");
}

TEST(CZipWriterTest, OutputPassesUnzipTest)
{
    testing_support::TempDir dir;
    boost::intrusive_ptr<IWriteFile> file = createWriteFile((dir / "ours.zip").c_str(), false);
    ASSERT_NE(file, nullptr);
    {
        auto* writer = new CZipWriter(file.get());
        const std::string big = testing_support::patternBytes(100000);
        ASSERT_TRUE(writer->addNewFile("dir/big.bin", big.data(), big.size()));
        ASSERT_TRUE(writer->addNewFile("empty", nullptr, 0));
        ASSERT_TRUE(writer->addNewFile("t.txt", "text", 4));
        writer->drop();
    }
    file.reset();
    EXPECT_EQ(testing_support::runIn(dir.path, "unzip -t ours.zip"), 0);
    EXPECT_EQ(testing_support::runIn(dir.path, "unzip -q ours.zip -d out"), 0);
    EXPECT_EQ(testing_support::readBytes(dir / "out/t.txt"), "text");
}

TEST(CZipWriterTest, RefusesWhatTheSixteenBitFieldsCannotHold)
{
    testing_support::CapturingLogger logger;
    CMemoryWriteFile file;
    auto* writer = new CZipWriter(&file);
    EXPECT_FALSE(writer->addNewFile(core::stringc(0x10000, 'n'), "x", 1));
    for (std::size_t i = 0; i < CZipWriter::MAX_MEMBERS; ++i)
    {
        ASSERT_TRUE(writer->addNewFile("m", "", 0));
    }
    EXPECT_FALSE(writer->addNewFile("one too many", "", 0));
    EXPECT_EQ(logger.lines.size(), 2u);
    writer->drop();
    const core::u8* b = file.getBuffer();
    const std::size_t end = file.getBufferSize() - 22;
    EXPECT_EQ(b[end + 10] | (b[end + 11] << 8), 0xFFFF);
}

// A file that takes fewer bytes than given, cut at each part of a two-member archive (38 + 39
// member bytes, 51 + 51 directory bytes, 22 end bytes): the step that meets the cut fails, every
// later one too, and one line is logged.
TEST(CZipWriterTest, AShortWriteFailsTheStepThatMeetsItAndEveryLaterOne)
{
    struct Case
    {
        std::size_t capacity;
        int firstFailingStep;  // 0, 1: the members; 2: finish; 3: none
    };
    const Case cases[] = {{0, 0},  {32, 0},  {36, 0},  {38, 1},  {76, 1},
                          {77, 2}, {100, 2}, {179, 2}, {200, 2}, {201, 3}};
    for (const Case& c : cases)
    {
        testing_support::CapturingLogger logger;
        testing_support::ShortWriteFile file(c.capacity);
        auto* writer = new CZipWriter(&file);
        const bool results[] = {writer->addNewFile("a.bin", "xyz", 3),
                                writer->addNewFile("t.txt", "text", 4), writer->finish()};
        for (int step = 0; step < 3; ++step)
        {
            EXPECT_EQ(results[step], step < c.firstFailingStep)
                << "capacity " << c.capacity << ", step " << step;
        }
        EXPECT_EQ(writer->finish(), c.firstFailingStep == 3) << c.capacity;
        writer->drop();
        EXPECT_EQ(logger.lines.size(), c.firstFailingStep == 3 ? 0u : 1u) << c.capacity;
    }
}
