// A full player save being written is killed after each of its blocks in turn: the slot that loads
// afterwards is the old save or the new one, whole, never a mix.
#include "PlayerSaveWorld.h"
#include "Utils/Savegame.h"
#include "support/KilledSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

class PlayerSavegame_crashTest : public PlayerSaveWorld
{
};

TEST_F(PlayerSavegame_crashTest, AKilledFullSaveLoadsAsTheOldOrTheNewOne)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    FillProgress(*hero);
    // Enough stacks that the file takes several blocks.
    for (int i = 0; i < 60; ++i)
    {
        static_cast<void>(Give(*hero, "Ring_Copper"));
    }
    hero->SG_Save();
    Flush();
    const std::string oldFile = FileBytes("tr2_000.savegame");
    hero->m_playerSavegame->m_playerName = "Renamed";
    hero->GetInventory().m_gold = 99;
    hero->SG_Save();
    Flush();
    const std::string newFile = FileBytes("tr2_000.savegame");
    ASSERT_NE(newFile, oldFile);
    const int blocks =
        static_cast<int>((newFile.size() + Savegame::BLOCK_BYTES - 1) / Savegame::BLOCK_BYTES);
    ASSERT_GE(blocks, 3);
    // One step per block; the last one also commits the file.
    for (int steps = 0; steps <= blocks; ++steps)
    {
        testing_support::writeBytes(m_folder / "tr2_000.savegame", oldFile);
        std::filesystem::remove(m_folder / "tr2_000.savegame.bak");
        testing_support::SaveAndKillAfter(steps, [hero] { hero->SG_Save(); });

        EXPECT_TRUE(FileBytes("tr2_000.savegame") == (steps == blocks ? newFile : oldFile))
            << "killed after step " << steps;
        PlayerSavegame loaded(0, PlayerSavegame::LOAD_HEADER, false);
        EXPECT_EQ(loaded.m_playerName, steps == blocks ? "Renamed" : "Wanderer")
            << "killed after step " << steps;
    }
}

}  // namespace
