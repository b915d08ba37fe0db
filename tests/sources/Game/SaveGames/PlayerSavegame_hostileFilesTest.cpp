// A full player save with one section made hostile, loaded by a new hero's save in a child of
// limited memory: counts and lengths never reach past the section, values that would index
// something are range-checked, and a refused slot says so in one line naming the file and field,
// once however often it is read. A slot damaged in any section is played from its whole ".bak"
// and saved again, or refused before play and the player told.
#include "Core/Application/Application.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "PlayerSaveWorld.h"
#include "Utils/SavegameFile.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

std::string HostileWord(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::uint32_t ReadWord(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::string HostileText(const std::string& text)
{
    return HostileWord(static_cast<std::uint32_t>(text.size()) + 1) + text + '\0';
}

class PlayerSavegame_hostileFilesTest : public PlayerSaveWorld
{
protected:
    /// Saves a hero with progress in every section into slot 0: the file's bytes, and its
    /// sections' places in places; empty when the hero or the file cannot be had.
    std::string SaveFullSlot(std::vector<SavegameFile::SectionPlace>& places)
    {
        Character* hero = MakeLocalHero();
        if (hero == nullptr)
        {
            return {};
        }
        FillProgress(*hero);
        hero->SG_Save();
        Flush();
        std::string whole = FileBytes("tr2_000.savegame");
        if (SavegameFile::Parse(reinterpret_cast<const std::uint8_t*>(whole.data()),
                                static_cast<std::uint32_t>(whole.size()), "full",
                                places) != SavegameFile::Check::VALID)
        {
            return {};
        }
        return whole;
    }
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
    // One stack of rings with gold, an equipment set, its set-0 slot and its pieces.
    const auto gear =
        [](std::int32_t gold, std::int32_t set, std::int32_t slot, std::int32_t pieces)
    {
        const auto word = [](std::int32_t v) { return HostileWord(static_cast<std::uint32_t>(v)); };
        return word(gold) + word(set) + HostileWord(1) + HostileText("Ring_Copper") + word(slot) +
               word(-1) + word(pieces) + word(5) + std::string(1, '\1') + HostileWord(0);
    };
    // The level row of every difficulty, with its seed and act.
    const auto levels = [](std::int32_t row)
    {
        std::string data = HostileWord(1700000000);
        for (int d = 0; d < 3; ++d)
        {
            data += HostileWord(static_cast<std::uint32_t>(row)) + HostileWord(7) + HostileWord(1);
        }
        return data;
    };
    // The first level of the list in state, then no map locations, in every difficulty.
    const auto states = [](std::int32_t state)
    {
        std::string data;
        for (int d = 0; d < 3; ++d)
        {
            data += HostileWord(1) + HostileText(Arrays::LevelList::m_memberNames[0]) +
                    HostileWord(static_cast<std::uint32_t>(state));
        }
        return data + std::string(12, '\0');
    };
    const Case cases[] = {
        {"played difficulty 9", "PDFL", HostileWord(9) + HostileWord(1),
         "PDFL difficulty out of range"},
        {"unlocked difficulty -1", "PDFL", HostileWord(0) + HostileWord(0xFFFFFFFFu),
         "PDFL difficulty out of range"},
        {"skill slot index past the skills", "SKIL",
         HostileWord(0) + HostileWord(1) + HostileWord(2) + HostileWord(1000) + HostileWord(0),
         "SKIL skills cut short or a skill slot out of range"},
        {"negative skill slot", "SKIL",
         HostileWord(0) + HostileWord(1) + HostileWord(0xFFFFFFFBu) + HostileWord(0) +
             HostileWord(0),
         "SKIL skills cut short or a skill slot out of range"},
        {"equipment slot 44", "GEAR",
         HostileWord(10) + HostileWord(0) + HostileWord(1) + HostileText("Sword_Rusty") +
             HostileWord(44) + HostileWord(0xFFFFFFFFu) + HostileWord(1) + HostileWord(5) +
             std::string(1, '\1') + HostileWord(0),
         "GEAR equipment slot out of range"},
        {"current faerie 5 of 5", "FAES", HostileWord(5) + HostileWord(5) + std::string(15, '\0'),
         "current faerie out of range"},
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
         "GEAR stack cut short"},
        {"level-state count past the section", "LVLS", huge,
         "LVLS states cut short or out of range"},
        {"skill count past the section", "SKIL", huge,
         "SKIL skills cut short or a skill slot out of range"},
        {"name length past the section", "PNAM", huge + "abc", "PNAM name length"},
        {"name length 0", "PNAM", HostileWord(0), "PNAM name length"},
        {"name without its terminating zero", "PNAM", HostileWord(5) + "abcde", "PNAM name length"},
        {"name with a zero inside", "PNAM", HostileWord(4) + std::string("a\0b\0", 4),
         "PNAM name length"},
        {"faerie records cut", "FAES", HostileWord(0) + HostileWord(5) + std::string(7, '\1'),
         "FAES faeries cut short"},
        {"property values cut", "PROP", HostileWord(224) + std::string(100, '\1'),
         "PROP property values cut short or miscounted"},
        {"fast-travel text of 100 characters", "FTVL", HostileText(std::string(100, '1')),
         "FTVL fast travels cut short or not a row set"},
        {"fast-travel text of letters", "FTVL", HostileText("abc"),
         "FTVL fast travels cut short or not a row set"},
        {"quest count past the section", "QEST", huge,
         "QEST quest records that do not match the quest table"},
        {"empty class", "PCLS", "", nullptr},
        // Each bound at its edge: the last value in range loads, the first past it is refused.
        {"played difficulty 2, the last", "PDFL", HostileWord(2) + HostileWord(2), nullptr},
        {"played difficulty 3, past the last", "PDFL", HostileWord(3) + HostileWord(2),
         "PDFL difficulty out of range"},
        {"unlocked difficulty 3, past the last", "PDFL", HostileWord(0) + HostileWord(3),
         "PDFL difficulty out of range"},
        {"equipment slot 8, the last", "GEAR", gear(1234, 0, 8, 5), nullptr},
        {"equipment slot 9, past the last", "GEAR", gear(1234, 0, 9, 5),
         "GEAR equipment slot out of range"},
        {"equipment slot -2", "GEAR", gear(1234, 0, -2, 5), "GEAR equipment slot out of range"},
        {"32767 pieces, the most", "GEAR", gear(1234, 0, -1, 32767), nullptr},
        {"32768 pieces", "GEAR", gear(1234, 0, -1, 32768), "GEAR item piece count out of range"},
        {"-1 pieces", "GEAR", gear(1234, 0, -1, -1), "GEAR item piece count out of range"},
        {"gold 999999999, the cap", "GEAR", gear(999999999, 1, -1, 5), nullptr},
        {"gold 2^31-1", "GEAR", gear(0x7FFFFFFF, 0, -1, 5), "GEAR gold out of range"},
        {"gold -1", "GEAR", gear(-1, 0, -1, 5), "GEAR gold out of range"},
        {"equipment set 2", "GEAR", gear(1234, 2, -1, 5), "GEAR equipment set out of range"},
        {"level 100, the most", "PLVL", HostileWord(100), nullptr},
        {"level 101", "PLVL", HostileWord(101), "PLVL level out of range"},
        {"level 0", "PLVL", HostileWord(0), "PLVL level out of range"},
        {"level row past the list", "LNAM", levels(1000000), "LNAM level row out of range"},
        {"level row -2", "LNAM", levels(-2), "LNAM level row out of range"},
        {"level row -1, the design settings' level", "LNAM", levels(-1), nullptr},
        {"entry point -1", "LEPT", HostileWord(0) + HostileWord(0xFFFFFFFFu) + HostileWord(0),
         "LEPT entry point out of range"},
        {"level state 3", "LVLS", states(3), "LVLS states cut short or out of range"},
        {"level state -1", "LVLS", states(-1), "LVLS states cut short or out of range"},
        {"level state 2, the last", "LVLS", states(2), nullptr},
        {"class of no row", "PCLS", HostileText("KnightPlayerBasf"), "PCLS class of no row"},
    };
    std::vector<SavegameFile::SectionPlace> places;
    const std::string whole = SaveFullSlot(places);
    ASSERT_FALSE(whole.empty()) << "a full slot saved and read back whole";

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
        const std::string line =
            std::string("save file \"tr2_001.savegame\" refused: section ") + c.refusedField;
        EXPECT_NE(outcome.text.find(line), std::string::npos) << c.what << ": " << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 2)
            << c.what << ": one line only\n"
            << outcome.text;
    }
}

