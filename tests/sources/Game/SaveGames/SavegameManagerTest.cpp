// The settings over the sample bundle's game option rows, in a save folder of the test's own:
// the two-stage load, the language from the device, limits, developer options, the file's layout
// and its replacement with a ".bak", and damaged files in a memory-limited child.
#include "Game/SaveGames/SavegameManager.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/StreamReader.h"
#include "support/FakeDevicePlatform.h"
#include "support/ItemDrops.h"
#include "support/MemoryLimitedChild.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Record = std::pair<std::string, std::int32_t>;

constexpr std::int32_t GERMAN = 2;

std::string Word(std::uint32_t value)
{
    const std::uint32_t stored = StreamReader::toLittleEndian(value);
    return std::string(reinterpret_cast<const char*>(&stored), sizeof stored);
}

/// The bytes of a settings file with records (in the given order), count (the number of records
/// when -1) and flags.
std::string SettingsBytes(const std::vector<Record>& records, std::string flags = {},
                          long long count = -1)
{
    std::string bytes = Word(count < 0 ? static_cast<std::uint32_t>(records.size())
                                       : static_cast<std::uint32_t>(count));
    for (const auto& [name, value] : records)
    {
        bytes += Word(static_cast<std::uint32_t>(name.size())) + name +
                 Word(static_cast<std::uint32_t>(value));
    }
    return bytes + flags;
}

class SavegameManagerTest : public ::testing::Test
{
protected:
    SavegameManagerTest() { Device::SetPlatform(&m_platform); }
    ~SavegameManagerTest() override { Device::SetPlatform(nullptr); }

    /// Both loads, as the start-up state runs them.
    static void Start(SavegameManager& settings)
    {
        settings.loadSettings(true);
        if (!settings.m_loaded)
        {
            settings.loadSettings(false);
        }
    }
    void WriteFile(const std::string& bytes, const char* name = SavegameManager::FILE_NAME) const
    {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name = SavegameManager::FILE_NAME) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const SampleArrays m_arrays;
    const testing_support::SaveFolder m_folder;
    FakeDevicePlatform m_platform;
};

TEST_F(SavegameManagerTest, AFreshStartWritesTheDefaultsAndAChangedOptionSurvivesARestart)
{
    {
        SavegameManager settings;
        Start(settings);
        EXPECT_FALSE(settings.m_loaded) << "no file yet";
        EXPECT_FALSE(settings.m_askLanguage);
        EXPECT_EQ(settings.getOption("VolumeMusic"), 80);
        EXPECT_EQ(settings.getOption("Language"), -1) << "the device decides";
        EXPECT_EQ(settings.getLanguage(), 0) << "English device";
        settings.saveSettings();
    }
    // Thirteen records in byte order of their names, then the fourteen tutorial flags.
    const std::vector<Record> defaults = {
        {"AllLevels", 0},   {"AutoOrientation", 1}, {"AutoTransmute", 0}, {"DPad", 0},
        {"GOD", 0},         {"GOD_MANA", 0},        {"GiveGold", 0},      {"HUDStyle", 0},
        {"Language", -1},   {"LevelUp", 0},         {"OneShotKill", 0},   {"VolumeFX", 80},
        {"VolumeMusic", 80}};
    EXPECT_EQ(ReadFile(), SettingsBytes(defaults, std::string(14, '\1')));

    {
        SavegameManager settings;
        Start(settings);
        EXPECT_TRUE(settings.m_loaded);
        settings.setOption("VolumeMusic", 30);
        settings.m_tutorialFlags[1] = 0;
        settings.saveSettings();
    }
    EXPECT_EQ(ReadFile(std::string(SavegameManager::FILE_NAME).append(".bak").c_str()),
              SettingsBytes(defaults, std::string(14, '\1')))
        << "the previous file is kept";
    SavegameManager settings;
    Start(settings);
    EXPECT_EQ(settings.getOption("VolumeMusic"), 30);
    EXPECT_EQ(settings.m_tutorialFlags[1], 0);
    EXPECT_EQ(settings.m_tutorialFlags[2], 1);
    EXPECT_EQ(settings.getOption("Language"), 0) << "the applied language is stored";

    // Killed between the two renames of a save: only the copy is left, and it is read.
    std::filesystem::rename(m_folder / SavegameManager::FILE_NAME,
                            m_folder / (std::string(SavegameManager::FILE_NAME) + ".bak"));
    SavegameManager restarted;
    Start(restarted);
    EXPECT_TRUE(restarted.m_loaded);
    EXPECT_EQ(restarted.getOption("VolumeMusic"), 30);
}

