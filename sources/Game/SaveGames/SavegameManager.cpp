#include "Game/SaveGames/SavegameManager.h"

#include "Core/Application/Application.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Triggers/TriggerZone.h"
#include "Utils/Savegame.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstring>

// Design note. The settings file is read whole by a flat Savegame and parsed here: a u32 record
// count, records of (u32 name length, name, i32 value) and the fourteen tutorial flag bytes. The
// count is bounded by the bytes present (a record takes 8 bytes at least) and a name of 128
// bytes or more ends the reading, so a damaged file costs one log line and its tail. Values are
// kept within their rows' limits when loaded and when set. The file is written through a
// replacement that takes the name once synced, the previous file kept as ".bak"; a load that
// finds no file (a crash between the two renames) reads that copy.

namespace
{

constexpr const char* LANGUAGE = "Language";
constexpr const char* AUTO_ORIENTATION = "AutoOrientation";
/// The fewest bytes of one option record: an empty name's length word and the value.
constexpr std::uint32_t RECORD_MIN_BYTES = 8;
/// The kind of an on/off option, and the kind whose maximum is one below its row's Max.
constexpr std::int32_t KIND_TOGGLE = 0;
constexpr std::int32_t KIND_LIST = 2;
/// The gold "GiveGold" hands out.
constexpr long long GIVEN_GOLD = 2097152;

/// The developer options a release build leaves at their minimum.
constexpr const char* DEBUG_OPTIONS[] = {"GOD",       "GOD_MANA", "OneShotKill",
                                         "AllLevels", "LevelUp",  "GiveGold"};

bool IsDebugOption(const std::string& name)
{
    return std::any_of(std::begin(DEBUG_OPTIONS), std::end(DEBUG_OPTIONS),
                       [&name](const char* debug) { return name == debug; });
}

bool IsGameLanguage(std::int32_t language)
{
    return language >= 0 && language < GAME_LANGUAGE_COUNT;
}

std::int32_t MaxOf(const Structs::GameOption& row)
{
    return row.Type == KIND_LIST ? row.Max - 1 : row.Max;
}

}  // namespace

SavegameManager::SavegameManager(bool debugOptions) : m_debugOptions(debugOptions) {}

SavegameManager::~SavegameManager() = default;

bool SavegameManager::noteRefusedSave(const std::string& fileName)
{
    return m_refusedSaves.insert(fileName).second;
}

// ---- Loading ----

void SavegameManager::_initSettings(bool languageOnly)
{
    m_options.clear();
    if (!languageOnly && Arrays::GameOptionTable::members != nullptr &&
        Arrays::GameOptionTable::m_memberNames != nullptr)
    {
        for (std::uint32_t row = 0; row < Arrays::GameOptionTable::size; ++row)
        {
            const char* name = Arrays::GameOptionTable::m_memberNames[row];
            if (name == nullptr)
            {
                continue;
            }
            _GameOption& option = m_options[name];
            option.data = &Arrays::GameOptionTable::members[row];
            option.value = Allowed(name, option, option.data->Default);
        }
    }
    m_tutorialFlags.fill(1);
}

template <class Take>
void SavegameManager::ReadRecords(IStreamBase* stream, Take take)
{
    std::uint32_t count = 0;
    if (!StreamReader::read(stream, count))
    {
        return;
    }
    const std::uint32_t fit = StreamReader::bytesLeft(stream) / RECORD_MIN_BYTES;
    if (count > fit)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "settings file \"%s\": option count %u larger than its bytes",
                                  FILE_NAME, count);
        count = fit;
    }
    for (std::uint32_t n = 0; n < count; ++n)
    {
        char name[NAME_CAPACITY];
        if (!StreamReader::readString(stream, name, NAME_CAPACITY))
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "settings file \"%s\": option name %u too long or cut",
                                      FILE_NAME, n);
            return;
        }
        std::int32_t value = 0;
        if (!StreamReader::read(stream, value) || !take(name, value))
        {
            return;
        }
    }
}

void SavegameManager::__loadOptions(IStreamBase* stream, void* userData)
{
    auto* self = static_cast<SavegameManager*>(userData);
    ReadRecords(stream,
                [self](const char* name, std::int32_t value)
                {
                    const auto option = self->m_options.find(name);
                    if (option != self->m_options.end())
                    {
                        option->second.value = self->Allowed(option->first, option->second, value);
                    }
                    return true;
                });
}

