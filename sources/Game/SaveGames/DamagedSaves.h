#pragma once

#include <functional>
#include <string>

/// The one rule for a save file that a read refused as damaged, used by the hero's slot file and
/// by the level saves: a whole ".bak" is played and kept, and the refused file goes aside under
/// the first free damaged name; without a whole ".bak" both files go aside and the player is
/// told. No game reads a file set aside, and nothing writes over it. Main thread only.
namespace DamagedSaves
{

/// The suffix after a save file's name (and before its ".bak") under which a damaged file is
/// kept aside, numbered from the second copy on ("tr2_000.savegame.damaged2").
constexpr const char* DAMAGED_SUFFIX = ".damaged";
/// The damaged copies one file keeps at most; a file with that many stays in place.
constexpr int MAX_DAMAGED_COPIES = 9;

/// What became of the refused file.
enum class Outcome
{
    /// Its ".bak" reads whole and is played; the refused file is aside (or gone).
    FROM_BACKUP,
    /// Neither reads whole: both are aside (or in place when every damaged name is taken); the
    /// player is to be told.
    REFUSED
};

/// Applies the rule to fileName (a plain name in the save folder) that a read refused;
/// backupWhole tells whether its ".bak" reads whole. One log line, led by owner, says what was
/// done. After a refusal kept names where the refused file went ("" when it was left in place),
/// for the caller to tell the player.
Outcome SetAside(const std::string& fileName, const std::function<bool()>& backupWhole,
                 const char* owner, std::string& kept);

/// Moves fileName and its ".bak" to the names with suffix put before ".bak".
void MoveWithBackup(const std::string& fileName, const std::string& suffix);

}  // namespace DamagedSaves
