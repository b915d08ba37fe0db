#include "Game/ObjectsSub/Animations/BlendedAnimSetController.h"

#include "Core/Verizude/Nodes/Animators/AnimatorBlender.h"
#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Singleton.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/ISceneNode.h"

BlendedAnimSetController::BlendedAnimSetController(ferrix::scene::ISceneNode* node, int setId)
    : AnimSetController(node, setId, WithoutAnimators{})
{
    if (node == nullptr)
    {
        return;
    }
    AnimSetManager& sets = Singleton<AnimSetManager>::s_inst;
    const boost::intrusive_ptr<AnimatorSet> first = sets.GetAnimator(setId);
    const boost::intrusive_ptr<AnimatorSet> second = sets.GetAnimator(setId);
    if (!first || !second)
    {
        return;
    }
    const auto blender = ferrix::adopt(new (ferrix::memory::EMH_DEFAULT) AnimatorBlender());
    blender->addAnimator(first);
    blender->addAnimator(second);
    if (!blender->compile())
    {
        ferrix::os::Printer::log("BlendedAnimSetController: cannot blend the animation set",
                                 std::to_string(setId).c_str(), ferrix::ELL_WARNING);
        return;
    }
    blender->Weights = {1.0f, 0.0f};
    node->addAnimator(blender.get());
}

AnimatorBlender* BlendedAnimSetController::GetBlender(unsigned anim) const
{
    return dynamic_cast<AnimatorBlender*>(GetAnim(anim));
}

AnimatorSet* BlendedAnimSetController::CurrentSet(const AnimatorBlender& blender)
{
    return dynamic_cast<AnimatorSet*>(blender.getAnimator(blender.GetCurrent()));
}

boost::intrusive_ptr<AnimationSet> BlendedAnimSetController::GetAnimationSet() const
{
    const AnimatorBlender* blender = GetBlender(0);
    const AnimatorSet* set = blender != nullptr ? CurrentSet(*blender) : nullptr;
    return set != nullptr ? set->GetAnimationSet() : nullptr;
}

int BlendedAnimSetController::GetNumClip(unsigned anim) const
{
    const AnimatorBlender* blender = GetBlender(anim);
    const AnimatorSet* set = blender != nullptr ? CurrentSet(*blender) : nullptr;
    return set != nullptr ? set->getAnimationCount() : 0;
}

bool BlendedAnimSetController::PlayClip(unsigned id, bool loop, int unused, unsigned anim)
{
    (void)unused;
    AnimatorBlender* blender = GetBlender(anim);
    if (blender == nullptr || id == static_cast<unsigned>(-1))
    {
        return false;
    }
    // The id is checked before the blend, so a failed play leaves the animation playing (and
    // the next cross-fade) as they were.
    const AnimatorSet* current = CurrentSet(*blender);
    AnimationSet* set = current != nullptr ? current->GetAnimationSet() : nullptr;
    if (set == nullptr || set->GetAnimation(static_cast<int>(id)).SetIndex == -1)
    {
        return false;
    }
    blender->Blend(m_blendTime);
    AnimatorSet* next = CurrentSet(*blender);
    if (next == nullptr || !PlayOn(*next, id, loop))
    {
        return false;
    }
    blender->BlendPost();
    return true;
}

void BlendedAnimSetController::StopClip(bool jumpToEnd, unsigned anim)
{
    AnimatorBlender* blender = GetBlender(anim);
    if (blender == nullptr)
    {
        return;
    }
    blender->SetScale(0.0f);
    const AnimatorSet* current = CurrentSet(*blender);
    ferrix::scene::ITimelineController* timeline =
        current != nullptr ? current->getTimelineCtrl() : nullptr;
    if (jumpToEnd && timeline != nullptr)
    {
        timeline->jumpTo(timeline->getCurrentClipEnd());
    }
}

void BlendedAnimSetController::SetScale(float speed, unsigned anim)
{
    AnimatorBlender* blender = GetBlender(anim);
    if (s_scalingEnabled && blender != nullptr)
    {
        blender->SetScale(speed);
    }
}

void BlendedAnimSetController::SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                                            void* eventData)
{
    if (AnimatorBlender* blender = GetBlender(0))
    {
        blender->SetCallbacks(onEnd, endData, onEvent, eventData);
    }
}