TEST_F(PlayerSavegame_hostileFilesTest, ASlotDamagedInAnySectionPlaysItsWholeBakOrIsRefused)
{
    struct Damage
    {
        const char* what;
        const char* tag;
        std::function<void(std::string&)> edit;
    };
    const auto word = [](std::uint32_t at, std::uint32_t value)
    { return [=](std::string& d) { d.replace(at, 4, HostileWord(value)); }; };
    const auto flip = [](std::uint32_t at, int bit)
    { return [=](std::string& d) { d[at] = static_cast<char>(d[at] ^ (1 << bit)); }; };
    const auto cut = [](std::string& d) { d.resize(d.size() / 2); };
    const Damage damages[] = {
        {"gear cut", "GEAR", cut},
        {"gear stack count lying", "GEAR", word(8, 0x7FFFFFFFu)},
        {"gear item name length lying", "GEAR", word(12, 3)},
        {"gear equipment slot out of range", "GEAR",
         [](std::string& d) { d.replace(12 + 4 + 12, 4, HostileWord(44)); }},
        {"gear stack count bit flip", "GEAR", flip(8, 4)},
        {"skills cut", "SKIL", cut},
        {"skill count lying", "SKIL", word(0, 0x7FFFFFFFu)},
        {"skill count bit flip", "SKIL", flip(0, 3)},
        {"quests cut", "QEST", cut},
        {"quest count lying", "QEST", word(0, 0x7FFFFFFFu)},
        {"quest count bit flip", "QEST", flip(0, 0)},
        {"difficulty out of range", "PDFL", word(0, 9)},
        {"faerie count bit flip", "FAES", flip(4, 1)},
        {"property count lying", "PROP", word(0, 225)},
        {"level states cut", "LVLS", cut},
        {"entry points cut", "LEPT", cut},
        {"item piece count lying", "GEAR", word(12 + 16 + 8, 40000)},
        {"gold past the cap", "GEAR", word(0, 0x7FFFFFFFu)},
        {"player level 0", "PLVL", word(0, 0)},
        {"level row past the list", "LNAM", word(4, 1000000)},
        // Damage to the file's framing rather than to a section ("" edits the whole file).
        {"section count lying", "", word(0, 16)},
        {"section count showing an unfinished write", "", word(0, 0xFFFFFFFFu)},
        {"first section's length past the end", "", word(4, 0x7FFFFFFFu)},
        {"a byte after the last section", "", [](std::string& d) { d += 'x'; }},
        {"file cut in half", "", cut},
        {"second section's tag repeating the first", "",
         [](std::string& d) { d.replace(8 + 8 + ReadWord(d, 4), 4, d.substr(8, 4)); }},
    };
    std::vector<SavegameFile::SectionPlace> places;
    const std::string whole = SaveFullSlot(places);
    ASSERT_FALSE(whole.empty()) << "a full slot saved and read back whole";
    const std::string slot = "tr2_001.savegame";
    Character* copy = MakeEmptyCopy();
    for (const Damage& damage : damages)
    {
        std::vector<std::pair<std::string, std::string>> sections;
        for (const SavegameFile::SectionPlace& place : places)
        {
            std::string data = whole.substr(place.offset, place.size);
            if (place.tag == damage.tag)
            {
                damage.edit(data);
            }
            sections.emplace_back(place.tag, data);
        }
        std::string damaged = testing_support::SaveBytes(sections);
        if (damage.tag[0] == '\0')
        {
            damage.edit(damaged);
        }
        for (const bool withBackup : {true, false})
        {
            const std::string what = std::string(damage.what) + (withBackup ? ", whole .bak" : "");
            for (const auto& file : std::filesystem::directory_iterator(m_folder.path()))
            {
                std::filesystem::remove(file.path());
            }
            testing_support::writeBytes(m_folder / slot, damaged);
            if (withBackup)
            {
                testing_support::writeBytes(m_folder / (slot + ".bak"), whole);
            }
            const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
                64u << 20,
                [&]
                {
                    testing_support::CapturingLogger log;
                    SavegameManager settings;
                    Singleton<Application>::s_inst.m_settings = &settings;
                    std::string seen = SaveSlots::CheckSlotToPlay(1) ? "played" : "refused";
                    if (seen == "played")
                    {
                        // The hero's own load, then a save of the session.
                        PlayerSavegame loaded;
                        loaded.SG_SetPlayer(copy);
                        loaded.SG_SetSlot(1);
                        for (std::int32_t flags :
                             {PlayerSavegame::LOAD_HEADER, PlayerSavegame::LOAD_INIT,
                              PlayerSavegame::LOAD_PROGRESS})
                        {
                            loaded.SG_Load(flags);
                        }
                        seen += loaded.SG_IsDamaged() ? " damaged" : " whole";
                        loaded.m_playerLevel = 8;
                        loaded.SG_Save();
                        Flush();
                        const PlayerSavegame again(1, PlayerSavegame::LOAD_HEADER, false);
                        seen += again.m_playerLevel == 8 ? " saved" : " unsaved";
                    }
                    Singleton<Application>::s_inst.m_settings = nullptr;
                    const std::string text = log.text();
                    const auto lines = [&](const char* part)
                    {
                        std::size_t n = 0;
                        for (std::size_t at = text.find(part); at != std::string::npos;
                             at = text.find(part, at + 1))
                        {
                            ++n;
                        }
                        return std::to_string(n);
                    };
                    return seen + ", refusals " + lines("refused: ") + ", told " +
                           lines("cannot be played") + "\n" + text;
                });
            ASSERT_TRUE(outcome.returned) << what << ": " << outcome.ending;
            const std::string expected = withBackup ? "played whole saved, refusals 1, told 0"
                                                    : "refused, refusals 1, told 1";
            EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')), expected) << what << "\n"
                                                                                 << outcome.text;
            EXPECT_EQ(FileBytes(slot + ".damaged"), damaged) << what << ": kept aside";
            EXPECT_EQ(FileBytes(slot + (withBackup ? ".bak" : ".damaged.bak")),
                      withBackup ? whole : std::string())
                << what;
        }
    }
}

}  // namespace