TEST_F(SavegameManagerTest, TheLanguageComesFromTheFileOrTheDeviceElseItIsAsked)
{
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    Singleton<Application>::s_inst.m_stringManager = &strings;
    const struct
    {
        const char* name;
        const char* device;
        std::string file;
        std::int32_t language;
        bool ask;
    } cases[] = {
        {"German device, no file", "de", "", 2, false},
        {"unknown device, no file", "sv", "", 0, true},
        {"saved French on a German device", "de", SettingsBytes({{"Language", 1}}), 1, false},
        {"saved -1 on a German device", "de", SettingsBytes({{"Language", -1}}), 2, false},
        {"saved -1 on an unknown device", "sv", SettingsBytes({{"Language", -1}}), 0, true},
        {"saved 99 on an unknown device", "sv", SettingsBytes({{"Language", 99}}), 7, false},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(m_folder / SavegameManager::FILE_NAME);
        if (!c.file.empty())
        {
            WriteFile(c.file);
        }
        m_platform.m_language = c.device;
        SavegameManager settings;
        Start(settings);
        EXPECT_EQ(settings.getLanguage(), c.language) << c.name;
        EXPECT_EQ(settings.m_askLanguage, c.ask) << c.name;
        // Without a file the start-up state applies the language; with one the load does.
        EXPECT_EQ(strings.GetCurrentPack(), c.file.empty() ? -1 : c.language) << c.name;
        settings.saveSettings();
        EXPECT_EQ(std::filesystem::exists(m_folder / SavegameManager::FILE_NAME),
                  !c.ask || !c.file.empty())
            << c.name << ": nothing is written while the language is asked";
    }
    m_platform.m_language = "de";
    WriteFile(SettingsBytes({{"Language", -1}}));
    SavegameManager german;
    Start(german);
    EXPECT_STREQ(strings.getStringIdx(32, 6), "Sprache") << "the options' texts are German";
    Singleton<Application>::s_inst.m_stringManager = nullptr;
}

TEST_F(SavegameManagerTest, OptionsKeepTheirRowsLimitsAndReportTheirKinds)
{
    SavegameManager settings(true);
    Start(settings);
    const struct
    {
        const char* name;
        std::int32_t set;
        std::int32_t stored;
    } limits[] = {
        {"VolumeMusic", 150, 100}, {"VolumeMusic", -5, 0}, {"Language", 8, 7},
        {"Language", -7, -1},      {"DPad", 2, 1},         {"GOD", 1, 1},
        {"NoSuchOption", 3, -1},
    };
    for (const auto& c : limits)
    {
        settings.setOption(c.name, c.set);
        EXPECT_EQ(settings.getOption(c.name), c.stored) << c.name << " set to " << c.set;
    }
    EXPECT_EQ(settings.getOptionMax("Language"), 7) << "a list's maximum is one below its Max";
    EXPECT_EQ(settings.getOptionMax("GOD"), 1);
    EXPECT_EQ(settings.getOptionMax("NoSuchOption"), -1);
    settings.setOption("DPad", 1);
    EXPECT_EQ(settings.getOptionString("DPad"), Arrays::GameOptionTable::members[3].ValueStr + 1);
    EXPECT_EQ(settings.getOptionString("NoSuchOption"), -1);

    EXPECT_TRUE(settings.isOptionToggled("GOD"));
    settings.toggleOption("GOD");
    EXPECT_FALSE(settings.isOptionToggled("GOD"));
    settings.toggleOption("DPad");
    EXPECT_EQ(settings.getOption("DPad"), 1) << "only on/off options toggle";
    EXPECT_FALSE(settings.isOptionToggled("DPad"));

    // A file's values are kept within the limits too: a bad language never reaches the packs.
    WriteFile(SettingsBytes({{"Language", 42}, {"VolumeFX", 1000}}));
    SavegameManager loaded;
    Start(loaded);
    EXPECT_EQ(loaded.getOption("Language"), 7) << "the last language";
    EXPECT_EQ(loaded.getOption("VolumeFX"), 100);
}

TEST_F(SavegameManagerTest, AReleaseBuildLeavesTheDeveloperOptionsOff)
{
    WriteFile(SettingsBytes({{"GOD", 1}, {"OneShotKill", 1}, {"VolumeFX", 50}}));
    SavegameManager release(false);
    Start(release);
    EXPECT_EQ(release.getOption("VolumeFX"), 50);
    for (const char* name : {"GOD", "GOD_MANA", "OneShotKill", "AllLevels", "LevelUp", "GiveGold"})
    {
        release.setOption(name, 1);
        release.toggleOption(name);
        EXPECT_FALSE(release.isOptionToggled(name)) << name;
        EXPECT_EQ(release.getOption(name), 0) << name;
    }
    SavegameManager debug(true);
    Start(debug);
    EXPECT_TRUE(debug.isOptionToggled("GOD"));
}

