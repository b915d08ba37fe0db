#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IStreamBase;
class Savegame;

/// The state of the objects of one level for one slot and difficulty, in the sectioned file
/// "tr2_SSS_D_NNN_RRR_level.savegame" (sections "INFO": the level row, "OBJS": one record per
/// saved object), and the one level checkpoint of the slot and difficulty,
/// "tr2_SSS_D_single_level.checkpoint" or "_multi". Owned by the level. Main thread only.
class LevelSavegame
{
public:
    /// Names the file of slot, level number, level row and difficulty (the checkpoint's with
    /// checkpoint) and reads it, or its ".bak", into the container at once.
    LevelSavegame(std::uint32_t slot, std::int32_t levelNumber, std::int32_t levelRow,
                  std::int32_t difficulty, bool checkpoint = false);
    virtual ~LevelSavegame();
    LevelSavegame(const LevelSavegame&) = delete;
    LevelSavegame& operator=(const LevelSavegame&) = delete;

    /// Reads "INFO" and then "OBJS" into the level's objects. A level save that does not read
    /// whole (see ReadsWhole) is refused in one log line naming the file and the field, and is
    /// settled by the damaged saves' rule (DamagedSaves): its whole ".bak" is read and kept, else
    /// the objects stay as the level file made them and the player is to be told (TellRefusal).
    void Load();
    /// Whether the cache of save holds a whole level save of this level: "INFO" of four bytes
    /// giving this level's row, and "OBJS" whose count, texts, rooms (-1 for none, or a room)
    /// and lengths its bytes hold, record for record to its last byte. False with the field at
    /// fault in fault.
    [[nodiscard]] bool ReadsWhole(const Savegame& save, std::string& fault) const;
    /// Tells the player of a level save that Load refused with no whole ".bak" (SaveNotices),
    /// once; nothing otherwise. The level calls it once it runs, with its HUD up.
    void TellRefusal();
    /// Writes both sections; nothing while blocked or in an online game's guest mode.
    void Save();
    /// Writes, reads and checks the level checkpoint of slot and this save's difficulty.
    void SaveCheckPoint(std::uint32_t slot, std::int32_t levelNumber, std::int32_t levelRow);
    void LoadCheckPoint(std::uint32_t slot, std::int32_t levelNumber, std::int32_t levelRow);
    /// Whether the checkpoint (or its ".bak") exists and belongs to levelRow.
    [[nodiscard]] bool ValidateCheckpoint(std::uint32_t slot, std::int32_t levelNumber,
                                          std::int32_t levelRow);

    /// Deletes the level save (or with checkpoint the level checkpoint of the mode multi) and
    /// its ".bak"; true when either went.
    static bool Delete(std::uint32_t slot, std::int32_t levelNumber, std::int32_t levelRow,
                       std::int32_t difficulty, bool checkpoint, bool multi);
    /// Deletes every "_level.savegame" file of slot. Always true.
    static bool DeleteAllLevelSave(std::uint32_t slot);
    static std::string LevelFileName(std::uint32_t slot, std::int32_t difficulty,
                                     std::int32_t levelNumber, std::int32_t levelRow);
    static std::string CheckpointFileName(std::uint32_t slot, std::int32_t difficulty, bool multi);

    /// Section functions; userData is the LevelSavegame.
    static void __SaveInfo(IStreamBase* stream, void* userData);
    static void __LoadInfo(IStreamBase* stream, void* userData);
    static void __SaveObjects(IStreamBase* stream, void* userData);
    static void __LoadObjects(IStreamBase* stream, void* userData);

    std::unique_ptr<Savegame> m_savegame;
    std::int32_t m_difficulty;
    std::int32_t m_levelRow;
    /// The row "INFO" held at the last load; -1 until read.
    std::int32_t m_loadedLevelRow = -1;
    bool m_blocked = false;
    /// What the player is to be told of a level save Load refused; "" when nothing.
    std::string m_notice;

private:
    /// Points the container at fileName and reads that file (or its ".bak").
    void Recache(const std::string& fileName);
    /// Loads both sections from the cache.
    void LoadSections();
    /// Applies the damaged saves' rule when the level save on disk does not read whole; false
    /// when nothing of it may be read.
    bool SettleDamage();
};
