#include "Game/ObjectsSub/Animations/AnimSetManager.h"

#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"
#include "Utils/Assert.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/memory/allocHooks.h"

AnimSetManager::~AnimSetManager() = default;

AnimationSet& AnimSetManager::Insert(int setId)
{
    boost::intrusive_ptr<AnimationSet> set(new (ferrix::memory::EMH_DEFAULT) AnimationSet(), false);
    set->CreateAnimSet();
    set->SetLoadOnDemand(true);
    return *(m_sets[setId] = std::move(set));
}

AnimationSet* AnimSetManager::GetSet(int setId) const
{
    const auto found = m_sets.find(setId);
    return found != m_sets.end() ? found->second.get() : nullptr;
}

AnimationSet* AnimSetManager::Ensure(int setId)
{
    if (AnimationSet* set = GetSet(setId))
    {
        return set;
    }
    return setId < 0 ? nullptr : &Insert(setId);
}

int AnimSetManager::Create()
{
    --m_nextSetId;
    ASSERT(Exists(m_nextSetId) == false);
    Insert(m_nextSetId);
    return m_nextSetId;
}

void AnimSetManager::AddAnim(int setId, int animId)
{
    AnimationSet* set = Ensure(setId);
    if (set != nullptr && !set->IsLoadOnDemand())
    {
        (void)set->LoadAnimation(animId);
    }
}

void AnimSetManager::AddTemplateAnim(int setId, int animId)
{
    AnimationSet* set = Ensure(setId);
    if (set == nullptr)
    {
        return;
    }
    const Animation& loaded = set->LoadAnimation(animId);
    if (loaded.SetIndex == -1 || set->GetDynamicSet() == nullptr)
    {
        return;
    }
    set->GetDynamicSet()->setDefaultAnimationLibrary(ferrix::collada::CColladaDatabase(
        loaded.Name.c_str(), &ferrix::collada::CColladaDatabase::DefaultFactory));
}

boost::intrusive_ptr<AnimatorSet> AnimSetManager::GetAnimator(int setId)
{
    const auto found = m_sets.find(setId);
    if (found == m_sets.end())
    {
        return nullptr;
    }
    AnimationSet& set = *found->second;
    if (set.GetDynamicSet() != nullptr && set.GetDynamicSet()->needsCompile())
    {
        MemoryContext context(MemoryContext::ANIM_SET_COMPILE);
        set.GetDynamicSet()->compile();
    }
    MemoryContext context(MemoryContext::ANIM_SET_INSTANCE);
    boost::intrusive_ptr<AnimatorSet> animator(
        new (ferrix::memory::EMH_DEFAULT) AnimatorSet(found->second), false);
    set.CalculateCacheSize();
    if (ferrix::scene::ITimelineController* timeline = animator->getTimelineCtrl())
    {
        timeline->setLoop(false);
    }
    return animator;
}

void AnimSetManager::Flush()
{
    m_sets.clear();
    m_nextSetId = -1;
}
