// The level's construction from its level-list row, its settings, and the reading of
// level-format files, which hands one object element to the object manager per call so that a
// caller can spread a large file over several calls.
#include "Game/Level/Level.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/FileSystemBase.h"
#include "Data/Collada/BatchNodeCompiler.h"
#include "Data/PyData/PyDataResource.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/tinyxml/TinyXmlAdditions.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/GameEvent.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/Assert.h"
#include "Utils/IStreamBase.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{

/// Loading steps after which a checkpoint may be written.
constexpr int CHECKPOINT_MIN_LOAD_STEP = 33;
/// Where the level's Lua files are, and the files every level runs.
constexpr const char* LEVEL_SCRIPT_FOLDER = "data/scripts/";
constexpr const char* LEVEL_LUA_FILES[] = {"level/combat_formulas", "level/death_scripts"};
/// The prefixes a level-format file is searched under, in this order.
constexpr const char* LEVEL_FOLDERS[] = {"", "data/", "data/scene/", "data/3d/modules/"};
/// The deepest element nesting a level-format file may have (objects sit at depth 2, the
/// elements they read at 3 and 4).
constexpr std::size_t MAX_ELEMENT_DEPTH = 64;
/// The parser compares each attribute with those before it in its element, and a level file is
/// parsed within one frame: the attributes of an element and the file's size are bounded far
/// past what any object or level needs.
constexpr std::size_t MAX_ATTRIBUTES_PER_ELEMENT = 256;
constexpr std::size_t MAX_LEVEL_FILE_BYTES = 4u << 20;
/// The uncompiled level configuration beside the level files (lower-cased): no level itself.
constexpr std::string_view LEVEL_CONFIG_FILE = "levelconfig.xml";
/// Folder names of platform and development variants; the first found is taken out of a path.
constexpr std::string_view FOLDER_MARKERS[] = {"old/", "debug/", "ps3/", "iphone/"};

}  // namespace

Level::Level() : m_fileOpener(&OpenPyDataResource) {}

Level::Level(const char* name, int entryPoint, unsigned long slot, unsigned int seed,
             unsigned int syncedSeed, bool loadLevelSave, bool restoreCharacterPositions,
             int previousHub, int difficulty)
    : m_seed(seed),
      m_syncedSeed(syncedSeed),
      m_entryPoint(entryPoint),
      m_slot(slot),
      m_loadLevelSave(loadLevelSave),
      m_restoreCharacterPositions(restoreCharacterPositions),
      m_difficulty(difficulty),
      m_name(name != nullptr ? name : ""),
      m_fileOpener(&OpenPyDataResource)
{
    m_levelScript = std::make_unique<LuaScript>(false);
    m_levelScript->SetFolder(LEVEL_SCRIPT_FOLDER);
    // A file that does not run is logged by the Lua file manager; the level goes on without it.
    for (const char* file : LEVEL_LUA_FILES)
    {
        (void)m_levelScript->Load(file);
    }
    m_levelIndex = FindLevelRow(m_name);
    const Structs::LevelDeclaration* row = Arrays::RowAt<Arrays::LevelList>(m_levelIndex);
    // A level outside the level list has no level savegame: no level save or checkpoint.
    m_hasLevelSave = row != nullptr;
    if (row == nullptr)
    {
        return;
    }
    m_isRandom = row->IsRandom;
    m_hub = row->Hub;
    if (previousHub != -1)
    {
        m_forceCheckpointSave = true;
        m_hubChanged = (previousHub == 0 && m_hub == 0) || (previousHub != m_hub && m_hub != 0);
    }
    m_levelSavegame = std::make_unique<LevelSavegame>(static_cast<std::uint32_t>(m_slot), m_hub,
                                                      m_levelIndex, m_difficulty);
}

