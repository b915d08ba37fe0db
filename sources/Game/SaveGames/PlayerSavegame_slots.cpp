#include "Core/Verizude/FileSystemIPhone.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Savegame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

namespace
{

constexpr const char* PREFIX = "tr2_";

bool Contains(const std::string& name, const char* text)
{
    return name.find(text) != std::string::npos;
}

/// True for the name of a slot file: one ending in ".savegame" that holds "tr2_" and none of
/// ".bak", "settings" or "level".
bool IsSlotFileName(const std::string& name)
{
    const std::string_view ending = ".savegame";
    return name.size() > ending.size() &&
           std::string_view(name).substr(name.size() - ending.size()) == ending &&
           !Contains(name, ".bak") && !Contains(name, "settings") && !Contains(name, "level") &&
           Contains(name, PREFIX);
}

/// Asks the file system to delete name and its ".bak"; true when either went.
bool DeleteWithBackup(const std::string& name)
{
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const bool file = files->deleteSavefile(name.c_str());
    const bool backup = files->deleteSavefile((name + FileSystemIPhone::BACKUP_SUFFIX).c_str());
    return file || backup;
}

}  // namespace

std::string PlayerSavegame::SlotFileName(std::uint32_t slot)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s%03u%s%s", PREFIX, slot, "", ".savegame");
    return name;
}

std::string PlayerSavegame::CheckpointFileName(std::uint32_t slot, bool multi)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s%03u%s%s", PREFIX, slot, multi ? "_multi" : "_single",
                  ".checkpoint");
    return name;
}

std::vector<std::string> PlayerSavegame::SG_GetSavegameList(bool sorted)
{
    // A slot whose file is gone but whose ".bak" copy is there (a write stopped between moving
    // the file aside and putting the new one in its place) is listed under its slot file's
    // name, as SG_Exists counts it: its hero is read from the copy.
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const std::string_view backup = FileSystemIPhone::BACKUP_SUFFIX;
    std::vector<std::string> listed;
    files->getFilesMatching(PREFIX, listed);
    std::set<std::string> slots;
    for (std::string& name : listed)
    {
        if (name.size() > backup.size() &&
            std::string_view(name).substr(name.size() - backup.size()) == backup)
        {
            name.resize(name.size() - backup.size());
        }
        if (IsSlotFileName(name))
        {
            slots.insert(std::move(name));
        }
    }
    std::vector<std::string> names(slots.begin(), slots.end());
    if (!sorted)
    {
        return names;
    }
    // Each slot's date (its file's, else its copy's) is read once; files of equal age (and files
    // without a date, oldest) keep their listed order.
    std::vector<std::pair<std::int64_t, std::string>> dated;
    dated.reserve(names.size());
    for (std::string& name : names)
    {
        std::int64_t time = INT64_MIN;
        if (!files->getSavefileTime(name.c_str(), time))
        {
            static_cast<void>(files->getSavefileTime((name + std::string(backup)).c_str(), time));
        }
        dated.emplace_back(time, std::move(name));
    }
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    names.clear();
    for (auto& [time, name] : dated)
    {
        names.push_back(std::move(name));
    }
    return names;
}

std::int32_t PlayerSavegame::SG_GetSlotFromFilename(const std::string& fileName)
{
    const std::size_t prefix = std::string_view(PREFIX).size();
    return fileName.size() > prefix ? std::atoi(fileName.c_str() + prefix) : 0;
}

std::int32_t PlayerSavegame::SG_GetNextFreeSlot()
{
    // A slot with any file left (a ".bak" alone, a checkpoint, a level save) is not free: a new
    // game there would take those files over.
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    std::vector<std::string> names;
    files->getFilesMatching(PREFIX, names);
    std::set<std::int32_t> taken;
    for (const std::string& name : names)
    {
        taken.insert(Savegame::SlotOfFile(name));
    }
    std::int32_t slot = 0;
    while (taken.count(slot) != 0)
    {
        ++slot;
    }
    return slot;
}

bool PlayerSavegame::SG_Exists(std::uint32_t slot)
{
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const std::string name = SlotFileName(slot);
    return files->doesSavefileExists(name.c_str()) ||
           files->doesSavefileExists((name + FileSystemIPhone::BACKUP_SUFFIX).c_str());
}

bool PlayerSavegame::SG_Delete(std::uint32_t slot)
{
    // Writes still queued for the slot would bring its files back.
    Savegame::FlushJobs(nullptr);
    const bool existed = SG_Exists(slot);
    if (slot <= static_cast<std::uint32_t>(INT32_MAX))
    {
        Savegame::DeleteAllSlotFiles(static_cast<int>(slot));
    }
    return existed;
}

bool PlayerSavegame::SG_DeleteCheckpoint(std::uint32_t slot, bool multi)
{
    return DeleteWithBackup(CheckpointFileName(slot, multi));
}

const char* PlayerSavegame::SG_GetPlayerName(std::uint32_t slot)
{
    if (!SG_Exists(slot))
    {
        return nullptr;
    }
    {
        const PlayerSavegame save(slot, LOAD_HEADER, false);
        s_playerNameTemp = save.m_playerName;
    }
    return s_playerNameTemp.c_str();
}

std::int32_t PlayerSavegame::SG_GetFirstSavegameSlot()
{
    const std::vector<std::string> names = SG_GetSavegameList(true);
    return names.empty() ? SG_GetNextFreeSlot() : SG_GetSlotFromFilename(names.front());
}
