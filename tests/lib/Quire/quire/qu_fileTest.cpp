#include "quire/qu_file.h"

#include "quire/membuf.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

std::vector<std::uint8_t> Counting(int size)
{
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
    {
        bytes[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

TEST(QuFileTest, BufferedReadsDeliverWhatTheFileHolds)
{
    const std::vector<std::uint8_t> bytes = Counting(4500);
    auto file = quire_test::MakeMemoryFile(bytes, 1000);
    std::unique_ptr<quire::qu_file> buffered(quire::get_buffered_file(file.get()));
    std::vector<std::uint8_t> out(5000);
    EXPECT_EQ(buffered->read(out.data(), 5000), 4500);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin()));
    EXPECT_TRUE(buffered->get_eof());
    EXPECT_EQ(buffered->get_position(), 4500);
}

TEST(QuFileTest, BufferedSeeksInsideAndOutsideTheWindow)
{
    const std::vector<std::uint8_t> bytes = Counting(10000);
    auto file = quire_test::MakeMemoryFile(bytes);
    std::unique_ptr<quire::qu_file> buffered(quire::get_buffered_file(file.get()));
    std::uint8_t byte = 0;
    ASSERT_EQ(buffered->read(&byte, 1), 1);
    // The window holds bytes 0 to 4095: a seek inside it does not touch the file.
    struct Case
    {
        int position;
        int filePosition;
    } cases[] = {{4000, 4096}, {10, 4096}, {4096, 8192}, {9000, 10000}, {3, 4099}};
    for (const Case& c : cases)
    {
        buffered->set_position(c.position);
        EXPECT_EQ(buffered->get_position(), c.position);
        ASSERT_EQ(buffered->read(&byte, 1), 1);
        EXPECT_EQ(byte, bytes[static_cast<size_t>(c.position)]) << c.position;
        EXPECT_EQ(file->get_position(), c.filePosition) << c.position;
    }
    buffered->go_to_end();
    EXPECT_TRUE(buffered->get_eof());
    // Closing the buffer leaves the file open.
    buffered.reset();
    EXPECT_EQ(file->get_position(), 10000);
}

TEST(QuFileTest, ReadFullyFillsTheSizedBuffer)
{
    auto file = quire_test::MakeMemoryFile(Counting(300), 64);
    quire::membuf buffer;
    ASSERT_TRUE(buffer.resize(300));
    file->read_fully(buffer);
    EXPECT_EQ(buffer.data()[299], static_cast<std::uint8_t>(299 * 7));

    auto shortFile = quire_test::MakeMemoryFile(Counting(10));
    quire::membuf larger;
    ASSERT_TRUE(larger.resize(20));
    shortFile->read_fully(larger, 400);  // stops at the end and never past the buffer
    EXPECT_EQ(larger.data()[9], 63);
}

TEST(QuFileTest, ClosedFileReadsNothing)
{
    auto file = quire_test::MakeMemoryFile(Counting(10));
    EXPECT_EQ(file->close(), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(file->read(&byte, 1), 0);
    EXPECT_EQ(file->get_position(), -1);
    EXPECT_TRUE(file->get_eof());
}

}  // namespace
