#include "Core/Device/DeviceLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

TEST(DeviceLanguageTest, EightGameLanguages)
{
    const char* codes[] = {"en", "fr", "de", "it", "ja", "ko", "zh-Hans", "es"};
    for (int language = 0; language < GAME_LANGUAGE_COUNT; ++language)
    {
        EXPECT_EQ(GameLanguageFromCode(codes[language]), language);
    }
    for (const char* other : {"pt", "zh-Hant", "EN", "en-GB", "", "e"})
    {
        EXPECT_EQ(GameLanguageFromCode(other), -1) << other;
    }
    EXPECT_EQ(GameLanguageFromCode(nullptr), -1);
}

TEST(DeviceLanguageTest, LocaleNamesBecomeLanguageCodes)
{
    struct Case
    {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {{"fr_FR.UTF-8", "fr"},
                          {"de_DE@euro", "de"},
                          {"ja_JP.eucJP", "ja"},
                          {"zh_CN.UTF-8", "zh-Hans"},
                          {"zh_TW", "zh-Hant"},
                          {"zh", "zh-Hans"},
                          {"pt_BR", "pt"},
                          {"C", "en"},
                          {"POSIX", "en"},
                          {"C.UTF-8", "en"},
                          {"", "en"},
                          {nullptr, "en"},
                          {"ES_es", "es"},
                          {"ko", "ko"}};
    for (const Case& c : cases)
    {
        char code[16];
        LanguageCodeFromLocale(c.locale, code, sizeof code);
        EXPECT_STREQ(code, c.code) << (c.locale != nullptr ? c.locale : "null");
    }
    char tiny[3];
    LanguageCodeFromLocale("zh_CN", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "zh");
    LanguageCodeFromLocale("fr", nullptr, 8);
}

TEST(DeviceLanguageTest, LocaleComesFromTheEnvironmentInPriorityOrder)
{
    const char* variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i)
    {
        const char* value = std::getenv(variables[i]);
        had[i] = value != nullptr;
        saved[i] = had[i] ? value : "";
        unsetenv(variables[i]);
    }
    EXPECT_EQ(GetUserLocaleName(), "");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetUserLocaleName(), "de_DE.UTF-8");
    setenv("LC_ALL", "it_IT", 1);
    EXPECT_EQ(GetUserLocaleName(), "it_IT");
    setenv("LANGUAGE", "ko:en", 1);
    EXPECT_EQ(GetUserLocaleName(), "ko");

    for (int i = 0; i < 4; ++i)
    {
        if (had[i])
        {
            setenv(variables[i], saved[i].c_str(), 1);
        }
        else
        {
            unsetenv(variables[i]);
        }
    }
}

}  // namespace
