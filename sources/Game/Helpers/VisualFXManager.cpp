// The effect manager: pools of effect instances and the plays of effect sets.
//
// A play of a set lives from PlayAnimFXSet until its last effect has run out of loops (for a
// sequence, after its repeats), then it is freed, and the play it is an element of hears of it:
// a sequence moves on to its next element, any other set ends too. A play whose element cannot
// start (an empty element, an unknown effect, an exhausted pool) ends at once, so that no play
// waits for an effect that never plays. Nesting is bounded, so that sets naming each other in
// the design data cannot recurse without end.
#include "Game/Helpers/VisualFXManager.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualObject.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/scene/ITimelineController.h"

#include <algorithm>

namespace
{

/// An element kind naming another set.
constexpr std::int32_t KIND_SET = 1;

using Table = Arrays::AnimatedEffectTable;

}  // namespace

VisualFXManager::AnimatedFXInfo::AnimatedFXInfo() = default;
VisualFXManager::AnimatedFXInfo::~AnimatedFXInfo() = default;
VisualFXManager::AnimatedFXInfo::AnimatedFXInfo(AnimatedFXInfo&&) noexcept = default;
VisualFXManager::AnimatedFXInfo& VisualFXManager::AnimatedFXInfo::operator=(
    AnimatedFXInfo&&) noexcept = default;

VisualFXManager::VisualFXManager() = default;

VisualFXManager::~VisualFXManager() = default;

// ---- Libraries ----

void VisualFXManager::BuildLibraries()
{
    if (!m_pools.empty())
    {
        return;
    }
    m_built = true;
    for (std::uint32_t i = 0;
         Arrays::EffectDict::members != nullptr && i < Arrays::EffectDict::size; ++i)
    {
        AnimatedFXInfo& pool = m_pools.emplace_back();
        const char* name = Arrays::EffectDict::members[i].Name;
        pool.file = name != nullptr ? name : "";
    }
    if (!m_sets.empty() || Table::members == nullptr)
    {
        return;
    }
    m_sets.resize(Table::size);
    for (std::uint32_t r = 0; r < Table::size; ++r)
    {
        const Structs::AnimFXTpl& row = Table::members[r];
        AnimFXSetInfo& set = m_sets[r];
        set.row = &row;
        for (std::uint32_t e = 0; e < row.StepsSize; ++e)
        {
            const Structs::AnimFX& element = row.Steps[e];
            set.steps.push_back({element.Redir != 0 ? KIND_SET : 0, element.File});
        }
        if (row.ForceCache)
        {
            RegisterFXSetToLoad(static_cast<std::int32_t>(r));
        }
    }
}

void VisualFXManager::PreCacheLibraries()
{
    m_built = true;
}

void VisualFXManager::FlushLibraries()
{
    _FlushAnimDict();
}

void VisualFXManager::_FlushAnimDict()
{
    for (AnimatedFX* fx : std::vector<AnimatedFX*>(m_ended))
    {
        DropAnimatedFX(fx);
    }
    m_ended.clear();
    m_pools.clear();
    m_sets.clear();
    m_built = false;
}

void VisualFXManager::RegisterFXToLoad(std::int32_t effect)
{
    if (Arrays::RowAt<Arrays::EffectDict>(effect) != nullptr &&
        std::find(m_toLoad.begin(), m_toLoad.end(), effect) == m_toLoad.end())
    {
        m_toLoad.push_back(effect);
    }
}

void VisualFXManager::RegisterFXSetToLoad(std::int32_t row)
{
    // Sets are walked once each, so that sets naming each other end the walk.
    std::vector<std::int32_t> pending{row};
    std::vector<std::int32_t> seen;
    while (!pending.empty())
    {
        const std::int32_t current = pending.back();
        pending.pop_back();
        const Structs::AnimFXTpl* set = Arrays::RowAt<Table>(current);
        if (set == nullptr || std::find(seen.begin(), seen.end(), current) != seen.end())
        {
            continue;
        }
        seen.push_back(current);
        for (std::uint32_t e = 0; e < set->StepsSize; ++e)
        {
            const Structs::AnimFX& element = set->Steps[e];
            if (element.Redir == KIND_SET)
            {
                pending.push_back(element.File);
            }
            else
            {
                RegisterFXToLoad(element.File);
            }
        }
    }
}

