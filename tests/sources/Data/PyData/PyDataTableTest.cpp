#include "Data/PyData/PyDataTable.h"

#include "Data/PyData/PyDataRecord.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using namespace RecordTestSupport;

/// What the rows of the table below saw, in order: "finalize <value>" per finalised row.
std::vector<std::string> s_events;

/// A row holding one number that notes its finalisation.
class NumberRow : public Structs::Record
{
public:
    static constexpr std::uint32_t kMinStreamBytes = 4;

    bool read(IStreamBase* stream) override { return RecordIO::ReadValue(stream, m_value); }
    void finalize() override { s_events.push_back("finalize " + std::to_string(m_value)); }

    std::uint32_t m_value = 0;
};

struct NumberTable : Arrays::TableBase<NumberTable, NumberRow>
{
    static constexpr const char* kName = "NumberTable";
};

Bytes Rows(std::initializer_list<std::uint32_t> values)
{
    Bytes bytes;
    Append32(bytes, static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t value : values)
    {
        Append32(bytes, value);
    }
    return bytes;
}

TEST(PyDataTableTest, ReadingAgainFinalizesTheOldRowsFirst)
{
    s_events.clear();
    BytesStream first(Rows({1, 2}));
    ASSERT_TRUE(NumberTable::read(&first));
    EXPECT_TRUE(s_events.empty());

    BytesStream second(Rows({3}));
    ASSERT_TRUE(NumberTable::read(&second));
    EXPECT_EQ(s_events, (std::vector<std::string>{"finalize 1", "finalize 2"}));
    ASSERT_EQ(NumberTable::size, 1u);
    EXPECT_EQ(NumberTable::members[0].m_value, 3u);

    // A count that cannot fit still lets the old rows go.
    s_events.clear();
    BytesStream broken({0xff, 0xff, 0xff, 0x0f});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(NumberTable::read(&broken));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s_events, (std::vector<std::string>{"finalize 3"}));
    EXPECT_EQ(NumberTable::members, nullptr);
    EXPECT_EQ(NumberTable::size, 0u);
}

}  // namespace
