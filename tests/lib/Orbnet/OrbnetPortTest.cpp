#include "Orbnet/OrbnetPort.h"

#include "Orbnet/OrbnetSettings.h"
#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace
{

TEST(OrbnetPortTest, FieldExtractionCopiesOneFieldAndItsPosition)
{
    struct Case
    {
        int n;
        std::size_t bufferSize;
        const char* field;
        int position;
        const char* fieldWithSeparators;
        int newPosition;
    };
    const Case cases[] = {
        {1, 16, "bc", 2, "bc|", 2},
        {2, 16, "d", 5, "d", 5},
        {5, 16, "", -1, "", -1},
        // A field that does not fit the buffer is refused, not cut.
        {1, 2, "", -1, "bc|", 2},
    };
    for (const Case& c : cases)
    {
        std::array<char, 16> buffer = {};
        EXPECT_EQ(OB_API_PARSE_DATA("a|bc|d", buffer.data(), c.bufferSize, c.n, '|'), c.position)
            << c.n;
        EXPECT_STREQ(buffer.data(), c.field) << c.n;
        std::string copy;
        EXPECT_EQ(OB_API_PARSE_DATA_NEW("a|bc|d", copy, c.n, '|'), c.newPosition) << c.n;
        EXPECT_EQ(copy, c.fieldWithSeparators) << c.n;
    }
    std::string copy;
    EXPECT_EQ(OB_API_PARSE_DATA_NEW("a||b", copy, 0, '|'), 0);
    EXPECT_EQ(copy, "a||");
    std::array<char, 8> buffer = {};
    EXPECT_EQ(OB_API_PARSE_DATA("a||b", buffer.data(), buffer.size(), 1, '|'), -1);
}

TEST(OrbnetPortTest, NumbersAndTextsFollowTheirRules)
{
    std::array<char, OB_API_ITOA_BUFFER_BYTES> digits = {};
    EXPECT_STREQ(OB_API_ITOA(-255, digits.data(), 16), "-FF");
    EXPECT_STREQ(OB_API_ITOA(0, digits.data(), 7), "0");
    EXPECT_STREQ(OB_API_ITOA(INT32_MIN, digits.data(), 2), "-10000000000000000000000000000000");
    EXPECT_STREQ(OB_API_ITOA(35, digits.data(), 36), "Z");
    EXPECT_EQ(OB_API_ATOI("12x"), 12);
    EXPECT_EQ(OB_API_ATOI("x"), 0);
    EXPECT_EQ(OB_API_ATOI("99999999999"), 0);

    char text[] = "  a b ";
    EXPECT_STREQ(OB_API_STRTRIM(text), "a b ");
    char lowered[8] = {};
    OB_API_TOLOWER("AbZ-9", lowered);
    EXPECT_STREQ(lowered, "abz-9");
}

TEST(OrbnetPortTest, DebugLinesKnowOnlyDecimalsAndTexts)
{
    testing::internal::CaptureStderr();
    OB_DEBUG_OUT("%d%x|%s|%s|%q\n", 5, "text", static_cast<const char*>(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "5x|text||q\n");
}

TEST(OrbnetPortTest, TheNinthOpenFileFindsNoSlot)
{
    std::array<int, OB_API_FILE_SLOTS> handles = {};
    for (int& handle : handles)
    {
        handle = OB_API_FILE_OPEN("/dev/null", "rb");
        EXPECT_GT(handle, 0);
    }
    EXPECT_EQ(OB_API_FILE_OPEN("/dev/null", "rb"), 0);
    EXPECT_EQ(OB_API_FILE_CLOSE(handles[3]), 0);
    const int reopened = OB_API_FILE_OPEN("/dev/null", "rb");
    EXPECT_EQ(reopened, handles[3]);
    handles[3] = reopened;
    for (const int handle : handles)
    {
        EXPECT_EQ(OB_API_FILE_CLOSE(handle), 0);
    }
    EXPECT_EQ(OB_API_FILE_CLOSE(handles[0]), EOF);
    EXPECT_EQ(OB_API_FILE_OPEN("/nonexistent/file", "rb"), 0);
}

TEST(OrbnetPortTest, FilesReportTheirLengthFromTheStart)
{
    const testing_support::TempDir folder;
    const std::string path = folder / "length.bin";
    const int writer = OB_API_FILE_OPEN(path.c_str(), "wb");
    EXPECT_EQ(OB_API_FILE_WRITE("hello", 1, 5, writer), 5U);
    EXPECT_EQ(OB_API_FILE_CLOSE(writer), 0);
    const int reader = OB_API_FILE_OPEN(path.c_str(), "rb");
    EXPECT_EQ(OB_API_FILE_GET_LENGTH(reader), 5);
    char read[6] = {};
    EXPECT_EQ(OB_API_FILE_READ(read, 1, 5, reader), 5U);
    EXPECT_STREQ(read, "hello");
    EXPECT_EQ(OB_API_FILE_CLOSE(reader), 0);
    EXPECT_EQ(OB_API_FILE_GET_LENGTH(reader), -1);
}

TEST(OrbnetPortTest, PathsStayInTheirFolders)
{
    OrbnetSettings settings;
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetSaveFilePath(settings, "serverConfig.sav"), "");
    settings.saveFolder = "/saves";
    settings.configFolder = "/data/";
    EXPECT_EQ(GetSaveFilePath(settings, "serverConfig.sav"), "/saves/serverConfig.sav");
    EXPECT_EQ(GetConfigFilePath(settings, "oconf.bar"), "/data/oconf.bar");
    EXPECT_EQ(GetSaveFilePath(settings, "../x"), "");
    EXPECT_EQ(GetSaveFilePath(settings, ".."), "");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
