// The section container: what is saved comes back, what nobody owns is carried over, and a
// missing, incomplete or damaged file is read from its ".bak" copy.
#include "Utils/Savegame.h"

#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using testing_support::SaveBytes;
using testing_support::SaveFolder;
using testing_support::SectionDouble;

constexpr const char* SAVEGAME_SLOT = "tr2_001.savegame";

TEST(SavegameTest, SeveralSectionsRoundTripInTagOrder)
{
    SaveFolder folder;
    SectionDouble info{"level 7"};
    SectionDouble objects{testing_support::patternBytes(5000)};
    SectionDouble empty{""};
    {
        Savegame save(SAVEGAME_SLOT, false);
        // Registered out of order: the file is written in ascending tag order all the same.
        save.load("OBJS", &SectionDouble::Load, &SectionDouble::Save, &objects);
        save.load("INFO", &SectionDouble::Load, &SectionDouble::Save, &info);
        save.load("EMPT", &SectionDouble::Load, &SectionDouble::Save, &empty);
        save.saveAll();
        SaveFolder::RunQueue();
    }
    EXPECT_EQ(testing_support::readBytes(folder / SAVEGAME_SLOT),
              SaveBytes({{"EMPT", ""}, {"INFO", "level 7"}, {"OBJS", objects.data}}));

    Savegame again(SAVEGAME_SLOT, false);
    for (SectionDouble* section : {&info, &objects})
    {
        section->loaded.clear();
    }
    again.load("INFO", &SectionDouble::Load, nullptr, &info);
    again.load("OBJS", &SectionDouble::Load, nullptr, &objects);
    again.load("EMPT", &SectionDouble::Load, nullptr, &empty);
    EXPECT_EQ(info.loaded, "level 7");
    EXPECT_EQ(objects.loaded, objects.data);
    EXPECT_EQ(empty.loads, 0) << "a section of no data loads nothing";
}

TEST(SavegameTest, AnEmptyTableSavesAFileOfCountZero)
{
    SaveFolder folder;
    Savegame save(SAVEGAME_SLOT, false);
    save.saveAll();
    SaveFolder::RunQueue();
    EXPECT_EQ(testing_support::readBytes(folder / SAVEGAME_SLOT), SaveBytes({}));
}

TEST(SavegameTest, AnUnknownSectionSurvivesEveryRewriteUnchangedAndInOrder)
{
    SaveFolder folder;
    const std::string extra = "written by a later version";
    testing_support::writeBytes(folder / SAVEGAME_SLOT,
                                SaveBytes({{"INFO", "old"}, {"PLYR", "p1"}, {"XTRA", extra}}));
    SectionDouble info{"new info"};
    SectionDouble player{"p2"};
    Savegame save(SAVEGAME_SLOT, false);
    save.load("INFO", &SectionDouble::Load, &SectionDouble::Save, &info);
    save.load("PLYR", &SectionDouble::Load, &SectionDouble::Save, &player);
    for (int i = 0; i < 2; ++i)
    {
        save.saveAll();
        SaveFolder::RunQueue();
        player.data = "p3";
    }
    EXPECT_EQ(testing_support::readBytes(folder / SAVEGAME_SLOT),
              SaveBytes({{"INFO", "new info"}, {"PLYR", "p3"}, {"XTRA", extra}}));
}

TEST(SavegameTest, ReadersGetTheirOwnSectionAndLoadOnlyWhatTheFileHolds)
{
    SaveFolder folder;
    testing_support::writeBytes(folder / SAVEGAME_SLOT,
                                SaveBytes({{"AAAA", "abc"}, {"BBBB", "next"}}));
    Savegame save(SAVEGAME_SLOT, false);
    SectionDouble first;
    SectionDouble absent;
    save.load("AAAA", &SectionDouble::Load, nullptr, &first);
    save.load("NONE", &SectionDouble::Load, nullptr, &absent);
    EXPECT_EQ(first.loaded, "abc") << "a reader reading on stops at the end of its section";
    EXPECT_EQ(absent.loads, 0);
    EXPECT_EQ(save.m_sections["NONE"].offset, 0u);
    EXPECT_EQ(save.m_sections["NONE"].size, 0u);
    // A second registration replaces the functions and loads again from the same place.
    save.load("AAAA", &SectionDouble::Load, nullptr, &absent);
    EXPECT_EQ(absent.loaded, "abc");
}

