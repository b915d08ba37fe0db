// Engine files on disk as game streams: reads bounded by the size, clamped seeks and skips, a
// short read reported once, sizes past 4 GiB clamped, and a read-write stream over one opened
// file with its one position.
#include "Utils/EngineFileStream.h"

#include "support/CapturingLogger.h"

#include "ferrix/io/CFile.h"
#include "ferrix/io/CFileSystem.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace
{

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

constexpr std::uint32_t MAX_U32 = std::numeric_limits<std::uint32_t>::max();

std::string Read(IStreamBase& stream, std::uint32_t count)
{
    std::string bytes(count, '\0');
    bytes.resize(stream.read(bytes.data(), count));
    return bytes;
}

/// A read-write stream over path opened with mode, as the game's file system opens one.
EngineFileStream OpenForWriting(const std::string& path, const char* mode)
{
    const boost::intrusive_ptr<ferrix::io::CFile> file =
        ferrix::io::CFileSystem::open(path.c_str(), mode);
    EXPECT_NE(file, nullptr) << path;
    return EngineFileStream(ferrix::io::createReadFile(file), ferrix::io::createWriteFile(file));
}

TEST(EngineFileStreamTest, ReadsStayInsideTheFileAndPositionsAreClampedToItsSize)
{
    const TempDir dir;
    writeBytes(dir / "ten.bin", "0123456789");
    enum class Op
    {
        READ,
        PEEK,
        SKIP,
    };
    struct Case
    {
        const char* what;
        std::uint32_t seekTo;
        Op op;
        std::uint32_t count;
        std::string bytes;
        std::uint32_t tellAfter;
    };
    for (const Case& c : {
             Case{"read inside", 2, Op::READ, 3, "234", 5},
             Case{"read across the end is short", 6, Op::READ, 8, "6789", 10},
             Case{"read at the end", 10, Op::READ, 4, "", 10},
             Case{"seek past the end stops at it", 25, Op::READ, 4, "", 10},
             Case{"seek to the largest position", MAX_U32, Op::READ, 1, "", 10},
             Case{"peek keeps the position", 7, Op::PEEK, 5, "789", 7},
             Case{"skip inside", 1, Op::SKIP, 3, "", 4},
             Case{"skip past the end stops at it", 4, Op::SKIP, MAX_U32, "", 10},
         })
    {
        EngineFileStream stream(ferrix::io::createReadFile((dir / "ten.bin").c_str()));
        EXPECT_EQ(stream.size(), 10u);
        stream.seek(c.seekTo);
        std::string bytes(c.count, '\0');
        switch (c.op)
        {
            case Op::READ:
                bytes.resize(stream.read(bytes.data(), c.count));
                break;
            case Op::PEEK:
                bytes.resize(stream.peek(bytes.data(), c.count));
                break;
            case Op::SKIP:
                stream.skip(c.count);
                bytes.clear();
                break;
        }
        EXPECT_EQ(bytes, c.bytes) << c.what;
        EXPECT_EQ(stream.tell(), c.tellAfter) << c.what;
    }
    EngineFileStream stream(ferrix::io::createReadFile((dir / "ten.bin").c_str()));
    EXPECT_EQ(stream.read(nullptr, 4), 0u);
    EXPECT_FALSE(stream.canWrite());
    EXPECT_EQ(stream.write("x", 1), 0u);
    EXPECT_EQ(readBytes(dir / "ten.bin"), "0123456789");
}

TEST(EngineFileStreamTest, AFileShorterThanItsSizeGivesAShortReadLoggedOnce)
{
    // Cut far behind what stdio buffered at open, so the reads meet the cut.
    const TempDir dir;
    const std::string bytes = testing_support::patternBytes(64 * 1024);
    writeBytes(dir / "cut.bin", bytes);
    EngineFileStream stream(ferrix::io::createReadFile((dir / "cut.bin").c_str()));
    std::filesystem::resize_file(dir / "cut.bin", 40000);
    testing_support::CapturingLogger log;
    stream.seek(39990);
    EXPECT_EQ(Read(stream, 100), bytes.substr(39990, 10));
    stream.seek(39995);
    char peeked[100];
    EXPECT_EQ(stream.peek(peeked, 100), 5u);
    EXPECT_EQ(stream.tell(), 39995u);
    ASSERT_EQ(log.lines.size(), 1u) << log.text();
    EXPECT_NE(log.lines[0].text.find("cut.bin"), std::string::npos) << log.text();
    EXPECT_EQ(log.lines[0].level, ferrix::ELL_ERROR);
}

TEST(EngineFileStreamTest, AFilePastFourGibibytesIsClampedNotWrapped)
{
    const TempDir dir;
    const std::string path = dir / "huge.bin";
    writeBytes(path, "");
    std::filesystem::resize_file(path, std::uintmax_t{5} << 30);
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(std::streamoff{MAX_U32} - 2);
        out << "ABCD";
    }
    EngineFileStream stream(ferrix::io::createReadFile(path.c_str()));
    EXPECT_EQ(stream.size(), MAX_U32);
    stream.seek(MAX_U32 - 2);
    EXPECT_EQ(stream.tell(), MAX_U32 - 2);
    EXPECT_EQ(Read(stream, 8), "AB") << "no read passes the clamped size";
    EXPECT_EQ(stream.tell(), MAX_U32);
    stream.skip(10);
    EXPECT_EQ(stream.tell(), MAX_U32);
}

