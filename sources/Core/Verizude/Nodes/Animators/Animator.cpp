#include "Core/Verizude/Nodes/Animators/Animator.h"

#include "Core/Verizude/Nodes/Animators/AnimatorCallbacks.h"

Animator::Animator(const ferrix::collada::CColladaDatabase& database)
    : ferrix::collada::CSceneNodeAnimator(database)
{
}

Animator::~Animator() = default;

void Animator::animateNode(ferrix::scene::ISceneNode* node, ferrix::core::u32 timeMs)
{
    ferrix::collada::CSceneNodeAnimator::animateNode(node, timeMs);
    m_applicator.AnimateNode(timeMs);
    m_applicator.CheckCallback(getTimelineCtrl());
}

void Animator::onUnbind(ferrix::scene::ISceneNode* node)
{
    m_applicator.SetRefNode(nullptr);
    ferrix::collada::CSceneNodeAnimator::onUnbind(node);
}

void Animator::SetCallbacks(AnimApplicator::EndCallback onEnd, void* endData, EventCallback onEvent,
                            void* eventData)
{
    InstallAnimatorCallbacks(*this, onEvent, eventData, &Animator::_CBAnim, this);
    m_applicator.SetCallback(onEnd, endData);
}

void Animator::_CBAnim(ferrix::scene::ITimelineController* timeline, void* animator)
{
    static_cast<Animator*>(animator)->m_applicator.MarkEnd(timeline);
}
