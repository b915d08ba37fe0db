#include "Game/SaveGames/DamagedSaves.h"

#include "Core/Verizude/FileSystemIPhone.h"

#include "ferrix/os/Printer.h"

#include <cstdint>

namespace
{

/// Moves fileName, and its ".bak" when withBackup, aside under the first damaged suffix that no
/// earlier damaged copy holds: the name the file now has, or "" when every such name is taken
/// (the files then stay).
std::string KeepDamagedCopy(const std::string& fileName, bool withBackup)
{
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const std::string backup = FileSystemIPhone::BACKUP_SUFFIX;
    for (int copy = 1; copy <= DamagedSaves::MAX_DAMAGED_COPIES; ++copy)
    {
        const std::string suffix =
            DamagedSaves::DAMAGED_SUFFIX + (copy == 1 ? std::string() : std::to_string(copy));
        std::int64_t time = 0;
        if (files->getSavefileTime((fileName + suffix).c_str(), time) ||
            files->getSavefileTime((fileName + suffix + backup).c_str(), time))
        {
            continue;
        }
        if (withBackup)
        {
            DamagedSaves::MoveWithBackup(fileName, suffix);
        }
        else
        {
            static_cast<void>(files->backupSavefile(fileName.c_str(), (fileName + suffix).c_str()));
        }
        return fileName + suffix;
    }
    return std::string();
}

}  // namespace

void DamagedSaves::MoveWithBackup(const std::string& fileName, const std::string& suffix)
{
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const std::string backup = FileSystemIPhone::BACKUP_SUFFIX;
    static_cast<void>(files->backupSavefile(fileName.c_str(), (fileName + suffix).c_str()));
    static_cast<void>(
        files->backupSavefile((fileName + backup).c_str(), (fileName + suffix + backup).c_str()));
}

DamagedSaves::Outcome DamagedSaves::SetAside(const std::string& fileName,
                                             const std::function<bool()>& backupWhole,
                                             const char* owner, std::string& kept)
{
    if (backupWhole())
    {
        // With every damaged name taken the refused file goes: left in place, it would be read
        // again, and what it holds could never be saved.
        kept = KeepDamagedCopy(fileName, false);
        if (kept.empty() && !FileSystemIPhone::OfApplication()->deleteSavefile(fileName.c_str()))
        {
            kept = "(left in place)";
        }
        ferrix::os::Printer::logf(
            ferrix::ELL_WARNING, "%s: %s plays on from its whole .bak, the damaged file %s%s",
            owner, fileName.c_str(), kept.empty() ? "deleted" : "kept as ", kept.c_str());
        return Outcome::FROM_BACKUP;
    }
    // Nothing may write over the damaged files: they go aside, where the player (or support)
    // can still take them.
    kept = KeepDamagedCopy(fileName, true);
    ferrix::os::Printer::logf(
        ferrix::ELL_ERROR, "%s: %s is damaged (no whole .bak stands in for it): refused, %s%s",
        owner, fileName.c_str(), kept.empty() ? "left in place" : "kept as ", kept.c_str());
    return Outcome::REFUSED;
}