// ---- Instances ----

AnimatedFX* VisualFXManager::TakeInstance(std::int32_t effect)
{
    if (effect < 0 || static_cast<std::size_t>(effect) >= m_pools.size())
    {
        return nullptr;
    }
    AnimatedFXInfo& pool = m_pools[static_cast<std::size_t>(effect)];
    AnimatedFX* fx = nullptr;
    if (!pool.free.empty())
    {
        fx = pool.free.back();
        pool.free.pop_back();
        if (fx->GetVisualObject() != nullptr)
        {
            fx->GetVisualObject()->SetScaling(1.0f);
        }
    }
    else if (pool.instances.size() >= MAX_INSTANCES)
    {
        return nullptr;
    }
    else
    {
        fx = pool.instances.emplace_back(std::make_unique<AnimatedFX>(effect)).get();
        fx->Load(pool.file.c_str(), nullptr, 1.0f, -1, true);
    }
    pool.inUse.push_back(fx);
    return fx;
}

void VisualFXManager::DropAnimatedFX(AnimatedFX*& fx)
{
    if (fx == nullptr)
    {
        return;
    }
    const std::int32_t effect = fx->GetEffectId();
    if (!m_built || effect < 0 || static_cast<std::size_t>(effect) >= m_pools.size())
    {
        fx = nullptr;
        return;
    }
    AnimatedFXInfo& pool = m_pools[static_cast<std::size_t>(effect)];
    pool.inUse.remove(fx);
    if (std::find(pool.free.begin(), pool.free.end(), fx) == pool.free.end())
    {
        pool.free.push_back(fx);
    }
    std::erase(m_ended, fx);
    // A play held by the instance alone (a grabbed effect) ends with it.
    if (AnimFXSetData* play = fx->GetSetData())
    {
        fx->ClearSetData();
        EndPlay(play);
    }
    fx->SetHeldByScript(false);
    fx->SetOwner(nullptr);
    fx->SyncIrrData(false);
    fx->SetPosition({});
    fx->SyncIrrData(false);
    fx->SetVisible(false);
    fx = nullptr;
}

void VisualFXManager::DropAnimatedFXSetByID(std::int32_t row)
{
    const Structs::AnimFXTpl* set = Arrays::RowAt<Table>(row);
    if (set == nullptr || set->StepsSize == 0)
    {
        return;
    }
    const std::int32_t effect = set->Steps[0].File;
    if (effect < 0 || static_cast<std::size_t>(effect) >= m_pools.size())
    {
        return;
    }
    // Every instance playing is returned, not only the first.
    const std::list<AnimatedFX*>& inUse = m_pools[static_cast<std::size_t>(effect)].inUse;
    for (AnimatedFX* fx : std::vector<AnimatedFX*>(inUse.begin(), inUse.end()))
    {
        DropAnimatedFX(fx);
    }
}

void VisualFXManager::DBG_GetAnimatedFXStats(std::uint32_t& freeCount,
                                             std::uint32_t& inUseCount) const
{
    freeCount = 0;
    inUseCount = 0;
    for (const AnimatedFXInfo& pool : m_pools)
    {
        freeCount += static_cast<std::uint32_t>(pool.free.size());
        inUseCount += static_cast<std::uint32_t>(pool.inUse.size());
    }
}

std::size_t VisualFXManager::GetEffectCount() const
{
    std::uint32_t freeCount = 0;
    std::uint32_t inUseCount = 0;
    DBG_GetAnimatedFXStats(freeCount, inUseCount);
    return inUseCount;
}

