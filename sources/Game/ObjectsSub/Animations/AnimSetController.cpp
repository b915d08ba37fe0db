#include "Game/ObjectsSub/Animations/AnimSetController.h"

#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

AnimSetController::AnimSetController(ferrix::scene::ISceneNode* node, int setId, WithoutAnimators)
    : AnimController(node, true), m_setId(setId)
{
}

AnimSetController::AnimSetController(ferrix::scene::ISceneNode* node, int setId)
    : AnimSetController(node, setId, WithoutAnimators{})
{
    if (node == nullptr)
    {
        return;
    }
    if (const boost::intrusive_ptr<AnimatorSet> set =
            Singleton<AnimSetManager>::s_inst.GetAnimator(setId))
    {
        node->addAnimator(set.get());
    }
}

AnimatorSet* AnimSetController::GetSet(unsigned anim) const
{
    return dynamic_cast<AnimatorSet*>(GetAnim(anim));
}

boost::intrusive_ptr<AnimationSet> AnimSetController::GetAnimationSet() const
{
    const AnimatorSet* set = GetSet(0);
    return set != nullptr ? set->GetAnimationSet() : nullptr;
}

int AnimSetController::GetNumClip(unsigned anim) const
{
    const AnimatorSet* set = GetSet(anim);
    return set != nullptr ? set->getAnimationCount() : 0;
}

bool AnimSetController::HasClip(const char* name, unsigned anim) const
{
    (void)name;
    (void)anim;
    return false;
}

int AnimSetController::GetClipDuration(unsigned anim) const
{
    (void)anim;
    return -1;
}

bool AnimSetController::PlayClip(const char* name, bool loop, int unused, unsigned anim)
{
    (void)name;
    (void)loop;
    (void)unused;
    (void)anim;
    return false;
}

bool AnimSetController::PlayClip(unsigned id, bool loop, int unused, unsigned anim)
{
    (void)unused;
    AnimatorSet* set = GetSet(anim);
    return id != static_cast<unsigned>(-1) && set != nullptr && PlayOn(*set, id, loop);
}

bool AnimSetController::PlayOn(AnimatorSet& set, unsigned id, bool loop)
{
    ferrix::scene::ITimelineController* timeline = set.getTimelineCtrl();
    if (timeline == nullptr)
    {
        return false;
    }
    const int previous = set.getCurrentAnimation();
    const int setIndex = set.SetCurrentAnimation(static_cast<int>(id));
    if (setIndex == -1)
    {
        return false;
    }
    if (timeline->getClipCount() > 0)
    {
        set.setAnimationClip(m_clip);
    }
    Started(set, setIndex == previous, loop, m_displacement);
    return true;
}

void AnimSetController::SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                                     void* eventData)
{
    if (AnimatorSet* set = GetSet(0))
    {
        set->SetCallbacks(onEnd, endData, onEvent, eventData);
    }
}