TEST(SavegameTest, AMissingIncompleteOrDamagedFileIsReadFromItsBackup)
{
    const std::string good = SaveBytes({{"INFO", "main"}});
    const std::string backup = SaveBytes({{"INFO", "backup"}});
    struct Case
    {
        const char* what;
        std::optional<std::string> main;
        std::optional<std::string> bak;
        std::optional<std::string> loaded;
        int logLines;
    };
    const Case cases[] = {
        {"whole file, whole backup", good, backup, "main", 0},
        {"no file", std::nullopt, backup, "backup", 0},
        {"file still showing the incomplete count", SaveBytes({{"INFO", "main"}}, 0xFFFFFFFF),
         backup, "backup", 1},
        {"file of three bytes", good.substr(0, 3), backup, "backup", 1},
        {"file cut inside its section", good.substr(0, good.size() - 1), backup, "backup", 1},
        {"empty file", std::string(), backup, "backup", 1},
        {"no file, incomplete backup", std::nullopt, SaveBytes({}, 0xFFFFFFFF), std::nullopt, 1},
        {"neither", std::nullopt, std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases)
    {
        SaveFolder folder;
        if (c.main)
        {
            testing_support::writeBytes(folder / SAVEGAME_SLOT, *c.main);
        }
        if (c.bak)
        {
            testing_support::writeBytes(folder / (std::string(SAVEGAME_SLOT) + ".bak"), *c.bak);
        }
        testing_support::CapturingLogger log;
        Savegame save(SAVEGAME_SLOT, false);
        SectionDouble info;
        save.load("INFO", &SectionDouble::Load, nullptr, &info);
        EXPECT_EQ(info.loads != 0 ? std::optional<std::string>(info.loaded) : std::nullopt,
                  c.loaded)
            << c.what;
        EXPECT_EQ(save.m_cache != nullptr, c.loaded.has_value()) << c.what;
        EXPECT_EQ(static_cast<int>(log.lines.size()), c.logLines) << c.what << "\n" << log.text();
        for (const auto& line : log.lines)
        {
            EXPECT_NE(line.text.find(SAVEGAME_SLOT), std::string::npos)
                << c.what << ": " << line.text;
        }
    }
}

TEST(SavegameTest, ASectionTheCacheNoLongerHoldsIsSavedAsZerosNotAsAnotherSectionsBytes)
{
    SaveFolder folder;
    testing_support::writeBytes(folder / SAVEGAME_SLOT,
                                SaveBytes({{"AAAA", "aaaa"}, {"BBBB", "bbbb"}}));
    const std::string checkpoint = "tr2_001_single.checkpoint";
    testing_support::writeBytes(folder / checkpoint, SaveBytes({{"BBBB", "cccccccc"}}));
    Savegame save(SAVEGAME_SLOT, false);
    // The checkpoint holds no "AAAA": its recorded place points into the slot file's bytes.
    save.m_fileName = checkpoint;
    save._cacheFile(nullptr);
    save.saveAll();
    SaveFolder::RunQueue();
    EXPECT_EQ(testing_support::readBytes(folder / checkpoint),
              SaveBytes({{"AAAA", std::string(4, '\0')}, {"BBBB", "cccccccc"}}));
}

TEST(SavegameTest, FlatModeCachesTheWholeFileAndNeverItsBackup)
{
    SaveFolder folder;
    testing_support::writeBytes(folder / "tr2_settings.savegame", "xy");
    testing_support::writeBytes(folder / "tr2_settings.savegame.bak", "backup");
    Savegame flat("tr2_settings.savegame", true);
    ASSERT_NE(flat.m_cache, nullptr);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(flat.m_cache->data()), flat.m_cache->size()),
        "xy");
    EXPECT_TRUE(flat.m_sections.empty());
}

}  // namespace
