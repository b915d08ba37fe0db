#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"

#include "Core/Verizude/Nodes/Animators/Animator.h"
#include "Core/Verizude/Nodes/Animators/AnimatorBlender.h"
#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"

#include "ferrix/collada/CTimelineController.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/scene/ISceneNode.h"

#include <cstring>

using ferrix::core::s32;
using ferrix::core::u32;
using ferrix::core::vector3df;

namespace
{

/// The channel type of a node's whole position.
constexpr u32 WHOLE_POSITION_CHANNEL = 1;
constexpr float MS_PER_SECOND = 1000.0f;

}  // namespace

AnimApplicator::AnimApplicator(ferrix::collada::ISceneNodeAnimator* animator) : m_animator(animator)
{
}

AnimApplicator::~AnimApplicator() = default;

void AnimApplicator::SetRefNode(ferrix::scene::ISceneNode* node)
{
    m_refNode = node;
    if (node == nullptr)
    {
        return;
    }
    m_positionChannel = -1;
    for (int i = 0; i < m_animator->getTargetCount(); ++i)
    {
        const ferrix::collada::SChannel* channel = m_animator->getAnimationTrack(i);
        const char* target = m_animator->getBindURI(i);
        if (channel != nullptr && target != nullptr &&
            channel->ChannelType == WHOLE_POSITION_CHANNEL &&
            std::strcmp(target, node->getUID()) == 0)
        {
            m_positionChannel = i;
        }
    }
}

bool AnimApplicator::ReadPosition(ferrix::collada::ISceneNodeAnimator& animator, int channel,
                                  int timeMs, vector3df& out)
{
    if (channel < 0 || channel >= animator.getTargetCount() ||
        animator.getTargetSize(channel) != static_cast<int>(sizeof(float) * 3))
    {
        return false;
    }
    float value[3] = {out.x, out.y, out.z};
    animator.getAnimationValue(channel, timeMs, value);
    out = vector3df(value[0], value[1], value[2]);
    return true;
}

int AnimApplicator::CurrentTime(const ferrix::collada::ISceneNodeAnimator& animator, u32 fallback)
{
    const ferrix::scene::ITimelineController* timeline = animator.getTimelineCtrl();
    return timeline != nullptr ? timeline->CurrentTime : static_cast<int>(fallback);
}

int AnimApplicator::RangeStart(const ferrix::collada::ISceneNodeAnimator& animator, u32 fallback)
{
    const ferrix::scene::ITimelineController* timeline = animator.getTimelineCtrl();
    return timeline != nullptr ? timeline->RangeStart : static_cast<int>(fallback);
}

vector3df AnimApplicator::ReadReference(u32 timeMs, bool atRangeStart) const
{
    vector3df position = m_refNode->getPosition();
    if (m_positionChannel != -1)
    {
        const int time =
            atRangeStart ? RangeStart(*m_animator, timeMs) : CurrentTime(*m_animator, timeMs);
        (void)ReadPosition(*m_animator, m_positionChannel, time, position);
    }
    return position;
}

void AnimApplicator::CalculateDelta(u32 timeMs, const vector3df& position)
{
    m_delta = timeMs == m_lastTime ? vector3df(0.0f, 0.0f, 0.0f) : position - m_lastPosition;
    m_lastPosition = position;
    m_lastTime = timeMs;
}

void AnimApplicator::AnimateNode(u32 timeMs)
{
    if (!m_refNode)
    {
        m_lastTime = timeMs;
        return;
    }
    CalculateDelta(timeMs, ReadReference(timeMs, false));
}

void AnimApplicator::ResetDelta(u32 timeMs)
{
    if (m_refNode)
    {
        m_lastPosition = ReadReference(timeMs, true);
    }
    m_delta = vector3df(0.0f, 0.0f, 0.0f);
    m_lastTime = timeMs;
}

void AnimApplicator::ResetDelta(u32 timeMs, const vector3df& position)
{
    m_lastPosition = position;
    m_delta = vector3df(0.0f, 0.0f, 0.0f);
    m_lastTime = timeMs;
}

void AnimApplicator::SetCallback(EndCallback callback, void* userData)
{
    m_endCallback = callback;
    m_endCallbackData = userData;
}

void AnimApplicator::CheckCallback(ferrix::scene::ITimelineController* timeline)
{
    if (m_endPending && m_endCallback != nullptr)
    {
        m_endCallback(timeline, m_endCallbackData);
        m_endPending = false;
    }
}

void AnimApplicator::MarkEnd(ferrix::scene::ITimelineController* timeline)
{
    if (const auto* clock = dynamic_cast<const ferrix::collada::CTimelineController*>(timeline))
    {
        const s32 step = static_cast<s32>(clock->LastStep * MS_PER_SECOND);
        const s32 position = static_cast<s32>(clock->Time * MS_PER_SECOND);
        const s32 travelled = position - clock->CurrentTime;
        m_endOvershoot = travelled >= 0 && travelled < step ? step - travelled : 0;
    }
    m_endPending = true;
}

AnimApplicator* GetApplicator(ferrix::scene::ISceneNodeAnimator* animator)
{
    if (animator == nullptr)
    {
        return nullptr;
    }
    switch (static_cast<int>(animator->getType()))
    {
        case GAME_ANIMATOR:
            return &static_cast<Animator*>(animator)->GetApplicator();
        case GAME_ANIMATOR_BLENDER:
            return &static_cast<AnimatorBlender*>(animator)->GetApplicator();
        case GAME_ANIMATOR_SET:
            return &static_cast<AnimatorSet*>(animator)->GetApplicator();
        default:
            return nullptr;
    }
}
