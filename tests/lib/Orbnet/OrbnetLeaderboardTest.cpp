// Scores and ranking lists through the test web service on loopback.
#include "Orbnet/OrbnetLeaderboard.h"

#include "Orbnet/OrbnetUrl.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class OrbnetLeaderboardTest : public testing::Test
{
protected:
    OrbnetLeaderboardTest()
    {
        board.RegisterObserver(&observer);
        board.SetUID("77");
        board.SetExtraColumnCount(1);
    }

    std::string Send(const char* text)
    {
        EXPECT_EQ(board.SendByGet(text), 1);
        return FinishRequest(board, observer);
    }

    /// The rows as "rank name score extras;".
    std::string Rows() const
    {
        std::string text;
        for (const OrbnetLeaderboard::Row& row : board.GetRows())
        {
            text += std::to_string(row.rank) + " " + row.name + " " + std::to_string(row.score);
            for (const int extra : row.extras)
            {
                text += " " + std::to_string(extra);
            }
            text += ";";
        }
        return text;
    }

    OrbnetSettings settings;
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
    RecordingObserver observer;
    AimedComponent<OrbnetLeaderboard> board{settings, server.Url("/ws/game")};
};

TEST_F(OrbnetLeaderboardTest, RankedAndUnrankedLists)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(board.GetRowCount(), OrbnetLeaderboard::NONE);
    EXPECT_EQ(Send("f|111|i|0|"), "success 111 [y|5|me|700|3|1|ann|900|2|2|bob|800|1|] 37\n");
    EXPECT_EQ(board.GetOwnRank(), 5);
    EXPECT_EQ(board.GetOwnScore(), 700);
    EXPECT_EQ(board.GetOwnExtras(), std::vector<int>{3});
    EXPECT_EQ(board.GetRowCount(), 2);
    EXPECT_EQ(Rows(), "1 ann 900 2;2 bob 800 1;");

    EXPECT_EQ(Send("f|111|i|0|o|n|"), "success 111 [n|1|ann|900|2|2|bob|800|1|] 26\n");
    EXPECT_EQ(board.GetOwnRank(), OrbnetLeaderboard::NONE);
    EXPECT_EQ(board.GetOwnScore(), OrbnetLeaderboard::NONE);
    EXPECT_EQ(Rows(), "1 ann 900 2;2 bob 800 1;");

    (void)Send("f|112|i|0|");
    EXPECT_EQ(Rows(), "4 me 700 3;5 zed 650 1;");
    EXPECT_EQ(board.GetOwnRank(), OrbnetLeaderboard::NONE);

    // A score reply gives the own rank and leaves the list.
    board.AimAt(server.Url("/ws/game"));
    ASSERT_EQ(board.sendHighScore(650, -1, 2), 1);
    EXPECT_EQ(FinishRequest(board, observer), "success 110 [ok|77|650|4|] 12\n");
    EXPECT_EQ(board.GetOwnRank(), 4);
    EXPECT_EQ(board.GetRowCount(), 2);

    board.clearLeaderboard();
    EXPECT_EQ(board.GetRowCount(), OrbnetLeaderboard::NONE);
    EXPECT_EQ(board.GetOwnRank(), OrbnetLeaderboard::NONE);
}

TEST_F(OrbnetLeaderboardTest, ListFormsFromRawReplies)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        std::string reply;
        int rowCount;
        int ownRank;
        const char* rows;
    };
    const Case cases[] = {
        // A negative own rank: no own values, rows after the extra columns.
        {"f|111|r|s|y|-1|me|0|3|1|ann|900|2|", 1, OrbnetLeaderboard::NONE, "1 ann 900 2;"},
        {"f|111|r|s|q|1|ann|900|2|", OrbnetLeaderboard::NONE, OrbnetLeaderboard::NONE, ""},
        {"f|111|r|s|n|1|ann|", 0, OrbnetLeaderboard::NONE, ""},
        {"f|111|r|s|y|5|me|700|", 0, 5, ""},
    };
    for (const Case& c : cases)
    {
        board.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode(c.reply)));
        (void)Send("f|111|i|0|");
        EXPECT_EQ(board.GetRowCount(), c.rowCount) << c.reply;
        EXPECT_EQ(board.GetOwnRank(), c.ownRank) << c.reply;
        EXPECT_EQ(Rows(), c.rows) << c.reply;
    }
}

TEST_F(OrbnetLeaderboardTest, TheScoreRequestCarriesTheLevelWhenGiven)
{
    ASSERT_TRUE(server.IsRunning());
    board.AimAt(server.Url("/ws/echo"));
    ASSERT_EQ(board.sendHighScore(650, 3, 2), 1);
    EXPECT_EQ(FinishRequest(board, observer),
              "success 110 [|Host|absolute|f|110|i|0|u|77|l|3|t|2|s|650|] 44\n");
}

}  // namespace