TEST_F(SavegameManagerTest, DamagedFilesAreReadUpToTheirDamage)
{
    const std::string flags("\0\1\0\1\0\1\0\1\0\1\0\1\0\1", 14);
    const std::string good = SettingsBytes({{"VolumeFX", 50}}, flags);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"whole", good, "fx 50 flag0 0 flag1 1"},
        {"empty", "", "fx 80 flag0 1 flag1 1"},
        {"flags cut", good.substr(0, good.size() - 13), "fx 50 flag0 0 flag1 1"},
        {"count of four billion", SettingsBytes({{"VolumeFX", 50}}, "", 0xFFFFFFFF),
         "fx 50 flag0 1 flag1 1"},
        {"name of 200 bytes", SettingsBytes({{std::string(200, 'x'), 1}, {"VolumeFX", 50}}),
         "fx 80 flag0 120 flag1 120"},
        {"name length of four billion", Word(1) + Word(0xFFFFFFFF) + "VolumeFX",
         "fx 80 flag0 1 flag1 1"},
        {"unknown name", SettingsBytes({{"Nothing", 7}, {"VolumeFX", 50}}),
         "fx 50 flag0 1 flag1 1"},
        {"value cut", Word(1) + Word(8) + "VolumeFX" + "\x32", "fx 80 flag0 1 flag1 1"},
    };
    for (const auto& c : cases)
    {
        WriteFile(c.bytes);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            []
            {
                SavegameManager settings;
                settings.loadSettings(false);
                return "fx " + std::to_string(settings.getOption("VolumeFX")) + " flag0 " +
                       std::to_string(settings.m_tutorialFlags[0]) + " flag1 " +
                       std::to_string(settings.m_tutorialFlags[1]);
            },
            30);
        EXPECT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected) << c.name;
    }
}

}  // namespace

namespace
{

/// The settings beside a level's objects: the local hero and an item drop.
class SavegameManagerWorldTest : public ZoneWorld
{
protected:
    SavegameManagerWorldTest()
    {
        m_settings._initSettings(false);
        m_hero = Walker("hero", 0, 0, true);
        m_hero->m_charPropsId = static_cast<std::int16_t>(
            Arrays::GetMemberIDByString<Arrays::CharacterTable>("KnightPlayerBase"));
        SetLocal(m_hero);
    }

    SavegameManager m_settings{true};
    Character* m_hero = nullptr;
};

TEST_F(SavegameManagerWorldTest, TogglingLevelUpOrGiveGoldActsBothWays)
{
    const std::int32_t level = m_hero->GetLevel();
    m_settings.toggleOption("LevelUp");
    EXPECT_TRUE(m_settings.isOptionToggled("LevelUp"));
    m_settings.toggleOption("LevelUp");
    EXPECT_FALSE(m_settings.isOptionToggled("LevelUp"));
    EXPECT_EQ(m_hero->GetLevel(), level + 2) << "switching it off levels up once more";
    m_settings.toggleOption("GiveGold");
    m_settings.toggleOption("GiveGold");
    EXPECT_EQ(m_hero->GetGold(), 2 * 2097152);
}

TEST_F(SavegameManagerWorldTest, ALanguageSwitchRenamesTheDropsItems)
{
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    Singleton<Application>::s_inst.m_stringManager = &strings;
    const testing_support::ScopedDropPool pool;
    ASSERT_TRUE(m_settings.setLanguage(0));
    ItemInventory loot;
    (void)testing_support::AddStack(loot, "Potion0");
    ItemObject* drop = pool.Pool().Spawn(loot, 0, m_hero, {0, 0, 0}, {0, 0, 0}, nullptr);
    ASSERT_NE(drop, nullptr);
    (void)testing_support::AddStack(*m_hero, "Potion0");
    const std::string english = drop->GetItem(0)->GetName();
    EXPECT_TRUE(m_settings.setLanguage(GERMAN));
    EXPECT_EQ(strings.GetCurrentPack(), GERMAN);
    EXPECT_EQ(m_settings.getOption("Language"), GERMAN);
    EXPECT_NE(drop->GetItem(0)->GetName(), english);
    EXPECT_EQ(drop->GetItem(0)->GetName(), m_hero->GetItem(0)->GetName()) << "the hero's too";
    EXPECT_FALSE(m_settings.setLanguage(99));
    EXPECT_EQ(strings.GetCurrentPack(), GERMAN) << "no such language";
    Singleton<Application>::s_inst.m_stringManager = nullptr;
}

}  // namespace
