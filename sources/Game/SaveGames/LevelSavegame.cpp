#include "Game/SaveGames/LevelSavegame.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/PlayerCharacterName.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"
#include "Utils/Savegame.h"
#include "Utils/Singleton.h"
#include "Utils/StreamReader.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{

constexpr const char* PREFIX = "tr2_";
constexpr std::string_view LEVEL_SAVE_ENDING = "_level.savegame";

std::uint32_t NotNegative(std::int32_t value)
{
    return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

void WriteText(IStreamBase* s, const std::string& text)
{
    StreamReader::writeString(s, text.c_str(), static_cast<std::uint32_t>(text.size()) + 1);
}

/// A text as the save sections write it; false, empty, when it is cut or has no length.
bool ReadText(IStreamBase* s, std::string& text)
{
    text.clear();
    std::uint32_t length = 0;
    if (!StreamReader::readCount(s, length, 1) || length < 1)
    {
        ReportAssertFailure("len > 0", __FILE__, __LINE__);
        return false;
    }
    text.resize(length);
    const bool whole = StreamReader::readStringEx(s, text.data(), length);
    text.resize(whole ? length - 1 : 0);
    return whole;
}

/// Whether the object's state goes into the level save: in an online game the other devices'
/// player characters never do.
bool IsSaved(const ObjectBase& object, const PlayerManager* players)
{
    if (!object.IsSavedInLevel())
    {
        return false;
    }
    if (!PlayerSavegame::IsOnlineGame() || !object.IsCharacter() || !object.IsPlayer())
    {
        return true;
    }
    return players != nullptr && !object.IsMarkedForDeletion() &&
           players->IsLocalPlayer(static_cast<const Character*>(&object));
}

}  // namespace

LevelSavegame::LevelSavegame(std::uint32_t slot, std::int32_t levelNumber, std::int32_t levelRow,
                             std::int32_t difficulty, bool checkpoint)
    : m_difficulty(difficulty), m_levelRow(levelRow)
{
    const std::string name = checkpoint ? CheckpointFileName(slot, difficulty, false)
                                        : LevelFileName(slot, difficulty, levelNumber, levelRow);
    m_savegame = std::make_unique<Savegame>(name.c_str(), false);
    m_savegame->initSectionInfo("INFO", __LoadInfo, __SaveInfo, this);
    m_savegame->initSectionInfo("OBJS", __LoadObjects, __SaveObjects, this);
}

LevelSavegame::~LevelSavegame() = default;

std::string LevelSavegame::LevelFileName(std::uint32_t slot, std::int32_t difficulty,
                                         std::int32_t levelNumber, std::int32_t levelRow)
{
    char name[80];
    std::snprintf(name, sizeof name, "%s%03u_%01u_%03u_%03u%s", PREFIX, slot,
                  NotNegative(difficulty), NotNegative(levelNumber), NotNegative(levelRow),
                  LEVEL_SAVE_ENDING.data());
    return name;
}

std::string LevelSavegame::CheckpointFileName(std::uint32_t slot, std::int32_t difficulty,
                                              bool multi)
{
    char name[80];
    std::snprintf(name, sizeof name, "%s%03u_%01u%s%s", PREFIX, slot, NotNegative(difficulty),
                  multi ? "_multi" : "_single", "_level.checkpoint");
    return name;
}

void LevelSavegame::Recache(const std::string& fileName)
{
    m_savegame->m_fileName = fileName;
    m_savegame->_cacheFile(nullptr);
}

void LevelSavegame::Load()
{
    if (SettleDamage())
    {
        LoadSections();
    }
}

void LevelSavegame::LoadSections()
{
    m_savegame->load("INFO", __LoadInfo, __SaveInfo, this);
    m_savegame->load("OBJS", __LoadObjects, __SaveObjects, this);
}

void LevelSavegame::Save()
{
    if (m_blocked || PlayerSavegame::IsGuestMode())
    {
        return;
    }
    m_savegame->saveAll();
}

void LevelSavegame::SaveCheckPoint(std::uint32_t slot, std::int32_t levelNumber,
                                   std::int32_t levelRow)
{
    m_savegame->m_fileName = CheckpointFileName(slot, m_difficulty, PlayerSavegame::IsGuestMode());
    m_savegame->saveAll();
    m_savegame->m_fileName = LevelFileName(slot, m_difficulty, levelNumber, levelRow);
}

void LevelSavegame::LoadCheckPoint(std::uint32_t slot, std::int32_t levelNumber,
                                   std::int32_t levelRow)
{
    Recache(CheckpointFileName(slot, m_difficulty, PlayerSavegame::IsGuestMode()));
    LoadSections();
    m_savegame->m_fileName = LevelFileName(slot, m_difficulty, levelNumber, levelRow);
}

