#include "Core/TrophyManager/TrophyManager.h"

#include "Core/Application/Application.h"
#include "Core/TrophyManager/TrophyFile.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>

namespace
{

/// The rows the manager knows: the table's, cut to what the achievements file holds.
int TableSize()
{
    return std::min(static_cast<int>(Arrays::TrophyTable::size), TrophyFile::MAX_TROPHIES);
}

std::string Text(int stringId)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = stringId >= 0 && strings != nullptr ? strings->getString(stringId) : nullptr;
    return text != nullptr ? text : "";
}

/// The HUD's announcement of an unlocked trophy; only while a level is loaded.
template <class Trophy>
void Announce(const Trophy& trophy)
{
    if (Singleton<Application>::s_inst.GetCurrentLevel() == nullptr)
    {
        return;
    }
    Singleton<MenuMessageManager<AchievementMsg, 1>>::s_inst.EnqueueMessage(
        AchievementMsg(Text(trophy.Name), Text(trophy.Desc), trophy.Type, trophy.Grade,
                       trophy.Label),
        0, true);
}

}  // namespace

TrophyManager::TrophyManager()
{
    const int rows = static_cast<int>(Arrays::TrophyTable::size);
    if (rows > TrophyFile::MAX_TROPHIES)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "TrophyTable: %d rows, the achievements file holds %d; the "
                                  "rows from %d on are refused",
                                  rows, TrophyFile::MAX_TROPHIES, TrophyFile::MAX_TROPHIES);
    }
    char* const* names = Arrays::TrophyTable::m_memberNames;
    const int named = std::min(TableSize(), static_cast<int>(TableIO::NameArrayCount(names)));
    for (int row = 0; row < named; ++row)
    {
        if (std::strlen(names[row]) > MAX_NAME_BYTES)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "TrophyTable: row %d: the name \"%s\" is longer than %zu "
                                      "bytes; the trophy is refused",
                                      row, names[row], MAX_NAME_BYTES);
            m_refused.insert(row);
        }
    }
}

void TrophyManager::LoadTrophies()
{
    m_loaded = true;
    TrophyFile::Bytes bytes{};
    if (m_filePath.empty() || !TrophyFile::Read(m_filePath, bytes))
    {
        return;
    }
    for (int row : TrophyFile::Decode(bytes, TableSize()))
    {
        UnlockTrophy(row);
    }
}

void TrophyManager::UnlockTrophy(int row)
{
    if (row >= TableSize())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "TrophyManager: no trophy row %d", row);
        return;
    }
    if (row < 0 || m_refused.count(row) != 0 || m_unlocked.count(row) != 0 ||
        IsTrophyUnlocking(row))
    {
        return;
    }
    m_pending.push_back(row);
    TrophyUnlockedCB(row);
}

void TrophyManager::DBG_UnlockAllTrophies()
{
    for (int row = 0; row < TableSize(); ++row)
    {
        UnlockTrophy(row);
    }
}

bool TrophyManager::IsTrophyUnlocking(int row) const
{
    return std::find(m_pending.begin(), m_pending.end(), row) != m_pending.end();
}

void TrophyManager::TrophyUnlockedCB(int row)
{
    const auto* trophy = Arrays::RowAt<Arrays::TrophyTable>(row);
    if (!IsTrophyUnlocking(row) || trophy == nullptr)
    {
        return;
    }
    m_unlocked.insert(row);
    if (s_reportToService)
    {
        s_reportToService(trophy->HVIndex);
    }
    Announce(*trophy);
    if (!m_filePath.empty())
    {
        (void)SaveTrophies();
    }
}

void TrophyManager::UnlockTrophiesTavlink() const
{
    if (!s_reportToService)
    {
        return;
    }
    for (const int row : m_unlocked)
    {
        if (const auto* trophy = Arrays::RowAt<Arrays::TrophyTable>(row))
        {
            s_reportToService(trophy->HVIndex);
        }
    }
}

void TrophyManager::UnlockTrophyNamed(const char* name)
{
    UnlockTrophy(Arrays::GetMemberIDByString<Arrays::TrophyTable>(name));
}

bool TrophyManager::SaveTrophies() const
{
    return !m_filePath.empty() &&
           TrophyFile::Write(m_filePath, TrophyFile::Encode(m_unlocked, TableSize()));
}