// ---- Playing one effect ----

void VisualFXManager::PlayAnimFX(std::int32_t effect, const Point3D<float>& position,
                                 const GameObject* owner, const AnimFXData* settings)
{
    PlayEffect(effect, position, nullptr, owner, settings);
}

void VisualFXManager::PlayAnimFX(std::int32_t effect, const Point3D<float>& position,
                                 const Point3D<float>& rotation, const GameObject* owner,
                                 const AnimFXData* settings)
{
    PlayEffect(effect, position, &rotation, owner, settings);
}

bool VisualFXManager::PlayEffect(std::int32_t effect, const Point3D<float>& position,
                                 const Point3D<float>* rotation, const GameObject* owner,
                                 const AnimFXData* settings)
{
    AnimatedFX* fx = TakeInstance(effect);
    if (fx == nullptr)
    {
        return false;
    }
    fx->SetPosition(position);
    fx->SetOwner(nullptr);
    fx->SyncIrrData(false);
    if (rotation != nullptr)
    {
        fx->SetRotation(*rotation);
    }
    fx->SetLooping(true);
    fx->SetStart();
    const AnimFXData defaults;
    const AnimFXData& used = settings != nullptr ? *settings : defaults;
    fx->SetAnimFX(used.followRotation, used.rotateOnAttach, used.scaleWithOwner, used.speed,
                  used.loops, used.setData, &__Anim_EndOfLoop);
    if (settings != nullptr)
    {
        fx->SetTimer(settings->timer);
    }
    if (owner != nullptr)
    {
        fx->SetOwner(owner);
        fx->SyncIrrData(true);
    }
    fx->SetVisible(true);
    return true;
}

// ---- Lasting effects ----

AnimatedFX* VisualFXManager::GrabAnimFX(std::int32_t row, const GameObject* owner)
{
    AnimFXSetInfo* set = SetOf(row);
    if (set == nullptr || set->steps.empty())
    {
        return nullptr;
    }
    AnimatedFX* fx = TakeInstance(set->steps.front().id);
    if (fx == nullptr)
    {
        return nullptr;
    }
    const std::int32_t element = StartElement(*set->row);
    AnimFXSetData* play = NewPlay(*set, row, element, {}, {}, owner, nullptr);
    const AnimFXData settings = SettingsOf(*set->row, element, play, true);
    fx->SetOwner(owner);
    fx->SyncIrrData(true);
    fx->SyncIrrData(true);
    fx->SetLooping(true);
    fx->SetStart();
    fx->SetAnimFX(settings.followRotation, settings.rotateOnAttach, settings.scaleWithOwner,
                  settings.speed, -1, play, &__Anim_EndOfLoop);
    fx->SetVisible(true);
    return fx;
}

// ---- Per frame ----

void VisualFXManager::Update()
{
    const ProfilingScope scope("VisualFXManager::Update");
    for (AnimatedFXInfo& pool : m_pools)
    {
        // An update may end a play and start the next step's instance: walk a copy.
        for (AnimatedFX* fx : std::vector<AnimatedFX*>(pool.inUse.begin(), pool.inUse.end()))
        {
            fx->Update();
        }
    }
    for (AnimatedFX* fx : std::vector<AnimatedFX*>(m_ended))
    {
        ferrix::collada::ISceneNodeAnimator* animator = fx->GetAnimator();
        ferrix::scene::ITimelineController* timeline =
            animator != nullptr ? animator->getTimelineCtrl() : nullptr;
        if (timeline != nullptr && fx->GetVisualObject() != nullptr)
        {
            const int end = timeline->getCurrentClipEnd();
            if (timeline->CurrentTime != end)
            {
                fx->SetEnd();
            }
            animator->animateNode(fx->GetVisualObject()->GetSceneNode(),
                                  static_cast<std::uint32_t>(end));
        }
        if (!fx->IsVisible())
        {
            DropAnimatedFX(fx);
        }
    }
}