bool LevelSavegame::ValidateCheckpoint(std::uint32_t slot, std::int32_t levelNumber,
                                       std::int32_t levelRow)
{
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    std::string name = CheckpointFileName(slot, m_difficulty, PlayerSavegame::IsGuestMode());
    if (!files->doesSavefileExists(name.c_str()))
    {
        name += FileSystemIPhone::BACKUP_SUFFIX;
        if (!files->doesSavefileExists(name.c_str()))
        {
            return false;
        }
    }
    Recache(name);
    m_loadedLevelRow = -1;
    m_savegame->load("INFO", __LoadInfo, __SaveInfo, this);
    const bool valid = m_loadedLevelRow == levelRow;
    Recache(LevelFileName(slot, m_difficulty, levelNumber, levelRow));
    return valid;
}

bool LevelSavegame::Delete(std::uint32_t slot, std::int32_t levelNumber, std::int32_t levelRow,
                           std::int32_t difficulty, bool checkpoint, bool multi)
{
    const std::string name = checkpoint ? CheckpointFileName(slot, difficulty, multi)
                                        : LevelFileName(slot, difficulty, levelNumber, levelRow);
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    const bool file = files->deleteSavefile(name.c_str());
    const bool backup = files->deleteSavefile((name + FileSystemIPhone::BACKUP_SUFFIX).c_str());
    return file || backup;
}

bool LevelSavegame::DeleteAllLevelSave(std::uint32_t slot)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%s%03u_", PREFIX, slot);
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    std::vector<std::string> names;
    files->getFilesMatching(prefix, names);
    for (const std::string& name : names)
    {
        const std::string_view view = name;
        if (view.substr(0, std::strlen(prefix)) == prefix &&
            view.size() >= LEVEL_SAVE_ENDING.size() &&
            view.substr(view.size() - LEVEL_SAVE_ENDING.size()) == LEVEL_SAVE_ENDING)
        {
            static_cast<void>(files->deleteSavefile(name.c_str()));
        }
    }
    return true;
}

// ---- Sections ----

void LevelSavegame::__SaveInfo(IStreamBase* stream, void* userData)
{
    StreamReader::write(stream, static_cast<const LevelSavegame*>(userData)->m_levelRow);
}

void LevelSavegame::__LoadInfo(IStreamBase* stream, void* userData)
{
    static_cast<void>(
        StreamReader::read(stream, static_cast<LevelSavegame*>(userData)->m_loadedLevelRow));
}

void LevelSavegame::__SaveObjects(IStreamBase* stream, void* userData)
{
    (void)userData;
    const Application& app = Singleton<Application>::s_inst;
    const std::uint32_t countAt = stream->tellWrite();
    std::uint32_t count = 0;
    StreamReader::write(stream, count);
    if (app.m_objectManager == nullptr)
    {
        return;
    }
    for (const auto& [id, entry] : app.m_objectManager->GetObjects())
    {
        ObjectBase* object = entry.object;
        if (object == nullptr || !IsSaved(*object, app.m_playerManager))
        {
            continue;
        }
        ++count;
        WriteText(stream, object->GetGameType());
        WriteText(stream, object->IsCharacter() && object->IsPlayer() ? PlayerCharacterName(0)
                                                                      : object->GetName());
        StreamReader::write(stream, static_cast<std::int32_t>(object->GetModuleIndex()));
        const std::uint32_t lengthAt = stream->tellWrite();
        StreamReader::write(stream, std::uint32_t{0});
        const std::uint32_t start = stream->tellWrite();
        object->Serialize(stream);
        const std::uint32_t end = stream->tellWrite();
        stream->seekWrite(lengthAt);
        StreamReader::write(stream, end - start);
        stream->seekWrite(end);
    }
    const std::uint32_t end = stream->tellWrite();
    stream->seekWrite(countAt);
    StreamReader::write(stream, count);
    stream->seekWrite(end);
}

void LevelSavegame::__LoadObjects(IStreamBase* stream, void* userData)
{
    (void)userData;
    Application& app = Singleton<Application>::s_inst;
    std::uint32_t count = 0;
    // A record is at least two texts, the room and the length.
    if (!StreamReader::readCount(stream, count, 18))
    {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string gameType;
        std::string name;
        std::int32_t room = -1;
        std::uint32_t length = 0;
        if (!ReadText(stream, gameType) || !ReadText(stream, name) ||
            !StreamReader::read(stream, room) || !StreamReader::readCount(stream, length, 1))
        {
            return;
        }
        const std::uint32_t start = stream->tell();
        ObjectBase* object = nullptr;
        if (name == PlayerCharacterName(0))
        {
            object = LocalPlayerCharacter(app.m_playerManager, true);
        }
        else if (!name.empty() && app.m_objectManager != nullptr)
        {
            object = app.m_objectManager->GetObjectByName(name.c_str(), room, false).GetObject();
        }
        if (object != nullptr)
        {
            // The object reads from a stream of exactly its record: it can neither run into the
            // next record nor leave the stream elsewhere.
            StreamBuffer state;
            std::vector<std::uint8_t> bytes(length);
            if (length != 0 && stream->read(bytes.data(), length) == length)
            {
                state.write(bytes.data(), length);
            }
            state.seek(0);
            object->Deserialize(&state);
        }
        stream->seek(start + length);
    }
}
