#include "Game/ObjectsSub/Animations/AnimController.h"

#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"
#include "Core/Verizude/Nodes/Animators/AnimationSet.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"

#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ITimelineController.h"

#include <iterator>

AnimController::AnimController(ferrix::scene::ISceneNode* node, bool removeAnimators) : m_node(node)
{
    if (removeAnimators && m_node)
    {
        m_node->removeAnimators();
        return;
    }
    SetCallbacks(&_CBAnim_DoNothing, this, &_CBEvent_DoNothing, this);
}

AnimController::~AnimController() = default;

void AnimController::_CBAnim_DoNothing(ferrix::scene::ITimelineController* timeline, void* userData)
{
    (void)timeline;
    (void)userData;
}

void AnimController::_CBEvent_DoNothing(const ferrix::collada::STriggeredEvent& event,
                                        void* userData)
{
    (void)event;
    (void)userData;
}

ferrix::collada::ISceneNodeAnimator* AnimController::GetAnim(unsigned anim) const
{
    if (!m_node || anim >= m_node->getAnimators().size())
    {
        return nullptr;
    }
    auto entry = m_node->getAnimators().begin();
    std::advance(entry, anim);
    return dynamic_cast<ferrix::collada::ISceneNodeAnimator*>(entry->get());
}

ferrix::scene::ITimelineController* AnimController::GetTimeline(unsigned anim) const
{
    const ferrix::collada::ISceneNodeAnimator* animator = GetAnim(anim);
    return animator != nullptr ? animator->getTimelineCtrl() : nullptr;
}

int AnimController::GetNumAnim() const
{
    return m_node ? static_cast<int>(m_node->getAnimators().size()) : 0;
}

int AnimController::GetNumClip(unsigned anim) const
{
    const ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    return timeline != nullptr ? timeline->getClipCount() : 0;
}

bool AnimController::HasClip(const char* name, unsigned anim) const
{
    const ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    return timeline != nullptr && timeline->getClipCount() > 0 &&
           timeline->getClipIndex(name) != -1;
}

int AnimController::GetClipDuration(unsigned anim) const
{
    const ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    return timeline != nullptr ? timeline->getCurrentClipLength() : -1;
}

boost::intrusive_ptr<AnimationSet> AnimController::GetAnimationSet() const
{
    return nullptr;
}

void AnimController::Start(ferrix::collada::ISceneNodeAnimator& animator, int clip, bool loop)
{
    const bool same = animator.getTimelineCtrl()->getCurrentClipIndex() == clip;
    animator.setAnimationClip(clip);
    Started(animator, same, loop, false);
}

void AnimController::Started(ferrix::collada::ISceneNodeAnimator& animator, bool sameAnimation,
                             bool loop, bool displacement)
{
    ferrix::scene::ITimelineController* timeline = animator.getTimelineCtrl();
    if (sameAnimation && !timeline->getLoop())
    {
        const AnimApplicator* applicator = GetApplicator(&animator);
        timeline->jumpTo(timeline->RangeStart +
                         (applicator != nullptr ? applicator->GetEndOvershoot() : 0));
    }
    timeline->setLoop(loop);
    timeline->setScale(1.0f);
    if (auto* root = dynamic_cast<RootSceneNode*>(m_node.get()))
    {
        root->NewAnim(displacement);
    }
    m_node->setAnimated(true);
}

bool AnimController::PlayClip(unsigned index, bool loop, int unused, unsigned anim)
{
    (void)unused;
    ferrix::collada::ISceneNodeAnimator* animator = GetAnim(anim);
    const ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    if (animator == nullptr || timeline == nullptr ||
        index >= static_cast<unsigned>(timeline->getClipCount()))
    {
        return false;
    }
    Start(*animator, static_cast<int>(index), loop);
    return true;
}

bool AnimController::PlayClip(const char* name, bool loop, int unused, unsigned anim)
{
    (void)unused;
    ferrix::collada::ISceneNodeAnimator* animator = GetAnim(anim);
    const ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    if (animator == nullptr || timeline == nullptr || timeline->getClipCount() == 0)
    {
        return false;
    }
    const int clip = timeline->getClipIndex(name);
    if (clip == -1)
    {
        return false;
    }
    Start(*animator, clip, loop);
    return true;
}

void AnimController::StopClip(bool jumpToEnd, unsigned anim)
{
    ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    if (timeline == nullptr)
    {
        return;
    }
    timeline->setScale(0.0f);
    if (jumpToEnd)
    {
        timeline->jumpTo(timeline->getCurrentClipEnd());
    }
}

void AnimController::SetScale(float speed, unsigned anim)
{
    ferrix::scene::ITimelineController* timeline = GetTimeline(anim);
    if (s_scalingEnabled && timeline != nullptr)
    {
        timeline->setScale(speed);
    }
}

void AnimController::SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                                  void* eventData)
{
    for (unsigned anim = 0; anim < static_cast<unsigned>(GetNumAnim()); ++anim)
    {
        ferrix::collada::ISceneNodeAnimator* animator = GetAnim(anim);
        if (animator == nullptr)
        {
            continue;
        }
        animator->setEventsCallback(onEvent, eventData);
        if (ferrix::scene::ITimelineController* timeline = animator->getTimelineCtrl())
        {
            timeline->Callback = onEnd;
            timeline->CallbackUserData = endData;
        }
    }
}
