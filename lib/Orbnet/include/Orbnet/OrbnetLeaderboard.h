#pragma once

#include "Orbnet/OrbnetWebComponent.h"

#include <string>
#include <vector>

/// Posts scores (function 110) and holds the last ranking list (111) or ranking around the user
/// (112). Every reply also reaches the observer whole. Main thread only.
class OrbnetLeaderboard : public OrbnetWebComponent
{
public:
    /// The row count, own rank and own score when there are none.
    static constexpr int NONE = -666666;
    /// The most extra integer columns a row may have.
    static constexpr int MAX_EXTRA_COLUMNS = 64;

    /// One ranking row.
    struct Row
    {
        int rank = 0;
        std::string name;
        std::string extraText;
        int score = 0;
        std::vector<int> extras;
    };

    explicit OrbnetLeaderboard(const OrbnetSettings& settings);

    /// Function 110 with the user id; the level goes along when it is not negative.
    int sendHighScore(int score, int level, int number);
    int OnUpdateSuccess(int functionId) override;
    /// Drops the rows and the own values.
    void clearLeaderboard();

    /// The number of extra integer columns per row, clamped to 0..MAX_EXTRA_COLUMNS.
    void SetExtraColumnCount(int count);
    /// Whether rows carry an extra text after the name.
    void SetExtraTextFlag(bool on) { m_extraText = on; }

    /// NONE when no list is held.
    [[nodiscard]] int GetRowCount() const;
    [[nodiscard]] const std::vector<Row>& GetRows() const { return m_rows; }
    [[nodiscard]] int GetOwnRank() const { return m_ownRank; }
    [[nodiscard]] int GetOwnScore() const { return m_ownScore; }
    [[nodiscard]] const std::vector<int>& GetOwnExtras() const { return m_ownExtras; }
    [[nodiscard]] const std::string& GetOwnExtraText() const { return m_ownExtraText; }

private:
    void ReadRankingList();
    void ReadRankingAroundUser();

    bool m_hasList = false;
    std::vector<Row> m_rows;
    int m_extraColumns = 0;
    int m_ownRank = NONE;
    int m_ownScore = NONE;
    std::vector<int> m_ownExtras;
    std::string m_ownExtraText;
    bool m_extraText = false;
};
