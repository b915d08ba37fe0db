// A full player save with one section made hostile, loaded by a new hero's save in a child of
// limited memory: counts and lengths never reach past the section, values that would index
// something are range-checked, and a refused slot says so in one line naming the file and field,
// once however often it is read.
#include "Core/Application/Application.h"
#include "Game/SaveGames/SavegameManager.h"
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

std::string HostileWord(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string HostileText(const std::string& text)
{
    return HostileWord(static_cast<std::uint32_t>(text.size()) + 1) + text + '\0';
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
    const std::string huge = HostileWord(0xFFFFFFF0u);
    // One unequipped stack of "GEAR" without powers.
    const std::string stack = HostileText("Sword_Rusty") + HostileWord(0xFFFFFFFFu) +
                              HostileWord(0xFFFFFFFFu) + HostileWord(1) + HostileWord(5) +
                              std::string(1, '\1') + HostileWord(0);
    const Case cases[] = {
        {"played difficulty 9", "PDFL", HostileWord(9) + HostileWord(1), "PDFL difficulty"},
        {"unlocked difficulty -1", "PDFL", HostileWord(0) + HostileWord(0xFFFFFFFFu),
         "PDFL difficulty"},
        {"skill slot index past the skills", "SKIL",
         HostileWord(0) + HostileWord(1) + HostileWord(2) + HostileWord(1000) + HostileWord(0),
         "SKIL skill slot"},
        {"negative skill slot", "SKIL",
         HostileWord(0) + HostileWord(1) + HostileWord(0xFFFFFFFBu) + HostileWord(0) +
             HostileWord(0),
         "SKIL skill slot"},
        {"equipment slot 44", "GEAR",
         HostileWord(10) + HostileWord(0) + HostileWord(1) + HostileText("Sword_Rusty") +
             HostileWord(44) + HostileWord(0xFFFFFFFFu) + HostileWord(1) + HostileWord(5) +
             std::string(1, '\1') + HostileWord(0),
         "GEAR equipment slot"},
        {"current faerie 5 of 5", "FAES", HostileWord(5) + HostileWord(5) + std::string(15, '\0'),
         "current faerie"},
        {"stack count past the section", "GEAR", HostileWord(10) + HostileWord(0) + huge,
         "GEAR stack count"},
        {"power count past the section", "GEAR",
         HostileWord(10) + HostileWord(0) + HostileWord(1) + HostileText("Sword_Rusty") +
             HostileWord(0xFFFFFFFFu) + HostileWord(0xFFFFFFFFu) + HostileWord(1) + HostileWord(5) +
             std::string(1, '\1') + huge,
         "GEAR power count"},
        {"third stack's name length past the section", "GEAR",
         HostileWord(10) + HostileWord(0) + HostileWord(3) + stack + stack +
             HostileWord(0x7FFFFFFFu) + stack.substr(4),
         "GEAR item name length"},
        // A name long enough for the count to fit the bytes left, then only one slot.
        {"stack cut after its name", "GEAR",
         HostileWord(10) + HostileWord(0) + HostileWord(1) + HostileText(std::string(40, 'x')) +
             HostileWord(0),
         "GEAR stack"},
        {"level-state count past the section", "LVLS", huge, nullptr},
        {"skill count past the section", "SKIL", huge, nullptr},
        {"name length past the section", "PNAM", huge + "abc", nullptr},
        {"name length 0", "PNAM", HostileWord(0), nullptr},
        {"faerie records cut", "FAES", HostileWord(0) + HostileWord(5) + std::string(7, '\1'),
         nullptr},
        {"property values cut", "PROP", HostileWord(224) + std::string(100, '\1'), nullptr},
        {"fast-travel text of 100 characters", "FTVL", HostileText(std::string(100, '1')), nullptr},
        {"fast-travel text of letters", "FTVL", HostileText("abc"), nullptr},
        {"quest count past the section", "QEST", huge, nullptr},
        {"empty class", "PCLS", "", nullptr},
        {"class of no row", "PCLS", HostileText("KnightPlayerBasf"), "PCLS class"},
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
                // Every save object of the slot reads the file again; the settings, which live
                // for the run, let the refusal be logged once.
                SavegameManager settings;
                Singleton<Application>::s_inst.m_settings = &settings;
                bool damaged = false;
                for (int reading = 0; reading < 2; ++reading)
                {
                    PlayerSavegame loaded;
                    loaded.SG_SetPlayer(copy);
                    loaded.SG_SetSlot(1);
                    for (std::int32_t flags :
                         {PlayerSavegame::LOAD_HEADER, PlayerSavegame::LOAD_INIT,
                          PlayerSavegame::LOAD_PROGRESS})
                    {
                        loaded.SG_Load(flags);
                    }
                    damaged = loaded.SG_IsDamaged();
                }
                Singleton<Application>::s_inst.m_settings = nullptr;
                return std::string(damaged ? "refused\n" : "loaded\n") + log.text();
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
