#include "Core/ObjectManager/ObjectManager.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Game/Level/Level.h"
#include "Game/Objects/GameObject.h"
#include "Utils/StreamBuffer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int OBJECT_COUNT = 1000;

/// A manager installed in the application and filled with item drops, game objects that update
/// every pass (the drift to their spot, then path, rotation, sub-objects and target position).
class UpdatingLevel
{
public:
    explicit UpdatingLevel(int count = OBJECT_COUNT)
    {
        Singleton<Application>::s_inst.m_objectManager = &m_manager;
        for (int i = 0; i < count; ++i)
        {
            m_handles.push_back(Spawn("item_" + std::to_string(i)));
        }
        m_manager.Update(1.0f);
    }
    ~UpdatingLevel()
    {
        m_manager.Flush();
        Singleton<Application>::s_inst.m_objectManager = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    ObjectHandle Spawn(const std::string& name)
    {
        return m_manager.Spawn("Item", name.c_str(), false, false);
    }
    /// Deletes the object of handle at the next update.
    void Discard(const ObjectHandle& handle)
    {
        ObjectBase* object = handle.GetObject();
        object->Delete();
        object->SetDeletionCountdown(0);
        m_manager.MarkForDeletion(object);
    }

    ObjectManager m_manager;
    std::vector<ObjectHandle> m_handles;
};

/// One manager update over n updating objects.
void BM_ObjectManagerUpdate(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    UpdatingLevel level(count);
    for (auto _ : state)
    {
        level.m_manager.Update(1.0f);
    }
    if (level.m_manager.m_gameObjectsUpdated != count)
    {
        state.SkipWithError("not every object updated");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ObjectManagerUpdate)->Arg(1000)->Arg(10000);

/// Every handle resolved once per update; with churn one object is replaced before each update
/// (not timed), so every handle has to look its id up again.
void BM_HandleResolution(benchmark::State& state)
{
    const bool churn = state.range(0) != 0;
    UpdatingLevel level;
    int spawned = 0;
    for (auto _ : state)
    {
        if (churn)
        {
            state.PauseTiming();
            ObjectHandle& slot = level.m_handles[spawned % OBJECT_COUNT];
            level.Discard(slot);
            slot = level.Spawn("churn_" + std::to_string(spawned++));
            level.m_manager.Update(1.0f);
            state.ResumeTiming();
        }
        for (const ObjectHandle& handle : level.m_handles)
        {
            benchmark::DoNotOptimize(handle.GetObject());
        }
    }
    state.SetItemsProcessed(state.iterations() * OBJECT_COUNT);
}
BENCHMARK(BM_HandleResolution)->Arg(0)->Arg(1);

/// The level file the loading benchmark serves.
std::string s_levelText;

std::unique_ptr<IStreamBase> OpenLevelText(const char* path)
{
    (void)path;
    auto stream = std::make_unique<StreamBuffer>();
    (void)stream->write(s_levelText.data(), static_cast<std::uint32_t>(s_levelText.size()));
    return stream;
}

/// A level file of n objects read to its end, one element per call: the time per object stays
/// the same however many objects the level has.
void BM_LevelFileLoad(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    s_levelText = "<Level>";
    for (int i = 0; i < count; ++i)
    {
        s_levelText += "<Object gametype=\"Dummy\" name=\"object_" + std::to_string(i) +
                       "\" position=\"" + std::to_string(i) + ",0,0\"/>";
    }
    s_levelText += "</Level>";
    ObjectManager manager;
    Singleton<Application>::s_inst.m_objectManager = &manager;
    {
        ::Level level;
        level.m_fileOpener = &OpenLevelText;
        for (auto _ : state)
        {
            while (!level.LoadFile("bench.xml", "Level"))
            {
            }
            state.PauseTiming();
            if (manager.GetObjectCount() != count)
            {
                state.SkipWithError("not every object loaded");
            }
            manager.Flush();
            state.ResumeTiming();
        }
    }
    Singleton<Application>::s_inst.m_objectManager = nullptr;
    PropertyMap::DestroyPropertyMaps();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LevelFileLoad)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
