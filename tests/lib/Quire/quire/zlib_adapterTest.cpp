#include "quire/qu_file.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace
{

std::vector<std::uint8_t> Text(int size)
{
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    unsigned int x = 1;
    for (auto& b : bytes)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>('a' + (x >> 16) % 20);
    }
    return bytes;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& plain)
{
    uLongf size = compressBound(plain.size());
    std::vector<std::uint8_t> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, plain.data(), plain.size(), 9), Z_OK);
    packed.resize(size);
    return packed;
}

TEST(ZlibAdapterTest, InflatesWhateverTheFileDelivers)
{
    const std::vector<std::uint8_t> plain = Text(20000);
    for (int chunk : {0, 1, 333})
    {
        auto file = quire_test::MakeMemoryFile(Compress(plain), chunk);
        std::unique_ptr<quire::qu_file> inflater(quire::zlib_adapter::make_inflater(file.get()));
        std::vector<std::uint8_t> out(plain.size() + 10);
        int got = 0;
        while (!inflater->get_eof())
        {
            const int n = inflater->read(out.data() + got, 777);
            ASSERT_GT(n, 0) << "chunk " << chunk;
            got += n;
        }
        EXPECT_EQ(got, static_cast<int>(plain.size()));
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));
        EXPECT_EQ(inflater->close(), 0);
    }
}

TEST(ZlibAdapterTest, SeekingBackRereadsFromTheStart)
{
    const std::vector<std::uint8_t> plain = Text(12000);
    auto file = quire_test::MakeMemoryFile(Compress(plain));
    std::unique_ptr<quire::qu_file> inflater(quire::zlib_adapter::make_inflater(file.get()));
    for (int position : {9000, 100, 11999, 0})
    {
        EXPECT_EQ(inflater->set_position(position), position);
        std::uint8_t byte = 0;
        ASSERT_EQ(inflater->read(&byte, 1), 1);
        EXPECT_EQ(byte, plain[static_cast<size_t>(position)]) << position;
    }
    EXPECT_EQ(inflater->go_to_end(), 12000);
    EXPECT_EQ(inflater->set_position(20000), 12000);
}

TEST(ZlibAdapterTest, CloseLeavesTheFileAfterTheStream)
{
    std::vector<std::uint8_t> bytes = Compress(Text(500));
    const int streamEnd = static_cast<int>(bytes.size());
    bytes.insert(bytes.end(), {'T', 'A', 'I', 'L'});
    auto file = quire_test::MakeMemoryFile(bytes);
    std::unique_ptr<quire::qu_file> inflater(quire::zlib_adapter::make_inflater(file.get()));
    inflater->go_to_end();
    EXPECT_EQ(inflater->close(), 0);
    EXPECT_EQ(file->get_position(), streamEnd);
}

TEST(ZlibAdapterTest, CorruptDataEndsTheBytesWithAnError)
{
    const std::vector<std::uint8_t> plain = Text(50000);
    const std::vector<std::uint8_t> packed = Compress(plain);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int delivered;
    } cases[] = {
        {"reserved block type", packed, 0},
        {"wrong check value", packed, 50000},
        {"not a zlib stream", {1, 2, 3, 4, 5, 6, 7, 8}, 0},
    };
    cases[0].bytes[2] |= 0x06;
    cases[1].bytes.back() ^= 0xFF;
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quire_test::LogCapture log;
        auto file = quire_test::MakeMemoryFile(c.bytes);
        std::unique_ptr<quire::qu_file> inflater(quire::zlib_adapter::make_inflater(file.get()));
        std::vector<std::uint8_t> out(plain.size() + 100);
        EXPECT_EQ(inflater->read(out.data(), static_cast<int>(out.size())), c.delivered);
        EXPECT_EQ(inflater->read(out.data(), 10), 0);
        // Seeks after the error report the last position instead of inflating again.
        EXPECT_EQ(inflater->set_position(0), c.delivered);
        EXPECT_EQ(inflater->go_to_end(), c.delivered);
        EXPECT_FALSE(inflater->get_eof());
        EXPECT_EQ(inflater->close(), 5);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("inflater"), std::string::npos);
    }
}

TEST(ZlibAdapterTest, TruncatedStreamDeliversWhatItHas)
{
    const std::vector<std::uint8_t> plain = Text(30000);
    std::vector<std::uint8_t> packed = Compress(plain);
    packed.resize(packed.size() / 2);
    auto file = quire_test::MakeMemoryFile(packed);
    std::unique_ptr<quire::qu_file> inflater(quire::zlib_adapter::make_inflater(file.get()));
    EXPECT_LT(inflater->go_to_end(), 30000);
    std::uint8_t byte = 0;
    EXPECT_EQ(inflater->read(&byte, 1), 0);
}

}  // namespace