TEST(EngineFileStreamTest, AWritingStreamReadsAndWritesAtOnePositionAndGrows)
{
    const TempDir dir;
    EngineFileStream fresh = OpenForWriting(dir / "new.bin", "w+b");
    EXPECT_TRUE(fresh.canWrite());
    EXPECT_EQ(fresh.size(), 0u);
    EXPECT_EQ(fresh.write("hello", 5), 5u);
    EXPECT_EQ(fresh.size(), 5u);
    EXPECT_EQ(fresh.tell(), 5u);
    fresh.seek(1);
    EXPECT_EQ(Read(fresh, 3), "ell") << "read after a write";
    EXPECT_EQ(fresh.write("XY", 2), 2u) << "write after a read";
    EXPECT_EQ(fresh.size(), 6u);
    EXPECT_EQ(Read(fresh, 4), "");
    fresh.seek(0);
    EXPECT_EQ(Read(fresh, 10), "hellXY");
    EXPECT_EQ(fresh.write(nullptr, 2), 0u);

    writeBytes(dir / "log.txt", "abc");
    EngineFileStream appending = OpenForWriting(dir / "log.txt", "a+b");
    EXPECT_EQ(appending.size(), 3u);
    EXPECT_EQ(Read(appending, 1), "a");
    EXPECT_EQ(appending.write("de", 2), 2u);
    EXPECT_EQ(appending.size(), 5u);
    EXPECT_EQ(appending.tell(), 5u) << "an appending write moves the position to the end";
    appending.seek(2);
    EXPECT_EQ(Read(appending, 10), "cde");
    EXPECT_EQ(readBytes(dir / "log.txt"), "abcde");
}

TEST(EngineFileStreamTest, AWholeFileIsCopiedIntoMemoryFromItsPosition)
{
    const TempDir dir;
    writeBytes(dir / "table.bin", "header:rows");
    EXPECT_EQ(ReadWholeFile(nullptr), nullptr);
    boost::intrusive_ptr<ferrix::io::IReadFile> file =
        ferrix::io::createReadFile((dir / "table.bin").c_str());
    ASSERT_TRUE(file->seek(7));
    const std::unique_ptr<IStreamBase> copy = ReadWholeFile(file);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 4u);
    EXPECT_EQ(Read(*copy, 10), "rows");
}

}  // namespace