std::int32_t Level::FindLevelRow(const std::string& name)
{
    for (std::uint32_t row = 0; row < Arrays::LevelList::size; ++row)
    {
        const Structs::LevelDeclaration* level =
            Arrays::RowAt<Arrays::LevelList>(static_cast<std::int32_t>(row));
        if (level == nullptr || level->LevelFile == nullptr || level->LevelFile[0] == '\0')
        {
            continue;
        }
        std::string file = level->LevelFile;
        std::transform(file.begin(), file.end(), file.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.find(file) != std::string::npos)
        {
            return static_cast<std::int32_t>(row);
        }
    }
    return -1;
}

void Level::SetLevelConfig(LevelConfig* config)
{
    m_levelConfig = config;
    if (config == nullptr)
    {
        ReportAssertFailure("m_levelConfig != 0", __FILE__, __LINE__);
        return;
    }
    m_musicId = Arrays::GetMemberIDByString<Arrays::Sounds>(config->m_music.c_str());
    if (!config->m_ambiantMusic.empty())
    {
        m_ambientSoundId =
            Arrays::GetMemberIDByString<Arrays::Sounds>(config->m_ambiantMusic.c_str());
    }
    if (!config->m_safezoneMusic.empty())
    {
        m_safeZoneMusicId =
            Arrays::GetMemberIDByString<Arrays::Sounds>(config->m_safezoneMusic.c_str());
    }
}

void Level::SetGameType(std::uint32_t gt)
{
    if (gt >= Constants::GameTypes::COUNT)
    {
        ReportAssertFailure("gt < Constants::GameTypes::COUNT", __FILE__, __LINE__);
        return;
    }
    m_gameType = gt;
}

const char* Level::GetMPGameScript() const
{
    return m_levelConfig != nullptr ? m_levelConfig->m_mpScript.c_str() : "";
}

std::string Level::BackupLevelName(std::string name)
{
    // Only the file's own name changes; its folders stay as they are.
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (start >= name.size())
    {
        return name;
    }
    name[start] = 'x';
    const std::size_t dot = name.find('.', start);
    if (dot != std::string::npos)
    {
        name = name.substr(0, dot) + "_BACKUP.mlx";
    }
    return name;
}

std::string Level::RemoveFolderMarker(const std::string& path)
{
    for (const std::string_view marker : FOLDER_MARKERS)
    {
        // Only a whole folder name: "gold/" holds no marker.
        for (std::size_t at = path.find(marker); at != std::string::npos;
             at = path.find(marker, at + 1))
        {
            if (at == 0 || path[at - 1] == '/')
            {
                return path.substr(0, at) + path.substr(at + marker.size());
            }
        }
    }
    return path;
}

int Level::LoadFile(const char* path, const char* root)
{
    if (path == nullptr || root == nullptr)
    {
        return LOAD_FILE_FAILED;
    }
    if (!m_loadingDocument || m_loadingPath != path || m_loadingRoot != root)
    {
        if (!OpenLevelFile(path, root))
        {
            ++m_fileFailures;
            return LOAD_FILE_FAILED;
        }
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    while (m_nextElement != nullptr || m_container != nullptr)
    {
        if (m_nextElement == nullptr)
        {
            // The next top-level element named like the container, if any.
            m_container = NextContainer(m_container->NextSiblingElement(), root);
            m_nextElement = m_container != nullptr ? m_container->FirstChildElement() : nullptr;
            continue;
        }
        const TiXmlElement* element = m_nextElement;
        m_nextElement = element->NextSiblingElement();
        if (LoadElement(*element, manager) &&
            (m_nextElement != nullptr || NextContainer(m_container->NextSiblingElement(), root)))
        {
            return LOAD_FILE_PENDING;
        }
    }
    m_loadingDocument.reset();
    m_loadingPath.clear();
    return LOAD_FILE_DONE;
}

bool Level::HasObjects(const TiXmlDocument& document, const char* path, const char* root)
{
    bool objects = false;
    for (const TiXmlElement* top = document.FirstChildElement(); top != nullptr;
         top = top->NextSiblingElement())
    {
        if (std::strcmp(top->Value(), root) == 0)
        {
            objects = objects || top->FirstChildElement() != nullptr;
            continue;
        }
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level: %s line %d: top-level element %s is not a %s element "
                                  "and is passed over",
                                  path, top->Row(), top->Value(), root);
    }
    return objects;
}