void SavegameManager::__loadLanguageAndOrientation(IStreamBase* stream, void* userData)
{
    auto* self = static_cast<SavegameManager*>(userData);
    if (stream != nullptr)
    {
        bool language = false;
        bool orientation = false;
        ReadRecords(stream,
                    [&](const char* name, std::int32_t value)
                    {
                        if (std::strcmp(name, LANGUAGE) == 0)
                        {
                            // Kept within the languages as the option's row keeps it later.
                            self->m_language = std::clamp(value, -1, GAME_LANGUAGE_COUNT - 1);
                            language = true;
                        }
                        else if (std::strcmp(name, AUTO_ORIENTATION) == 0)
                        {
                            self->m_autoOrientation = value != 0;
                            orientation = true;
                        }
                        return !(language && orientation);
                    });
    }
    if (self->m_language == -1)
    {
        self->m_language = Singleton<Application>::s_inst.GetDeviceLanguage();
    }
}

void SavegameManager::loadSettings(bool languageOnly)
{
    m_settingsFile.reset();
    _initSettings(languageOnly);
    m_settingsFile = std::make_unique<Savegame>(FILE_NAME, true);
    if (m_settingsFile->m_cache == nullptr)
    {
        // Killed between its two renames, the last save left only its previous version.
        m_settingsFile->m_fileName += FileSystemIPhone::BACKUP_SUFFIX;
        m_settingsFile->_cacheFile(nullptr);
        m_settingsFile->m_fileName = FILE_NAME;
    }
    StreamBuffer* file = m_settingsFile->m_cache.get();
    if (file != nullptr)
    {
        file->seek(0);
    }
    if (languageOnly)
    {
        __loadLanguageAndOrientation(file, this);
        if (m_language == -1)
        {
            m_askLanguage = true;
        }
        return;
    }
    if (file == nullptr)
    {
        return;
    }
    __loadOptions(file, this);
    file->read(m_tutorialFlags.data(), static_cast<std::uint32_t>(m_tutorialFlags.size()));

    std::int32_t language = m_language;
    if (hasOption(LANGUAGE))
    {
        language = getOption(LANGUAGE);
        if (language == -1)
        {
            language = Singleton<Application>::s_inst.GetDeviceLanguage();
        }
    }
    if (language == -1)
    {
        (void)setLanguage(0);
        m_askLanguage = true;
    }
    else
    {
        (void)setLanguage(language);
    }
    m_loaded = true;
}

// ---- Saving ----

void SavegameManager::__saveOptions(IStreamBase* stream, void* userData)
{
    const auto* self = static_cast<const SavegameManager*>(userData);
    (void)StreamReader::write(stream, static_cast<std::uint32_t>(self->m_options.size()));
    for (const auto& [name, option] : self->m_options)
    {
        (void)StreamReader::writeString(stream, name.c_str(),
                                        static_cast<std::uint32_t>(name.size()));
        (void)StreamReader::write(stream, option.value);
    }
}

void SavegameManager::saveSettings()
{
    if (m_settingsFile == nullptr || m_askLanguage)
    {
        return;
    }
    StreamBuffer content;
    __saveOptions(&content, this);
    content.write(m_tutorialFlags.data(), static_cast<std::uint32_t>(m_tutorialFlags.size()));

    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    std::unique_ptr<SaveFileStream> replacement = files->openReplacement(FILE_NAME);
    if (replacement == nullptr)
    {
        return;
    }
    std::vector<std::uint8_t> bytes(content.size());
    content.seek(0);
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    if (content.read(bytes.data(), size) != size || replacement->write(bytes.data(), size) != size)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "settings file \"%s\" cannot be written",
                                  FILE_NAME);
        files->discardReplacement(replacement, FILE_NAME);
        return;
    }
    (void)files->commitReplacement(replacement, FILE_NAME, true);
}

// ---- Options ----

std::int32_t SavegameManager::Allowed(const std::string& name, const _GameOption& option,
                                      std::int32_t value) const
{
    if (option.data == nullptr)
    {
        return value;
    }
    const std::int32_t low = option.data->Min;
    if (!m_debugOptions && IsDebugOption(name))
    {
        return low;
    }
    return std::clamp(value, low, std::max(low, MaxOf(*option.data)));
}

