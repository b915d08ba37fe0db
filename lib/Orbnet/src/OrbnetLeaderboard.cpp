// Ranking lists. The row count comes from the number of fields in the body, so every row read
// lies inside the reply.
#include "Orbnet/OrbnetLeaderboard.h"

#include "OrbnetReplyFields.h"

#include "Orbnet/OrbnetRequestText.h"

#include <algorithm>

namespace
{

constexpr int HIGH_SCORE_ID = 110;
constexpr int RANKING_LIST_ID = 111;
constexpr int RANKING_AROUND_USER_ID = 112;

/// count rows from field first on, each rank, name, [extra text], score and the extras.
std::vector<OrbnetLeaderboard::Row> ReadRows(const OrbnetReplyFields& fields, std::size_t first,
                                             long count, std::size_t extras, bool extraText)
{
    std::vector<OrbnetLeaderboard::Row> rows;
    if (count <= 0)
    {
        return rows;
    }
    rows.reserve(static_cast<std::size_t>(count));
    std::size_t field = first;
    for (long index = 0; index < count; ++index)
    {
        OrbnetLeaderboard::Row row;
        row.rank = fields.Int(field++);
        row.name = fields.Text(field++);
        if (extraText)
        {
            row.extraText = fields.Text(field++);
        }
        row.score = fields.Int(field++);
        for (std::size_t column = 0; column < extras; ++column)
        {
            row.extras.push_back(fields.Int(field++));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

OrbnetLeaderboard::OrbnetLeaderboard(const OrbnetSettings& settings) : OrbnetWebComponent(settings)
{
    (void)LoadConfig();
    CreateHttp(m_version.c_str());
}

int OrbnetLeaderboard::sendHighScore(int score, int level, int number)
{
    OrbnetRequestText request(HIGH_SCORE_ID, m_qgi);
    request.AddText("u", GetUID());
    if (level >= 0)
    {
        request.AddInt("l", level);
    }
    request.AddInt("t", number);
    request.AddInt("s", score);
    return SendRequest(request);
}

void OrbnetLeaderboard::SetExtraColumnCount(int count)
{
    m_extraColumns = std::clamp(count, 0, MAX_EXTRA_COLUMNS);
}

int OrbnetLeaderboard::GetRowCount() const
{
    return m_hasList ? static_cast<int>(m_rows.size()) : NONE;
}

void OrbnetLeaderboard::clearLeaderboard()
{
    m_hasList = false;
    m_rows.clear();
    m_ownRank = NONE;
    m_ownScore = NONE;
    m_ownExtras.clear();
    m_ownExtraText.clear();
}

int OrbnetLeaderboard::OnUpdateSuccess(int functionId)
{
    if (functionId == RANKING_LIST_ID)
    {
        ReadRankingList();
    }
    else if (functionId == RANKING_AROUND_USER_ID)
    {
        ReadRankingAroundUser();
    }
    else if (functionId == HIGH_SCORE_ID)
    {
        m_ownRank = OrbnetReplyFields(RemainingReplyText(), '|').Int(3);
    }
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

void OrbnetLeaderboard::ReadRankingList()
{
    clearLeaderboard();
    const OrbnetReplyFields fields(RemainingReplyText(), '|');
    const long extras = m_extraColumns;
    const long width = extras + (m_extraText ? 4 : 3);
    const long separators = static_cast<long>(fields.Separators());
    std::size_t first = 0;
    long count = 0;
    if (fields.Text(0) == "y")
    {
        const int ownRank = fields.Int(1);
        if (ownRank < 0)
        {
            first = static_cast<std::size_t>(extras + 4);
            count = (separators - extras - 3) / width;
        }
        else
        {
            m_ownRank = ownRank;
            std::size_t field = 3;
            if (m_extraText)
            {
                m_ownExtraText = fields.Text(field++);
            }
            m_ownScore = fields.Int(field++);
            for (long column = 0; column < extras; ++column)
            {
                m_ownExtras.push_back(fields.Int(field++));
            }
            first = field;
            count = (separators - width) / width;
        }
    }
    else if (fields.Text(0) == "n")
    {
        first = 1;
        count = separators / width;
    }
    else
    {
        return;
    }
    m_rows = ReadRows(fields, first, count, static_cast<std::size_t>(extras), m_extraText);
    m_hasList = true;
}

void OrbnetLeaderboard::ReadRankingAroundUser()
{
    clearLeaderboard();
    const OrbnetReplyFields fields(RemainingReplyText(), '|');
    const long width = m_extraColumns + 3;
    m_rows = ReadRows(fields, 0, static_cast<long>(fields.Separators()) / width,
                      static_cast<std::size_t>(m_extraColumns), false);
    m_hasList = true;
}
