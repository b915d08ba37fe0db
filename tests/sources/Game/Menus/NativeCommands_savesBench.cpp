// The save list over a folder of 500 hero slots, as the main menu's load screen asks for it:
// the files sorted newest first and each page's slots opened for their summaries.
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/NativeCalls.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"

#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <utime.h>

namespace
{

constexpr int SLOTS = 500;

void BM_SaveListOf500Slots(benchmark::State& state)
{
    const SampleArrays arrays;
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    PlayerManager players;
    SavegameManager settings;
    Application& app = Singleton<Application>::s_inst;
    app.m_stringManager = &strings;
    app.m_playerManager = &players;
    app.m_settings = &settings;
    quire::standard_method_map_init();
    NativeCommands::RegisterAll();
    {
        const testing_support::SaveFolder folder;
        if (SaveSlots::CreateSlot("Anna", "KnightPlayerBase") != 0)
        {
            state.SkipWithError("no hero");
            return;
        }
        testing_support::SaveFolder::RunQueue();
        // Copies of the first hero, each a second older than the one before, listed in an
        // order unlike their age.
        const std::string first = folder / PlayerSavegame::SlotFileName(0);
        const std::time_t now = std::time(nullptr);
        for (int slot = 0; slot < SLOTS; ++slot)
        {
            const std::string name = folder / PlayerSavegame::SlotFileName(slot);
            if (slot > 0)
            {
                std::filesystem::copy_file(first, name);
            }
            const std::time_t when = now - (slot * 7919) % SLOTS;
            const utimbuf times{when, when};
            utime(name.c_str(), &times);
        }
        const quire::smart_ptr<quire::player> player(new quire::player);
        quire::as_environment env(player.get());
        for (auto _ : state)
        {
            const quire::smart_ptr<quire::as_array> list(new quire::as_array(player.get()));
            const quire::as_value result = CallNative(
                env, "NativeGetSaveIDsList",
                {quire::as_value(0), quire::as_value(SLOTS), quire::as_value(list.get())});
            if (list->size() != SLOTS)
            {
                state.SkipWithError("not every slot listed");
                break;
            }
            benchmark::DoNotOptimize(result);
        }
    }
    quire::clear_standard_method_map();
    app.m_stringManager = nullptr;
    app.m_playerManager = nullptr;
    app.m_settings = nullptr;
}
BENCHMARK(BM_SaveListOf500Slots)->Unit(benchmark::kMillisecond);

void BM_SortedSaveFileNamesOf500Slots(benchmark::State& state)
{
    const testing_support::SaveFolder folder;
    const std::time_t now = std::time(nullptr);
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        const std::string name = folder / PlayerSavegame::SlotFileName(slot);
        testing_support::writeBytes(name, "x");
        const std::time_t when = now - (slot * 7919) % SLOTS;
        const utimbuf times{when, when};
        utime(name.c_str(), &times);
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PlayerSavegame::SG_GetSavegameList(true));
    }
}
BENCHMARK(BM_SortedSaveFileNamesOf500Slots)->Unit(benchmark::kMillisecond);

}  // namespace
