#pragma once

#include "Game/SaveGames/DamagedSaves.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Where a game on a save slot starts: what the application is asked to load.
struct GameStart
{
    std::int32_t slot = -1;
    /// Row of Arrays::LevelList and that row's level file.
    std::int32_t levelRow = -1;
    std::string levelFile;
    std::int32_t entryPoint = 0;
    /// The player appears at the level's spawn point rather than at the entry point.
    bool useSpawnPoint = false;
    /// The difficulty played; it also names the level's own save files.
    std::int32_t difficulty = 0;
};

/// The save-slot operations of the main menu road, shared by the menus' natives and
/// commands: find, create and erase slots, assign one to a local player, start the game on
/// player 0's slot and save a player's game. Each opens the slot files it needs and closes
/// them before returning. Main thread only.
namespace SaveSlots
{

/// The level-list row a new hero starts in.
constexpr std::int32_t NEW_GAME_LEVEL_ROW = 41;
/// The longest hero name kept, in bytes (a longer name is cut on a character boundary).
constexpr std::size_t PLAYER_NAME_MAX_BYTES = 63;
/// The row of Arrays::CharacterTable of the base class named name (one of HeroClasses::BASE_ROWS),
/// -1 when name is no base class or the design data is not loaded.
std::int32_t BaseClassRow(std::string_view name);

/// The lowest slot number of which the save folder holds no file.
std::int32_t FindFreeSlot();

/// The suffix after a slot file's name (and before its ".bak") under which an erased or
/// replaced hero is kept: the save folder's one recoverable copy of that slot's last hero,
/// which no game reads.
constexpr const char* RETIRED_SUFFIX = ".old";

/// Creates and saves a new hero named playerName (cut to PLAYER_NAME_MAX_BYTES on a UTF-8
/// boundary) of the base class whose row name is classRowName, at difficulty 0 with new level
/// seeds, starting at NEW_GAME_LEVEL_ROW's spawn point in every difficulty; the current
/// difficulty becomes 0. It goes to slot when that is 0 or more, whose former hero is erased
/// as EraseSlot does, else to the first free slot. The slot is assigned to nobody. The slot,
/// or -1 (logged, nothing erased) for a class that is not a base class.
[[nodiscard]] std::int32_t CreateSlot(std::string_view playerName, std::string_view classRowName,
                                      std::int32_t slot = -1);

/// Runs every queued save job to its end, keeps the slot's hero file and its ".bak" under
/// RETIRED_SUFFIX (replacing the copy of an earlier hero of the slot), then deletes every file
/// of slot. Assignments of the slot stay. False for a negative slot or a slot without a hero
/// (then nothing is kept, and an earlier copy stays).
bool EraseSlot(std::int32_t slot);

/// The suffix after a slot file's name (and before its ".bak") under which a damaged hero is
/// kept aside, numbered from the second copy on ("tr2_000.savegame.damaged2"); no game reads
/// it as a slot.
constexpr const char* DAMAGED_SUFFIX = DamagedSaves::DAMAGED_SUFFIX;
/// The damaged copies one slot keeps at most; a slot with that many keeps its files in place.
constexpr int MAX_DAMAGED_COPIES = DamagedSaves::MAX_DAMAGED_COPIES;

/// True when slot (negative: none) may be played: it has no hero yet, or every section of its
/// file reads whole, or its ".bak" does (the refused file is then kept aside under
/// DAMAGED_SUFFIX, so the hero plays on, and is saved, from the ".bak"). A slot of which
/// neither file reads whole is refused with one log line: its files are kept aside under
/// DAMAGED_SUFFIX and the player is told (SaveNotices); false.
[[nodiscard]] bool CheckSlotToPlay(std::int32_t slot);

/// Works out where player 0's slot starts and records it in the slot: the current difficulty
/// becomes the slot's saved one, or requestedDifficulty when it is 0 or more and not above the
/// slot's highest unlocked difficulty (then saved); the spawn flag of that difficulty is
/// consumed. False (logged, the slot untouched) while a loaded level runs, without a slot for
/// player 0, for a slot without a hero or with no level to start; false for a damaged slot
/// after CheckSlotToPlay has refused it.
[[nodiscard]] bool PrepareStart(std::optional<std::int32_t> requestedDifficulty, GameStart& start);

/// PrepareStart, then the application loads the level (which it ignores while another level
/// is still loading). False when PrepareStart refused.
[[nodiscard]] bool StartGame(std::optional<std::int32_t> requestedDifficulty);

/// Saves the character of player index and unlocks the skill achievements it has earned
/// ("epic_maxskill", "epic_all_skills_unlocked", "epic_spent_all_skill_points"). False for an
/// index outside the players or a player without a character.
bool SaveGame(std::int32_t playerIndex);

}  // namespace SaveSlots

/// Makes slot the settings' current save slot and the save slot of local player localIndex,
/// giving the local players records up to localIndex when the game has none yet. The caller
/// passes a slot of an existing save; an index outside the local players only sets the
/// settings' slot (logged).
void AssignSaveSlotToPlayer(std::int32_t slot, std::int32_t localIndex);
