#include "Game/SaveGames/SavegameManager.h"

#include "Core/Device/Device.h"
#include "Core/Device/DeviceLanguage.h"
#include "Data/PyData/PyDataTables.h"

namespace
{

std::int32_t DeviceGameLanguage()
{
    char code[16] = {};
    GetDeviceLanguage(code);
    return GameLanguageFromCode(code);
}

}  // namespace

void SavegameManager::loadSettings(bool languageOnly)
{
    if (!languageOnly)
    {
        // Every option starts at its design default. There is no settings file yet: a full load
        // finds none and changes neither flag.
        for (std::uint32_t row = 0; row < Arrays::GameOptionTable::size; ++row)
        {
            const char* name = Arrays::GameOptionTable::m_memberNames != nullptr
                                   ? Arrays::GameOptionTable::m_memberNames[row]
                                   : nullptr;
            if (name != nullptr)
            {
                m_options[name] = Arrays::GameOptionTable::members[row].Default;
            }
        }
        return;
    }
    if (m_language < 0)
    {
        m_language = DeviceGameLanguage();
    }
    m_noLanguage = m_language < 0;
}

std::int32_t SavegameManager::getLanguage() const
{
    std::int32_t language = m_language;
    const auto option = m_options.find("Language");
    if (option != m_options.end())
    {
        language = option->second >= 0 ? option->second : DeviceGameLanguage();
    }
    return language >= 0 && language < GAME_LANGUAGE_COUNT ? language : 0;
}

bool SavegameManager::hasOption(const char* name) const
{
    return name != nullptr && m_options.count(name) != 0;
}

std::int32_t SavegameManager::getOption(const char* name) const
{
    if (name == nullptr)
    {
        return 0;
    }
    const auto option = m_options.find(name);
    return option != m_options.end() ? option->second : 0;
}

void SavegameManager::setOption(const char* name, std::int32_t value)
{
    if (name != nullptr)
    {
        m_options[name] = value;
    }
}

bool SavegameManager::setLanguage(std::int32_t language)
{
    if (language < 0 || language >= GAME_LANGUAGE_COUNT)
    {
        return false;
    }
    m_language = language;
    m_options["Language"] = language;
    return true;
}