const TiXmlElement* Level::NextContainer(const TiXmlElement* top, const char* root)
{
    while (top != nullptr && std::strcmp(top->Value(), root) != 0)
    {
        top = top->NextSiblingElement();
    }
    return top;
}

std::unique_ptr<IStreamBase> Level::FindLevelFile(const char* path) const
{
    return FindLevelFile(path, m_fileOpener);
}

std::unique_ptr<IStreamBase> Level::FindLevelFile(const char* path, FileOpener opener)
{
    if (opener == nullptr)
    {
        return nullptr;
    }
    for (const std::string& candidate : LevelFileCandidates(path))
    {
        if (std::unique_ptr<IStreamBase> file = opener(candidate.c_str()))
        {
            return file;
        }
    }
    return nullptr;
}

std::vector<std::string> Level::LevelFileCandidates(const char* path)
{
    std::vector<std::string> candidates;
    if (path == nullptr)
    {
        return candidates;
    }
    const Application& app = Singleton<Application>::s_inst;
    for (const char* prefix : LEVEL_FOLDERS)
    {
        // Each path is tried once, so that a refused one is logged once.
        const std::string full = std::string(prefix) + path;
        const std::string unmarked = RemoveFolderMarker(full);
        if (unmarked != full && app.IsUsingUncompiledData(full.c_str()))
        {
            candidates.push_back(full);
        }
        candidates.push_back(unmarked);
    }
    return candidates;
}

bool Level::IsLevelFileName(std::string_view name)
{
    std::string lower(name.substr(name.find_last_of('/') + 1));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto endsWith = [&lower](std::string_view ending)
    {
        return lower.size() > ending.size() &&
               std::string_view(lower).substr(lower.size() - ending.size()) == ending;
    };
    return (endsWith(".mlx") || endsWith(".xml")) && lower != LEVEL_CONFIG_FILE;
}

bool Level::LevelFileExists(const std::string& path)
{
    // A path of the bundle only: nothing is opened for one that would lead elsewhere.
    const bool outside = path.empty() || path.front() == '/' || path.front() == '#' ||
                         ("/" + path + "/").find("/../") != std::string::npos;
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    const auto* files =
        dynamic_cast<const FileSystemBase*>(device != nullptr ? device->getFileSystem() : nullptr);
    if (outside || files == nullptr || !IsLevelFileName(path))
    {
        return false;
    }
    const std::vector<std::string> candidates = LevelFileCandidates(path.c_str());
    return std::any_of(candidates.begin(), candidates.end(),
                       [files](const std::string& candidate)
                       { return files->canOpenFile(candidate.c_str()); });
}

