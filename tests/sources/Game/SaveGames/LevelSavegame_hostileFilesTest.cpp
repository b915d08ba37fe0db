// A level save with one lie in it, read by the level in a child of limited memory: the file is
// refused in one line naming it and the field, the damaged file is kept aside, and its whole
// ".bak" is played (the killed monster stays dead) and kept; without one the level is as its
// file made it and the player is told.
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "PlayerSaveWorld.h"
#include "Utils/SavegameFile.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr const char* LEVEL_SAVE_NAME = "tr2_000_0_002_005_level.savegame";

std::string RecordWord(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

void PutRecordWord(std::string& data, std::size_t at, std::uint32_t value)
{
    data.replace(at, 4, RecordWord(value));
}

std::uint32_t RecordWordAt(const std::string& data, std::size_t at)
{
    std::uint32_t value = 0;
    data.copy(reinterpret_cast<char*>(&value), 4, at);
    return value;
}

/// Where the first record's fields lie in "OBJS": after the count, its game type text, its
/// name text, its room and its length.
struct FirstRecord
{
    explicit FirstRecord(const std::string& objects)
        : name(4 + 4 + RecordWordAt(objects, 4)),
          room(name + 4 + RecordWordAt(objects, name)),
          length(room + 4)
    {
    }
    std::size_t name;
    std::size_t room;
    std::size_t length;
};

class LevelSavegame_hostileFilesTest : public PlayerSaveWorld
{
protected:
    /// The sections of the level save of a level with one skeleton, killed.
    std::vector<SavegameFile::SectionPlace> SaveKilledSkeleton(std::string& whole)
    {
        m_skeleton = MakeCharacter("skeleton_01", "Skeleton_Watch");
        m_skeleton->Kill(nullptr, true);
        {
            LevelSavegame save(0, 2, 5, 0);
            save.Save();
            Flush();
        }
        whole = FileBytes(LEVEL_SAVE_NAME);
        std::vector<SavegameFile::SectionPlace> places;
        EXPECT_EQ(SavegameFile::Parse(reinterpret_cast<const std::uint8_t*>(whole.data()),
                                      static_cast<std::uint32_t>(whole.size()), "whole", places),
                  SavegameFile::Check::VALID);
        return places;
    }

    Character* m_skeleton = nullptr;
};

TEST_F(LevelSavegame_hostileFilesTest, ALyingLevelSaveIsRefusedOnceAndItsWholeBakPlayedAndKept)
{
    std::string whole;
    const std::vector<SavegameFile::SectionPlace> places = SaveKilledSkeleton(whole);
    ASSERT_EQ(places.size(), 2u);
    struct Case
    {
        const char* what;
        /// Changes the file's "INFO" and "OBJS" data; or, with whole set, the whole file.
        std::function<void(std::string& info, std::string& objects)> edit;
        /// The field the refusal line names.
        const char* field;
        std::function<void(std::string& file)> wholeEdit = nullptr;
    };
    const Case cases[] = {
        {"a count far past the bytes",
         [](std::string&, std::string& o) { PutRecordWord(o, 0, 0xFFFFFFF0u); },
         "OBJS count 4294967280 beyond its bytes"},
        {"a count one past the records",
         [](std::string&, std::string& o) { PutRecordWord(o, 0, RecordWordAt(o, 0) + 1); },
         "OBJS record"},
        {"a count one short of the records",
         [](std::string&, std::string& o) { PutRecordWord(o, 0, RecordWordAt(o, 0) - 1); },
         "short of its records"},
        {"a room below none",
         [](std::string&, std::string& o) { PutRecordWord(o, FirstRecord(o).room, 0xFFFFFFFEu); },
         "OBJS record 0 room -2 out of range"},
        {"a state length past the bytes",
         [](std::string&, std::string& o) { PutRecordWord(o, FirstRecord(o).length, 0x7FFFFFFFu); },
         "OBJS record 0 length beyond its bytes"},
        {"a name of length 0",
         [](std::string&, std::string& o) { PutRecordWord(o, FirstRecord(o).name, 0); },
         "OBJS record 0 name"},
        {"a name without its zero",
         [](std::string&, std::string& o)
         {
             const std::size_t name = FirstRecord(o).name;
             o[name + 4 + RecordWordAt(o, name) - 1] = 'x';
         },
         "OBJS record 0 name"},
        {"the records cut", [](std::string&, std::string& o) { o.resize(o.size() - 7); },
         "OBJS record"},
        {"another level's row", [](std::string& i, std::string&) { PutRecordWord(i, 0, 6); },
         "INFO level row 6 of another level"},
        {"the file cut", nullptr, "", [](std::string& file) { file.resize(file.size() - 9); }},
    };
    for (const Case& c : cases)
    {
        std::string damaged = whole;
        if (c.wholeEdit)
        {
            c.wholeEdit(damaged);
        }
        else
        {
            std::string info = whole.substr(places[0].offset, places[0].size);
            std::string objects = whole.substr(places[1].offset, places[1].size);
            c.edit(info, objects);
            damaged = testing_support::SaveBytes({{"INFO", info}, {"OBJS", objects}});
        }
        for (const bool withBackup : {true, false})
        {
            const std::string what = std::string(c.what) + (withBackup ? ", whole .bak" : "");
            for (const auto& file : std::filesystem::directory_iterator(m_folder.path()))
            {
                std::filesystem::remove(file.path());
            }
            testing_support::writeBytes(m_folder / LEVEL_SAVE_NAME, damaged);
            if (withBackup)
            {
                testing_support::writeBytes(m_folder / (std::string(LEVEL_SAVE_NAME) + ".bak"),
                                            whole);
            }
            const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
                64u << 20,
                [&]
                {
                    testing_support::CapturingLogger log;
                    // The level as its file made it: the skeleton stands.
                    m_skeleton->Revive(nullptr, true);
                    LevelSavegame save(0, 2, 5, 0);
                    save.Load();
                    save.TellRefusal();
                    save.TellRefusal();
                    std::string seen = m_skeleton->IsDead() ? "dead" : "standing";
                    save.Save();
                    Flush();
                    const std::string text = log.text();
                    const auto lines = [&](const std::string& part)
                    {
                        std::size_t n = 0;
                        for (std::size_t at = text.find(part); at != std::string::npos;
                             at = text.find(part, at + 1))
                        {
                            ++n;
                        }
                        return std::to_string(n);
                    };
                    return seen + ", refusals " +
                           lines(std::string("save file \"") + LEVEL_SAVE_NAME + "\" refused: ") +
                           ", told " + lines("Level save damaged: level reset.") + "\n" + text;
                });
            ASSERT_TRUE(outcome.returned) << what << ": " << outcome.ending;
            const std::string expected =
                withBackup ? "dead, refusals 1, told 0" : "standing, refusals 1, told 1";
            EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')), expected) << what << "\n"
                                                                                 << outcome.text;
            EXPECT_NE(outcome.text.find(c.field), std::string::npos) << what << "\n"
                                                                     << outcome.text;
            EXPECT_EQ(FileBytes(std::string(LEVEL_SAVE_NAME) + ".damaged"), damaged)
                << what << ": kept aside";
            if (withBackup)
            {
                EXPECT_EQ(FileBytes(std::string(LEVEL_SAVE_NAME) + ".bak"), whole)
                    << what << ": the .bak is kept";
            }
        }
    }
}

}  // namespace
