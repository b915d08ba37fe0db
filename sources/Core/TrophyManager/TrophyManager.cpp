#include "Core/TrophyManager/TrophyManager.h"

#include "Core/TrophyManager/TrophyFile.h"
#include "Data/PyData/PyDataTables.h"

#include "ferrix/os/Printer.h"

namespace
{

int TableSize()
{
    return static_cast<int>(Arrays::TrophyTable::size);
}

}  // namespace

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
        m_unlocked.insert(row);
    }
}

void TrophyManager::UnlockTrophy(int row)
{
    if (row >= TableSize())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "TrophyManager: no trophy row %d", row);
        return;
    }
    if (row < 0 || !m_unlocked.insert(row).second || m_filePath.empty())
    {
        return;
    }
    (void)SaveTrophies();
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
