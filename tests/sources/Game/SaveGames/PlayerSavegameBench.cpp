// Saving a full player slot as the game does, a block per frame: the hero of the sample class
// with progress in every section and a full bag, from the save call to the committed file.
#include "Game/SaveGames/PlayerSavegame.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"
#include "support/SaveFrameTimer.h"

#include <benchmark/benchmark.h>

namespace
{

/// Stacks in the hero's bag.
constexpr int STACKS = 100;

void BM_SaveAFullPlayerSlot(benchmark::State& state)
{
    const SampleArrays arrays;
    ObjectManager manager;
    PlayerManager players;
    Application& app = Singleton<Application>::s_inst;
    app.m_objectManager = &manager;
    app.m_playerManager = &players;
    {
        testing_support::SaveFolder folder;
        Character* hero = Character::CreatePlayer(0, 0, 0, "PlayerCharacter_0", false, false);
        players.GetLocalPlayer(0, false).m_character = hero;
        if (hero == nullptr || hero->m_playerSavegame == nullptr)
        {
            state.SkipWithError("no hero");
            return;
        }
        hero->GetInventory().m_unlimited = true;
        const int ring = Arrays::GetMemberIDByString<Arrays::ItemTable>("Ring_Copper");
        for (int i = 0; i < STACKS; ++i)
        {
            std::unique_ptr<ItemInstance> item = ItemInstance::Create(ring, 1);
            static_cast<void>(hero->GetInventory().AddItemInstance(item, true, false));
        }
        hero->SG_UnlockAllFastTravels();
        testing_support::SaveFrameTimer timer;
        for (auto _ : state)
        {
            timer.Time([hero] { hero->SG_Save(); });
        }
        timer.Report(state);
        manager.Flush();
    }
    app.m_objectManager = nullptr;
    app.m_playerManager = nullptr;
    PropertyMap::DestroyPropertyMaps();
}
BENCHMARK(BM_SaveAFullPlayerSlot)->Unit(benchmark::kMillisecond);

}  // namespace
