#include "Core/ObjectManager/ObjectManager.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Game/Objects/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int OBJECT_COUNT = 1000;

/// A manager installed in the application and filled with updating decorations.
class Level
{
public:
    Level()
    {
        Singleton<Application>::s_inst.m_objectManager = &m_manager;
        for (int i = 0; i < OBJECT_COUNT; ++i)
        {
            m_handles.push_back(Spawn("decor_" + std::to_string(i)));
        }
        m_manager.Update(1.0f);
    }
    ~Level()
    {
        m_manager.Flush();
        Singleton<Application>::s_inst.m_objectManager = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    ObjectHandle Spawn(const std::string& name)
    {
        const ObjectHandle handle = m_manager.Spawn("Decor", name.c_str(), false, false);
        handle.GetObject()->setUpdating(true);
        return handle;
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

void BM_ObjectManagerUpdate(benchmark::State& state)
{
    Level level;
    for (auto _ : state)
    {
        level.m_manager.Update(1.0f);
    }
    benchmark::DoNotOptimize(level.m_manager.m_gameObjectsUpdated);
    state.SetItemsProcessed(state.iterations() * OBJECT_COUNT);
}
BENCHMARK(BM_ObjectManagerUpdate);

/// Every handle resolved once per update; with churn one object is replaced before each update
/// (not timed), so every handle has to look its id up again.
void BM_HandleResolution(benchmark::State& state)
{
    const bool churn = state.range(0) != 0;
    Level level;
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

}  // namespace
