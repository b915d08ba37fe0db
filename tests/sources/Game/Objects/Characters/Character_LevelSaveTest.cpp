// The character's record in the level save: written field by field, read back into another
// character, agreed on by the independent Python reader, and refused whole when cut or damaged
// (in a child process with a hard memory limit).
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "GameTestPaths.h"
#include "Utils/StreamBuffer.h"
#include "support/CharacterWorld.h"
#include "support/MemoryLimitedChild.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t CHILD_BUDGET_BYTES = 256u << 20;

class Character_LevelSaveTest : public CharacterWorld
{
protected:
    /// The record character writes.
    static std::vector<std::uint8_t> Record(Character& character)
    {
        StreamBuffer stream;
        character.Serialize(&stream);
        std::vector<std::uint8_t> bytes(stream.size());
        stream.seek(0);
        EXPECT_EQ(stream.read(bytes.data(), stream.size()), bytes.size());
        return bytes;
    }
    /// Reads bytes into character as the level save does: a stream of exactly the record.
    static void Restore(Character& character, const std::vector<std::uint8_t>& bytes)
    {
        StreamBuffer stream;
        if (!bytes.empty())
        {
            (void)stream.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
        stream.seek(0);
        character.Deserialize(&stream);
    }
    /// The Python reader's lines for bytes.
    std::string PythonReads(const std::vector<std::uint8_t>& bytes, bool player) const
    {
        const std::string path = m_folder.path + "/record.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string command = "python3 '" + std::string(TOOLS_DIR) +
                                    "/read_character_record.py' " + (player ? "--player '" : "'") +
                                    path + "'";
        std::string out;
        if (FILE* reader = popen(command.c_str(), "r"))
        {
            char buffer[4096];
            while (std::fgets(buffer, sizeof(buffer), reader) != nullptr)
            {
                out += buffer;
            }
            EXPECT_EQ(pclose(reader), 0);
        }
        return out;
    }
    /// The reader's lines as this test expects them from the character's values.
    static std::string Expected(const Character& c, std::uint32_t state, bool player)
    {
        char line[256];
        std::string text;
        std::snprintf(line, sizeof(line), "visible %d enabled %d state %u dead %d\n",
                      c.IsVisible() ? 1 : 0, c.IsEnabled() ? 1 : 0, state, c.IsDead() ? 1 : 0);
        text += line;
        const auto vector = [&](const char* name, const Point3D<float>& v)
        {
            std::snprintf(line, sizeof(line), "%s %g %g %g\n", name, v.x, v.y, v.z);
            text += line;
        };
        vector("position", c.GetPosition());
        vector("rotation", c.GetRotation());
        vector("checkpoint", c.m_checkpointPosition);
        vector("revive", c.m_revivePosition);
        if (!player)
        {
            for (const PropertySheet* sheet : {&c.GetAddedSheet(), &c.GetFinalSheet()})
            {
                text += sheet == &c.GetAddedSheet() ? "added" : "final";
                for (std::size_t id = 0; id < sheet->size(); ++id)
                {
                    if ((*sheet)[id] != 0)
                    {
                        text += " " + std::to_string(id) + "=" + std::to_string((*sheet)[id]);
                    }
                }
                text += "\n";
            }
        }
        return text;
    }

    testing_support::TempDir m_folder;
};

TEST_F(Character_LevelSaveTest, AVillagersRecordRoundTripsAndThePythonReaderAgrees)
{
    Character& saved = *MakeCharacter("elder", "Elder_Village");
    saved.SetPosition({120.5f, -40.25f, 0.0f}, true);
    saved.SetRotation({0.0f, 0.0f, 1.5f});
    saved.m_checkpointPosition = {1, 2, 3};
    saved.m_revivePosition = {-4, 5, -6};
    saved.GetAddedSheet()[PROP_GOLD_BONUS] = 77 << 8;
    saved.UpdateGearsProperties();
    const std::vector<std::uint8_t> bytes = Record(saved);
    EXPECT_EQ(PythonReads(bytes, false),
              Expected(saved, static_cast<std::uint32_t>(saved.SM_GetState()), false));

    Character& restored = *MakeCharacter("elder_again", "Elder_Village");
    Restore(restored, bytes);
    EXPECT_EQ(restored.GetAddedSheet(), saved.GetAddedSheet());
    EXPECT_EQ(restored.GetFinalSheet(), saved.GetFinalSheet());
    EXPECT_EQ(restored.GetPosition(), saved.GetPosition());
    EXPECT_EQ(restored.GetRotation(), saved.GetRotation());
    EXPECT_EQ(restored.m_checkpointPosition, saved.m_checkpointPosition);
    EXPECT_EQ(restored.m_revivePosition, saved.m_revivePosition);
    EXPECT_FALSE(restored.IsDead());
}

TEST_F(Character_LevelSaveTest, ADeadMonsterComesBackDeadInLimbusAtItsStart)
{
    Character& goblin = *MakeCharacter("goblin", "Goblin");
    const Point3D<float> start = goblin.m_initialPosition;
    goblin.SetPosition({start.x + 300.0f, start.y, start.z}, true);
    goblin.m_isDead = true;
    goblin.SM_SetLimbusState(false);
    const std::vector<std::uint8_t> bytes = Record(goblin);
    Character& fresh = *MakeCharacter("goblin_again", "Goblin");
    Restore(fresh, bytes);
    EXPECT_TRUE(fresh.IsDead());
    EXPECT_TRUE(fresh.SM_IsInLimbus());
    EXPECT_EQ(fresh.GetPosition(), fresh.m_initialPosition) << "a monster goes back to its start";
    EXPECT_EQ(PythonReads(bytes, false).substr(0, 40), Expected(goblin, 0, false).substr(0, 40));
}

TEST_F(Character_LevelSaveTest, AMonsterSavedDeadOutsideTheLimbusComesBackInIt)
{
    Character& goblin = *MakeCharacter("goblin", "Goblin");
    goblin.m_isDead = true;
    ASSERT_FALSE(goblin.SM_IsInLimbus());
    const std::vector<std::uint8_t> bytes = Record(goblin);
    Character& fresh = *MakeCharacter("goblin_again", "Goblin");
    Restore(fresh, bytes);
    EXPECT_TRUE(fresh.IsDead());
    EXPECT_EQ(fresh.PROPS_Get(PROP_HP), 0);
    EXPECT_TRUE(fresh.SM_IsInLimbus());
}

TEST_F(Character_LevelSaveTest, ACutOrDamagedRecordChangesNothing)
{
    Character& saved = *MakeCharacter("elder", "Elder_Village");
    saved.SetPosition({500.0f, 500.0f, 0.0f}, true);
    saved.m_isDead = true;
    const std::vector<std::uint8_t> whole = Record(saved);
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badHeader = whole;
    badHeader[10] = 0xFF;  // the added sheet's count, after 6 object bytes and the state
    std::vector<std::uint8_t> hugeHeader = whole;
    for (int i = 10; i < 14; ++i)
    {
        hugeHeader[static_cast<std::size_t>(i)] = 0xFF;
    }
    const std::vector<Case> cases = {
        {"empty", {}},
        {"inside the object part", {whole.begin(), whole.begin() + 3}},
        {"inside a sheet", {whole.begin(), whole.begin() + 500}},
        {"one byte short", {whole.begin(), whole.end() - 1}},
        {"a damaged sheet count", badHeader},
        {"a sheet count of 2^32 - 1", hugeHeader},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_BUDGET_BYTES,
            [&]
            {
                Character& target = *MakeCharacter("target", "Elder_Village");
                const Point3D<float> position = target.GetPosition();
                const PropertySheet final = target.GetFinalSheet();
                Restore(target, c.bytes);
                return std::string(target.GetPosition() == position ? "" : " moved") +
                       (target.IsDead() ? " dead" : "") +
                       (target.GetFinalSheet() == final ? "" : " sheets");
            });
        EXPECT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, "") << c.what;
    }
}

}  // namespace
