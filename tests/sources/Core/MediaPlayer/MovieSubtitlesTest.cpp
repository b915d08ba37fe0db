#include "Core/MediaPlayer/MovieSubtitles.h"

#include "Core/Application/Application.h"
#include "support/CapturingLogger.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

TEST(MovieSubtitlesTimeTest, TimeLinesGiveTheirTimesAndOtherLinesChangeNothing)
{
    struct Case
    {
        const char* line;
        std::int32_t start;
        std::int32_t end;
    };
    // -7 marks an output left as it was.
    const Case cases[] = {
        {"00:00:01,500 --> 00:00:04,000\n", 1500, 4000},
        {"01:00:02,000 --> 01:00:03,000\r\n", 2000, 3000},  // hours are not counted
        {"00:01:02,500 --> 00:01:05,250", 62500, 65250},
        {"12\n", -7, -7},
        {"Hello there\n", -7, -7},
        {"\n", -7, -7},
        {"00:00:01,500 no arrow\n", 0, -7},
        {"00:00:01,500 --> later\n", 0, -7},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.line);
        std::int32_t start = -7;
        std::int32_t end = -7;
        GetSubtitleTimeInfo(test.line, start, end);
        EXPECT_EQ(start, test.start);
        EXPECT_EQ(end, test.end);
    }
}

/// Runs in a scratch folder made the application's bundle, where LoadSubtitles looks for its
/// files (by lower-cased names, as the game's file system opens them).
class MovieSubtitlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        m_previousBundle = App().m_bundleFolder;
        App().m_bundleFolder = m_dir.string();
    }
    void TearDown() override
    {
        ClearSubtitles();
        App().m_bundleFolder = m_previousBundle;
        std::filesystem::current_path(m_previous);
    }

    static void Write(const char* name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    static std::string Text(std::int32_t timeMs)
    {
        const char* text = GetSubtitleTextToSet(timeMs);
        return text != nullptr ? text : "(none)";
    }

    std::filesystem::path m_previous;
    const testing_support::TempDir m_scratch;
    const std::filesystem::path m_dir{m_scratch.path};
    std::string m_previousBundle;
};

TEST_F(MovieSubtitlesTest, TheFileIsReadIntoEntriesShownByMovieTime)
{
    const std::string longLine(300, 'x');
    Write("cr_trailer_sub-english.srt",
          "1\n00:00:01,000 --> 00:00:02,000\nFirst line\nSecond line\n\n"
          "2\r\n00:00:01,500 --> 00:00:03,000\r\nReplaces\r\n\r\n"
          "3\n00:00:05,000 --> 00:00:06,000\nShort\n" +
              longLine + "\n\n4\n00:00:07,000 --> 00:00:08,000");
    LoadSubtitles(-1);
    EXPECT_STREQ(GetSkipText(), "skip");
    // The last time line has no text after it: no entry.
    ASSERT_EQ(g_SubtitlesQueue.size(), 3u);
    // A line longer than a read is taken in pieces; the piece that does not fit is left out.
    EXPECT_EQ(std::string(g_SubtitlesQueue[2]->text), "Short\n" + std::string(45, 'x') + "\n");

    EXPECT_EQ(Text(0), "(none)");
    EXPECT_EQ(Text(1000), "First line\nSecond line\n");
    EXPECT_EQ(Text(1499), "First line\nSecond line\n");
    EXPECT_EQ(Text(1500), "Replaces\r\n");  // before the first one's end
    EXPECT_EQ(Text(2999), "Replaces\r\n");
    EXPECT_EQ(Text(3000), "(none)");
    EXPECT_EQ(g_CurrentSubtitle, nullptr);
}

TEST_F(MovieSubtitlesTest, EntriesWhoseStartHasPassedComeOnePerFrame)
{
    Write("cr_trailer_sub-french.srt",
          "1\n00:00:01,000 --> 00:00:09,000\nA\n\n2\n00:00:02,000 --> 00:00:09,000\nB\n\n");
    LoadSubtitles(1);
    EXPECT_STREQ(GetSkipText(), "Passer");
    EXPECT_EQ(Text(5000), "A\n");
    EXPECT_EQ(Text(5000), "B\n");
    EXPECT_EQ(Text(5000), "B\n");
    EXPECT_TRUE(g_SubtitlesQueue.empty());
}

TEST_F(MovieSubtitlesTest, AMissingFileLeavesNoSubtitlesButTheSkipText)
{
    Write("cr_trailer_sub-english.srt", "1\n00:00:01,000 --> 00:00:02,000\nOld\n\n");
    LoadSubtitles(0);
    ASSERT_EQ(g_SubtitlesQueue.size(), 1u);
    const struct
    {
        std::int32_t language;
        const char* skip;
    } languages[] = {{2, "Übersp"}, {4, "スキップ"}, {5, "건너뛰기"}, {6, "跳过"}, {7, "Omitir"}};
    for (const auto& language : languages)
    {
        LoadSubtitles(language.language);
        EXPECT_STREQ(GetSkipText(), language.skip);
        EXPECT_TRUE(g_SubtitlesQueue.empty());
    }
    // Any language outside 1 to 7 uses the English file.
    LoadSubtitles(9);
    EXPECT_EQ(g_SubtitlesQueue.size(), 1u);
    EXPECT_STREQ(GetSkipText(), "skip");
}

TEST_F(MovieSubtitlesTest, AFileIsReadUpToItsFirstMebibyteOnly)
{
    // The entry lies just past the first 1 MiB: read whole, the file would give it.
    Write("cr_trailer_sub-english.srt",
          std::string(1024 * 1024, '\n') + "1\n00:00:01,000 --> 00:00:02,000\nLate\n\n");
    testing_support::CapturingLogger log;
    LoadSubtitles(0);
    EXPECT_TRUE(g_SubtitlesQueue.empty());
    EXPECT_NE(log.text().find("CR_TRAILER_SUB-English.srt: size "), std::string::npos)
        << log.text();
}

}  // namespace
