#include "Core/Verizude/Nodes/Animators/AnimatorBlender.h"

#include "Core/Verizude/Nodes/Animators/AnimatorCallbacks.h"
#include "Utils/Assert.h"

#include "ferrix/scene/ISceneNode.h"

#include <algorithm>

using ferrix::core::u32;
using ferrix::core::vector3df;

AnimatorBlender::AnimatorBlender() = default;

AnimatorBlender::~AnimatorBlender() = default;

void AnimatorBlender::Blend(int durationMs)
{
    const int numAnimators = getAnimatorCount();
    if (numAnimators == 0)
    {
        return;
    }
    ASSERT(numAnimators == 2);
    m_previous = m_current;
    m_current = (m_current + 1) % numAnimators;
    m_remaining = m_pendingBlendTime;
    if (m_remaining > 0)
    {
        m_blendRate = 1.0f / static_cast<float>(m_remaining);
    }
    m_pendingBlendTime = durationMs < 0 ? 0 : durationMs;
}

void AnimatorBlender::UpdateWeights(u32 timeMs)
{
    if (m_remaining < 0 || Weights.size() < 2 ||
        static_cast<std::size_t>(std::max(m_current, m_previous)) >= Weights.size())
    {
        return;
    }
    m_remaining -= static_cast<int>(timeMs - m_lastTime);
    if (m_remaining <= 0)
    {
        Weights[m_previous] = 0.0f;
        Weights[m_current] = 1.0f;
        return;
    }
    const float fading = static_cast<float>(m_remaining) * m_blendRate;
    Weights[m_previous] = fading;
    Weights[m_current] = 1.0f - fading;
}

ferrix::scene::ITimelineController* AnimatorBlender::CurrentTimeline() const
{
    const ferrix::collada::ISceneNodeAnimator* animator = getAnimator(m_current);
    return animator != nullptr ? animator->getTimelineCtrl() : nullptr;
}

void AnimatorBlender::updateTime(u32 timeMs)
{
    UpdateWeights(timeMs);
    for (int k = 0; k < getAnimatorCount() && static_cast<std::size_t>(k) < Weights.size(); ++k)
    {
        if (Weights[k] != 0.0f)
        {
            getAnimator(k)->updateTime(timeMs);
        }
    }
    normalizeWeights();
    m_applicator.CheckCallback(CurrentTimeline());
    m_lastTime = timeMs;
}

void AnimatorBlender::animateNode(ferrix::scene::ISceneNode* /*node*/, u32 timeMs)
{
    UpdateWeights(timeMs);
    applyAnimationValues(timeMs);
    m_applicator.AnimateNode(timeMs);
    m_applicator.CheckCallback(CurrentTimeline());
    m_lastTime = timeMs;
}

void AnimatorBlender::onUnbind(ferrix::scene::ISceneNode* node)
{
    m_applicator.SetRefNode(nullptr);
    ferrix::collada::CSceneNodeAnimatorBlender::onUnbind(node);
}

void AnimatorBlender::SetScale(float scale)
{
    for (int k = 0; k < getAnimatorCount(); ++k)
    {
        if (ferrix::scene::ITimelineController* timeline = getAnimator(k)->getTimelineCtrl())
        {
            timeline->setScale(scale);
        }
    }
}

void AnimatorBlender::SetCallbacks(AnimApplicator::EndCallback onEnd, void* endData,
                                   EventCallback onEvent, void* eventData)
{
    for (int k = 0; k < getAnimatorCount(); ++k)
    {
        InstallAnimatorCallbacks(*getAnimator(k), onEvent, eventData, &AnimatorBlender::_CBAnim,
                                 this);
    }
    m_applicator.SetCallback(onEnd, endData);
}

void AnimatorBlender::_CBAnim(ferrix::scene::ITimelineController* timeline, void* blender)
{
    auto* self = static_cast<AnimatorBlender*>(blender);
    if (timeline == self->CurrentTimeline())
    {
        self->m_applicator.MarkEnd(timeline);
    }
}

// ---- Root motion ----

AnimatorBlender::BlenderApplicator::BlenderApplicator(AnimatorBlender* blender)
    : AnimApplicator(blender), m_blender(blender)
{
}

void AnimatorBlender::BlenderApplicator::SetRefNode(ferrix::scene::ISceneNode* node)
{
    AnimApplicator::SetRefNode(node);
    for (int k = 0; k < m_blender->getAnimatorCount(); ++k)
    {
        if (AnimApplicator* applicator = ::GetApplicator(m_blender->getAnimator(k)))
        {
            applicator->SetRefNode(node);
        }
        else
        {
            AnimApplicator::SetRefNode(nullptr);
        }
    }
}

void AnimatorBlender::BlenderApplicator::ResetDelta(u32 timeMs)
{
    ferrix::collada::ISceneNodeAnimator* current = m_blender->getAnimator(m_blender->m_current);
    AnimApplicator* applicator = ::GetApplicator(current);
    if (GetRefNode() == nullptr || applicator == nullptr)
    {
        return;
    }
    vector3df position(0.0f, 0.0f, 0.0f);
    (void)ReadPosition(*current, GetPositionChannel(), RangeStart(*current, timeMs), position);
    applicator->ResetDelta(timeMs, position);
}

void AnimatorBlender::BlenderApplicator::AnimateNode(u32 timeMs)
{
    vector3df delta(0.0f, 0.0f, 0.0f);
    const int channel = GetPositionChannel();
    for (int k = 0; channel != -1 && k < m_blender->getAnimatorCount(); ++k)
    {
        ferrix::collada::ISceneNodeAnimator* animator = m_blender->getAnimator(k);
        AnimApplicator* applicator = ::GetApplicator(animator);
        vector3df position(0.0f, 0.0f, 0.0f);
        if (applicator == nullptr ||
            !ReadPosition(*animator, channel, CurrentTime(*animator, timeMs), position))
        {
            continue;
        }
        applicator->CalculateDelta(timeMs, position);
        const float weight =
            static_cast<std::size_t>(k) < m_blender->Weights.size() ? m_blender->Weights[k] : 0.0f;
        delta += applicator->GetDelta() * weight;
    }
    SetDelta(delta);
}
