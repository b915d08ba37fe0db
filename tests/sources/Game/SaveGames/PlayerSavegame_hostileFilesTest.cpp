// A full player save with one section made hostile, loaded by a new hero's save in a child of
// limited memory: counts and lengths never reach past the section, values that would index
// something are range-checked, and a refused slot says so in one line naming the file and field.
#include "PlayerSaveWorld.h"
#include "Utils/SavegameFile.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{

std::string Word(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string Text(const std::string& text)
{
    return Word(static_cast<std::uint32_t>(text.size()) + 1) + text + '\0';
}

class PlayerSavegame_hostileFilesTest : public PlayerSaveWorld
{
};

TEST_F(PlayerSavegame_hostileFilesTest, EachHostileSectionIsCutOrRefusedWithinItsBytes)
{
    struct Case
    {
        const char* what;
        const char* tag;
        std::string data;
        /// The field the refusal names; null when the section is only cut short.
        const char* refusedField;
    };
    const std::string huge = Word(0xFFFFFFF0u);
    const Case cases[] = {
        {"played difficulty 9", "PDFL", Word(9) + Word(1), "PDFL difficulty"},
        {"unlocked difficulty -1", "PDFL", Word(0) + Word(0xFFFFFFFFu), "PDFL difficulty"},
        {"skill slot index past the skills", "SKIL",
         Word(0) + Word(1) + Word(2) + Word(1000) + Word(0), "SKIL skill slot"},
        {"negative skill slot", "SKIL", Word(0) + Word(1) + Word(0xFFFFFFFBu) + Word(0) + Word(0),
         "SKIL skill slot"},
        {"equipment slot 44", "GEAR",
         Word(10) + Word(0) + Word(1) + Text("Sword_Rusty") + Word(44) + Word(0xFFFFFFFFu) +
             Word(1) + Word(5) + std::string(1, '\1') + Word(0),
         "GEAR equipment slot"},
        {"current faerie 5 of 5", "FAES", Word(5) + Word(5) + std::string(15, '\0'),
         "current faerie"},
        {"stack count past the section", "GEAR", Word(10) + Word(0) + huge, nullptr},
        {"power count past the section", "GEAR",
         Word(10) + Word(0) + Word(1) + Text("Sword_Rusty") + Word(0xFFFFFFFFu) +
             Word(0xFFFFFFFFu) + Word(1) + Word(5) + std::string(1, '\1') + huge,
         nullptr},
        {"level-state count past the section", "LVLS", huge, nullptr},
        {"skill count past the section", "SKIL", huge, nullptr},
        {"name length past the section", "PNAM", huge + "abc", nullptr},
        {"name length 0", "PNAM", Word(0), nullptr},
        {"faerie records cut", "FAES", Word(0) + Word(5) + std::string(7, '\1'), nullptr},
        {"property values cut", "PROP", Word(224) + std::string(100, '\1'), nullptr},
        {"fast-travel text of 100 characters", "FTVL", Text(std::string(100, '1')), nullptr},
        {"fast-travel text of letters", "FTVL", Text("abc"), nullptr},
        {"quest count past the section", "QEST", huge, nullptr},
        {"empty class", "PCLS", "", nullptr},
    };
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    FillProgress(*hero);
    hero->SG_Save();
    Flush();
    const std::string whole = FileBytes("tr2_000.savegame");
    std::vector<SavegameFile::SectionPlace> places;
    ASSERT_EQ(SavegameFile::Parse(reinterpret_cast<const std::uint8_t*>(whole.data()),
                                  static_cast<std::uint32_t>(whole.size()), "full", places),
              SavegameFile::Check::VALID);

    // Made here: its model's absence is logged once, not in every case.
    Character* copy = MakeEmptyCopy();
    for (const Case& c : cases)
    {
        std::vector<std::pair<std::string, std::string>> sections;
        for (const SavegameFile::SectionPlace& place : places)
        {
            sections.emplace_back(
                place.tag, place.tag == c.tag ? c.data : whole.substr(place.offset, place.size));
        }
        testing_support::writeBytes(m_folder / "tr2_001.savegame",
                                    testing_support::SaveBytes(sections));
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [copy]
            {
                testing_support::CapturingLogger log;
                PlayerSavegame loaded;
                loaded.SG_SetPlayer(copy);
                loaded.SG_SetSlot(1);
                for (std::int32_t flags : {PlayerSavegame::LOAD_HEADER, PlayerSavegame::LOAD_INIT,
                                           PlayerSavegame::LOAD_PROGRESS})
                {
                    loaded.SG_Load(flags);
                }
                return std::string(loaded.SG_IsDamaged() ? "refused\n" : "loaded\n") + log.text();
            });
        ASSERT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        if (c.refusedField == nullptr)
        {
            EXPECT_EQ(outcome.text.substr(0, 7), "loaded\n") << c.what << ": " << outcome.text;
            continue;
        }
        EXPECT_EQ(outcome.text.substr(0, 8), "refused\n") << c.what << ": " << outcome.text;
        const std::string line = std::string("save file \"tr2_001.savegame\" refused: ") +
                                 c.refusedField + " out of range";
        EXPECT_NE(outcome.text.find(line), std::string::npos) << c.what << ": " << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 2)
            << c.what << ": one line only\n"
            << outcome.text;
    }
}

}  // namespace
