#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"

#include "Core/Verizude/Nodes/Animators/AnimatorCallbacks.h"

namespace
{

boost::intrusive_ptr<ferrix::collada::CAnimationSet> DynamicSetOf(const AnimationSet* set)
{
    return set != nullptr ? set->GetDynamicSet() : nullptr;
}

}  // namespace

AnimatorSet::AnimatorSet(boost::intrusive_ptr<AnimationSet> set)
    : ferrix::collada::CSceneNodeAnimatorSet(DynamicSetOf(set.get())), m_set(std::move(set))
{
}

AnimatorSet::~AnimatorSet()
{
    if (m_current != nullptr)
    {
        --m_current->Users;
    }
}

void AnimatorSet::Select(Animation& record)
{
    ++record.Users;
    ++record.UseCount;
    if (m_current != nullptr)
    {
        --m_current->Users;
    }
    m_current = &record;
    ferrix::collada::CSceneNodeAnimatorSet::setCurrentAnimation(record.SetIndex);
}

int AnimatorSet::SetCurrentAnimation(int id)
{
    if (!m_set)
    {
        return -1;
    }
    Animation& record = m_set->GetAnimation(id);
    if (record.SetIndex == -1)
    {
        return -1;
    }
    Select(record);
    return record.SetIndex;
}

void AnimatorSet::setCurrentAnimation(int setIndex)
{
    if (!m_set)
    {
        return;
    }
    Animation& record = m_set->GetAnimationBySetIndex(setIndex);
    if (record.SetIndex != -1)
    {
        Select(record);
    }
}

void AnimatorSet::updateTime(ferrix::core::u32 timeMs)
{
    ferrix::collada::CSceneNodeAnimatorSet::updateTime(timeMs);
    m_applicator.CheckCallback(getTimelineCtrl());
}

void AnimatorSet::animateNode(ferrix::scene::ISceneNode* node, ferrix::core::u32 timeMs)
{
    ferrix::collada::CSceneNodeAnimatorSet::animateNode(node, timeMs);
    m_applicator.AnimateNode(timeMs);
    m_applicator.CheckCallback(getTimelineCtrl());
}

void AnimatorSet::onUnbind(ferrix::scene::ISceneNode* node)
{
    m_applicator.SetRefNode(nullptr);
    ferrix::collada::CSceneNodeAnimatorSet::onUnbind(node);
}

void AnimatorSet::SetCallbacks(AnimApplicator::EndCallback onEnd, void* endData,
                               EventCallback onEvent, void* eventData)
{
    InstallAnimatorCallbacks(*this, onEvent, eventData, &AnimatorSet::_CBAnim, this);
    m_applicator.SetCallback(onEnd, endData);
}

void AnimatorSet::_CBAnim(ferrix::scene::ITimelineController* timeline, void* animatorSet)
{
    static_cast<AnimatorSet*>(animatorSet)->m_applicator.MarkEnd(timeline);
}