bool SavegameManager::hasOption(const char* name) const
{
    return name != nullptr && m_options.count(name) != 0;
}

std::int32_t SavegameManager::getOption(const char* name) const
{
    if (name == nullptr)
    {
        return -1;
    }
    const auto option = m_options.find(name);
    return option != m_options.end() ? option->second.value : -1;
}

void SavegameManager::setOption(const char* name, std::int32_t value)
{
    if (name == nullptr)
    {
        return;
    }
    const auto option = m_options.find(name);
    if (option != m_options.end())
    {
        option->second.value = Allowed(option->first, option->second, value);
    }
}

void SavegameManager::toggleOption(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    const auto found = m_options.find(name);
    if (found == m_options.end() || found->second.data == nullptr ||
        found->second.data->Type != KIND_TOGGLE || (!m_debugOptions && IsDebugOption(found->first)))
    {
        return;
    }
    _GameOption& option = found->second;
    option.value = option.value == option.data->Min ? option.data->Max : option.data->Min;
    const bool levelUp = found->first == "LevelUp";
    if (!levelUp && found->first != "GiveGold")
    {
        return;
    }
    Character* player = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    if (player == nullptr)
    {
        return;
    }
    if (levelUp)
    {
        player->LevelUp(0);
    }
    else
    {
        (void)player->AddGold(GIVEN_GOLD);
    }
}

bool SavegameManager::isOptionToggled(const char* name) const
{
    const auto option = name != nullptr ? m_options.find(name) : m_options.end();
    return option != m_options.end() && option->second.data != nullptr &&
           option->second.data->Type == KIND_TOGGLE &&
           option->second.value == option->second.data->Max;
}

std::int32_t SavegameManager::getOptionString(const char* name) const
{
    const auto option = name != nullptr ? m_options.find(name) : m_options.end();
    if (option == m_options.end() || option->second.data == nullptr)
    {
        return -1;
    }
    return option->second.value + option->second.data->ValueStr;
}

std::int32_t SavegameManager::getOptionMax(const char* name) const
{
    const auto option = name != nullptr ? m_options.find(name) : m_options.end();
    return option != m_options.end() && option->second.data != nullptr ? MaxOf(*option->second.data)
                                                                       : -1;
}

// ---- Language ----

bool SavegameManager::setLanguage(std::int32_t language)
{
    if (!IsGameLanguage(language))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "settings: language %d refused",
                                  static_cast<int>(language));
        return false;
    }
    setOption(LANGUAGE, language);
    // A language is known now: nothing is left to ask, and the file may be written.
    m_askLanguage = false;
    Application& app = Singleton<Application>::s_inst;
    // The pack first: the names rebuilt below are looked up in the current pack.
    if (app.m_stringManager != nullptr)
    {
        (void)app.m_stringManager->switchPack(static_cast<std::uint32_t>(language), true);
    }
    if (const ObjectManager* objects = app.m_objectManager)
    {
        for (Character* character : objects->GetCharacters())
        {
            if (character != nullptr && (character->IsPlayer() || character->IsMerchant()))
            {
                character->UpdateInventoryLocalization();
            }
        }
        for (const auto& [id, entry] : objects->GetObjects())
        {
            ObjectBase* object = entry.object;
            if (object == nullptr)
            {
                continue;
            }
            if (object->GetType() == ObjectBase::GO_ITEM)
            {
                static_cast<ItemObject*>(object)->UpdateLocalization();
            }
            else if (object->GetType() == ObjectBase::GO_TRIGGER_ZONE_EXIT_LEVEL)
            {
                static_cast<TriggerZoneExitLevel*>(object)->ResetPrompt();
            }
        }
    }
    return true;
}

std::int32_t SavegameManager::getLanguage() const
{
    std::int32_t language = m_language;
    if (hasOption(LANGUAGE))
    {
        language = getOption(LANGUAGE);
        if (language == -1)
        {
            language = Singleton<Application>::s_inst.GetDeviceLanguage();
        }
    }
    return IsGameLanguage(language) ? language : 0;
}
