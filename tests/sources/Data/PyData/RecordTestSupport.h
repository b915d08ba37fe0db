#pragma once

#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "Utils/StreamBuffer.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Byte builders, streams and fixture access shared by the record family tests.
namespace RecordTestSupport
{

using Bytes = std::vector<std::uint8_t>;

/// A stream holding bytes, read from the start.
class BytesStream : public StreamBuffer
{
public:
    explicit BytesStream(const Bytes& bytes)
    {
        if (!bytes.empty())
        {
            write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
    }
};

inline void Append32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void AppendString(Bytes& bytes, const std::string& text)
{
    Append32(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

/// The bytes a record of T takes when every string is empty and every array has no element:
/// reads T from zeros and answers how far it got, or 0 when the read failed. The zeros are
/// followed by one spare byte, so that a record that reads too much still succeeds and shows.
template <class T>
std::size_t ZeroRecordBytes(std::size_t expected)
{
    BytesStream stream(Bytes(expected + 1, 0));
    T record;
    if (!record.read(&stream))
    {
        return 0;
    }
    record.finalize();
    return stream.tell();
}

/// True when a record of T cannot be read from one byte fewer than expected zeros.
template <class T>
bool FailsOneByteShort(std::size_t expected)
{
    BytesStream stream(Bytes(expected - 1, 0));
    T record;
    return !record.read(&stream);
}

/// One row of a record-size table: a record type, the bytes its zero record takes and, when
/// given, the number of named field slots it has.
struct RecordSize
{
    const char* type;
    std::size_t (*zeroBytes)(std::size_t);
    bool (*failsShort)(std::size_t);
    std::vector<std::string_view> names;
    std::size_t bytes;
    std::optional<std::size_t> slots;
};

template <class T>
RecordSize SizeOf(const char* type, std::size_t bytes,
                  std::optional<std::size_t> slots = std::nullopt)
{
    return {type,
            &ZeroRecordBytes<T>,
            &FailsOneByteShort<T>,
            std::vector<std::string_view>(std::begin(T::m_dataNames), std::end(T::m_dataNames)),
            bytes,
            slots};
}

/// Checks every row: the zero record takes exactly its bytes, one byte fewer fails, and the
/// type names as many slots as the row says.
inline void ExpectRecordSizes(const std::vector<RecordSize>& rows)
{
    for (const RecordSize& row : rows)
    {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(row.zeroBytes(row.bytes), row.bytes);
        EXPECT_TRUE(row.failsShort(row.bytes));
        if (row.slots.has_value())
        {
            EXPECT_EQ(row.names.size(), *row.slots);
        }
    }
}

/// The table file of a data name that the build wrote from the fixtures, or null.
inline std::unique_ptr<IStreamBase> OpenFixtureTables(const char* dataName)
{
    const std::string path =
        std::string(PYDATA_FIXTURE_DIR) + "/pydata/" + dataName + "_pyarray.bin";
    return ReadWholeFile(ferrix::io::createReadFile(path.c_str()));
}

/// Reads the tables of one fixture data name in file order; true when every table read and
/// the file held nothing more.
template <class... Tables>
bool ReadFixtureTables(const char* dataName)
{
    std::unique_ptr<IStreamBase> stream = OpenFixtureTables(dataName);
    if (stream == nullptr)
    {
        return false;
    }
    const bool read = (Tables::read(stream.get()) && ...);
    return read && stream->tell() == stream->size();
}

/// Frees the rows of the given tables and forgets their sizes.
template <class... Tables>
void FreeTables()
{
    ((Tables::finalize(), Tables::size = 0), ...);
}

}  // namespace RecordTestSupport
