#include "Data/PyData/SoundRows.h"

#include "Data/PyData/PyDataTables.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using namespace RecordTestSupport;
using namespace SoundRows;

/// A CharSounds row: the four lists, then the two flags.
void AppendCharSounds(Bytes& bytes, const std::vector<std::vector<std::uint32_t>>& lists,
                      bool flesh, bool metal)
{
    for (const std::vector<std::uint32_t>& list : lists)
    {
        Append32(bytes, static_cast<std::uint32_t>(list.size()));
        for (std::uint32_t sound : list)
        {
            Append32(bytes, sound);
        }
    }
    bytes.push_back(flesh ? 1 : 0);
    bytes.push_back(metal ? 1 : 0);
}

class SoundRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bytes rows;
        Append32(rows, 3);
        AppendCharSounds(rows, {{1}, {2, 3}, {4}, {5}}, true, true);  // flesh and metal
        AppendCharSounds(rows, {{}, {}, {}, {}}, false, true);        // metal, no sounds
        AppendCharSounds(rows, {{7}, {}, {8, 9}, {10}}, false, false);
        BytesStream stream(rows);
        ASSERT_TRUE(Arrays::CharSoundsTable::read(&stream));
        ASSERT_EQ(stream.tell(), stream.size());
    }
    void TearDown() override { FreeTables<Arrays::CharSoundsTable, Arrays::Listeners>(); }
};

TEST_F(SoundRowsTest, ACharacterOutsideTheTableTakesRowTwo)
{
    const Structs::CharSounds* rows = Arrays::CharSoundsTable::members;
    EXPECT_EQ(CharSoundsOf(0), &rows[0]);
    EXPECT_EQ(CharSoundsOf(1), &rows[1]);
    EXPECT_EQ(CharSoundsOf(-1), &rows[2]);
    EXPECT_EQ(CharSoundsOf(3), &rows[2]);
    FreeTables<Arrays::CharSoundsTable>();
    EXPECT_EQ(CharSoundsOf(0), nullptr);

    // The level applies the second listener row; a table without one gives none.
    EXPECT_EQ(LevelListener(), nullptr);
    Bytes listeners;
    Append32(listeners, 2);
    for (std::uint32_t v = 0; v < 12; ++v)
    {
        Append32(listeners, v);
    }
    BytesStream stream(listeners);
    ASSERT_TRUE(Arrays::Listeners::read(&stream));
    ASSERT_NE(LevelListener(), nullptr);
    EXPECT_EQ(LevelListener()->Anchor, 6);
}

TEST_F(SoundRowsTest, AHitPlaysTheVictimsAndTheAttackersLists)
{
    const Structs::CharSounds& both = Arrays::CharSoundsTable::members[0];
    const Structs::CharSounds& golem = Arrays::CharSoundsTable::members[1];
    const Structs::CharSounds& plain = Arrays::CharSoundsTable::members[2];
    struct Case
    {
        const char* what;
        const Structs::CharSounds* attacker;
        const Structs::CharSounds* victim;
        bool dead;
        std::int32_t damage;
        std::int32_t victimSound;  // with draw 1
        std::int32_t impactSound;  // with draw 1
    };
    const Case cases[] = {
        {"flesh wins over metal", &plain, &both, false, 5, 3, 9},
        {"metal victim", &both, &golem, false, 5, -1, 5},
        {"neither flesh nor metal", &both, &plain, false, 5, -1, -1},
        {"no damage, alive", &plain, &both, false, 0, -1, -1},
        {"no damage, killed", &plain, &both, true, 0, 1, -1},
        {"killed by an object", nullptr, &plain, true, 3, 7, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PickSound(VictimSounds(*c.victim, c.dead, c.damage), 1), c.victimSound);
        EXPECT_EQ(PickSound(ImpactSounds(c.attacker, *c.victim, c.damage), 1), c.impactSound);
    }
}

}  // namespace