bool Level::OpenLevelFile(const char* path, const char* root)
{
    m_loadingPath = path;
    m_loadingRoot = root;
    m_loadingDocument.reset();
    m_container = nullptr;
    m_nextElement = nullptr;
    const std::unique_ptr<IStreamBase> file =
        m_loadData != nullptr ? std::move(m_loadData) : FindLevelFile(path);
    if (file == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Level: level file %s not found", path);
        return false;
    }
    if (file->size() > MAX_LEVEL_FILE_BYTES)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is refused: file size %u bytes is past %zu", path,
                                  file->size(), MAX_LEVEL_FILE_BYTES);
        return false;
    }
    std::string text(file->size(), '\0');
    if (file->read(text.data(), file->size()) != file->size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "Level: cannot read level file %s", path);
        return false;
    }
    // The parser recurses once per nesting level: a file nested past any level file's needs is
    // refused before it could exhaust the stack.
    const XmlShape shape = MeasureXml(text.data(), text.size());
    if (shape.deepest > MAX_ELEMENT_DEPTH)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is refused: elements nested deeper than %zu", path,
                                  MAX_ELEMENT_DEPTH);
        return false;
    }
    if (shape.mostAttributes > MAX_ATTRIBUTES_PER_ELEMENT)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is refused: an element has more than %zu attributes",
                                  path, MAX_ATTRIBUTES_PER_ELEMENT);
        return false;
    }
    auto document = std::make_unique<TiXmlDocument>(path);
    if (!LoadFromBuffer(*document, text.data(), text.size(), TIXML_ENCODING_UNKNOWN))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is refused: XML error at line %d: %s", path,
                                  document->ErrorRow(), document->ErrorDesc());
        return false;
    }
    m_container = NextContainer(document->FirstChildElement(), root);
    if (m_container == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s is not a level file with the element %s", path, root);
        return false;
    }
    if (!HasObjects(*document, path, root))
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_ERROR, "Level: %s is refused: its %s elements hold no objects", path, root);
        m_container = nullptr;
        return false;
    }
    m_nextElement = m_container->FirstChildElement();
    m_loadingDocument = std::move(document);
    return true;
}

bool Level::LoadElement(const TiXmlElement& element, ObjectManager* manager)
{
    const char* gameType = element.Attribute("gametype");
    if (gameType != nullptr && std::strcmp(gameType, "Player") == 0)
    {
        return false;
    }
    const char* name = element.Attribute("name");
    const char* shownName = name != nullptr ? name : "(no name)";
    // A module placed by a module's file would be loaded by no one (the module pass is under
    // way), and a file placing itself would never end: it is refused.
    if (m_objectModuleId != -1 && gameType != nullptr &&
        (std::strcmp(gameType, "Module") == 0 || std::strcmp(gameType, "Block") == 0))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "Level: %s line %d: module %s inside a module file is not "
                                  "loaded",
                                  m_loadingPath.c_str(), element.Row(), shownName);
        return false;
    }
    if (manager == nullptr)
    {
        return false;
    }
    const char* reason = nullptr;
    switch (manager->LoadFromXML(&element, nullptr, m_placementOffset, m_objectModuleId))
    {
        case ObjectManager::XmlLoad::LOADED:
        case ObjectManager::XmlLoad::FILTERED:
            return true;
        case ObjectManager::XmlLoad::NO_GAMETYPE:
            reason = "no \"gametype\"";
            break;
        case ObjectManager::XmlLoad::NO_NAME:
            reason = "no \"name\"";
            break;
        case ObjectManager::XmlLoad::UNKNOWN_TYPE:
            reason = "an unknown \"gametype\"";
            break;
    }
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "Level: %s line %d: object %s is skipped: it has %s (%s)",
                              m_loadingPath.c_str(), element.Row(), shownName, reason,
                              gameType != nullptr ? gameType : "");
    return true;
}

void Level::CheckpointSave(const Point3D<float>& position, bool asRespawn)
{
    Character* local = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    if (!m_hasLevelSave || m_loadStep <= CHECKPOINT_MIN_LOAD_STEP || local == nullptr ||
        local->IsDead())
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_INFORMATION, "Level: %s: no checkpoint saved (%s)", m_name.c_str(),
            !m_hasLevelSave                          ? "the level has no save"
            : m_loadStep <= CHECKPOINT_MIN_LOAD_STEP ? "the level is not loaded yet"
                                                     : "no living local character");
        return;
    }
    local->m_checkpointPosition = position;
    local->m_revivePosition = asRespawn ? position : local->GetPosition();
    local->SG_SaveCheckpoint();
    if (m_levelSavegame != nullptr)
    {
        m_levelSavegame->SaveCheckPoint(static_cast<std::uint32_t>(m_slot), m_hub, m_levelIndex);
    }
    ++m_checkpointSaves;
}
