#include "Core/Device/DeviceLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace
{

constexpr const char* LANGUAGE_CODES[GAME_LANGUAGE_COUNT] = {"en", "fr", "de",      "it",
                                                             "ja", "ko", "zh-Hans", "es"};

void CopyCut(std::string_view text, char* buffer, std::size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
    {
        return;
    }
    const std::size_t length = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int GameLanguageFromCode(const char* code)
{
    if (code == nullptr)
    {
        return -1;
    }
    for (int language = 0; language < GAME_LANGUAGE_COUNT; ++language)
    {
        if (std::strcmp(code, LANGUAGE_CODES[language]) == 0)
        {
            return language;
        }
    }
    return -1;
}

void LanguageCodeFromLocale(const char* locale, char* buffer, std::size_t bufferSize)
{
    std::string_view name = locale != nullptr ? locale : "";
    // "language[_territory][.codeset][@modifier]"
    name = name.substr(0, name.find_first_of(".@"));
    const std::size_t split = name.find_first_of("_-");
    const std::string_view languagePart = name.substr(0, split);
    const std::string_view rest = split == std::string_view::npos ? "" : name.substr(split + 1);

    if (languagePart.empty() || languagePart == "C" || languagePart == "POSIX")
    {
        CopyCut("en", buffer, bufferSize);
        return;
    }
    std::string language;
    for (char c : languagePart)
    {
        language.push_back(Lower(c));
    }
    if (language == "zh")
    {
        const bool traditional = rest == "TW" || rest == "HK" || rest == "MO" || rest == "Hant";
        CopyCut(traditional ? "zh-Hant" : "zh-Hans", buffer, bufferSize);
        return;
    }
    CopyCut(language, buffer, bufferSize);
}

std::string GetUserLocaleName()
{
    // LANGUAGE is a ':'-separated priority list; its first entry is the preferred language.
    const char* languageList = std::getenv("LANGUAGE");
    if (languageList != nullptr && languageList[0] != '\0' && languageList[0] != ':')
    {
        const std::string_view list = languageList;
        return std::string(list.substr(0, list.find(':')));
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
        {
            return value;
        }
    }
    return "";
}

const char* SplashImagePath(std::int32_t language)
{
    return language == LANGUAGE_KOREAN ? "data/3d/textures/splash_final_kor.tga"
                                       : "data/3d/textures/splash_final.tga";
}

const char* PubImagePath(std::int32_t language)
{
    switch (language)
    {
        case 1:
            return "data/3d/textures/velmarch_fr.tga";
        case 2:
            return "data/3d/textures/velmarch_de.tga";
        case 3:
            return "data/3d/textures/velmarch_it.tga";
        case 5:
            return "data/3d/textures/velmarch_ko.tga";
        case 6:
            return "data/3d/textures/velmarch_sc.tga";
        case 7:
            return "data/3d/textures/velmarch_sp.tga";
        default:
            return "data/3d/textures/velmarch.tga";
    }
}
