#include "Game/Helpers/AnimatedFX.h"

#include "Core/Application/Application.h"
#include "Data/Collada/irrutils.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Utils/Singleton.h"

#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ITimelineController.h"

#include <cmath>

namespace
{

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr double SINGULAR_COSINE = 1e-8;
/// The share of the distance to the end point a stretched emitter covers.
constexpr float END_POINT_STRETCH = 0.3f;

/// An angle in radians brought into [0, 2 pi) through degrees, as the effects take it.
float Wrapped(double radians)
{
    double degrees = radians * DEGREES_PER_RADIAN;
    if (degrees < 0.0)
    {
        degrees += 360.0;
    }
    return static_cast<float>(degrees) * RADIANS_PER_DEGREE;
}

/// The first particle system node below node (node included), or null.
ferrix::collada::IParticleSystemSceneNode* ParticlesBelow(ferrix::scene::ISceneNode* node)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    if (node->getType() == ferrix::collada::ESNT_COLLADA_PARTICLE_SYSTEM)
    {
        return static_cast<ferrix::collada::IParticleSystemSceneNode*>(node);
    }
    for (ferrix::scene::ISceneNode& child : node->getChildren())
    {
        if (ferrix::collada::IParticleSystemSceneNode* found = ParticlesBelow(&child))
        {
            return found;
        }
    }
    return nullptr;
}

/// Lets the first-generation particles below node be born at their record's rate, or stops
/// their births so that the living ones play out.
void SetBirths(ferrix::scene::ISceneNode* node, bool born)
{
    auto* particles = static_cast<ferrix::collada::CParticleSystemSceneNode*>(ParticlesBelow(node));
    auto* rate = particles != nullptr
                     ? static_cast<float*>(particles->getParticleSystemParameter("BirthRate"))
                     : nullptr;
    if (rate != nullptr)
    {
        *rate = born ? particles->getEmitter()->BirthRate : 0.0f;
    }
}

}  // namespace

AnimatedFX::AnimatedFX(std::int32_t effect) : m_effect(effect) {}

AnimatedFX::~AnimatedFX() = default;

void AnimatedFX::Load(const char* file, const char* node, float speed, std::int32_t loops,
                      bool selfIlluminated)
{
    m_loops = loops;
    m_fileName = file != nullptr ? file : "";
    m_nodeName = node != nullptr ? node : "";
    m_speed = speed;
    m_visualObject =
        std::make_unique<VisualObject>(nullptr, m_fileName.c_str(), m_nodeName.c_str());
    AnimController* controller = GetAnimController();
    if (controller == nullptr)
    {
        return;
    }
    // The clip runs from its start; its loop ends come back through _CBLoop.
    if (controller->GetNumClip(0) > 0)
    {
        (void)controller->PlayClip(0u, true, 0, 0);
    }
    RecursiveSetBoolOnNode(m_visualObject->GetSceneNode(), true, &setOnAnimateEnabled);
    controller->SetCallbacks(&_CBLoop, this, &AnimController::_CBEvent_DoNothing, nullptr);
    controller->SetScale(m_speed, 0);
    if (selfIlluminated)
    {
        SetNodeToSelfIlluminated(m_visualObject->GetSceneNode());
    }
}

AnimController* AnimatedFX::GetAnimController() const
{
    return m_visualObject != nullptr && m_visualObject->GetSceneNode() != nullptr
               ? m_visualObject->GetAnimController()
               : nullptr;
}

ferrix::collada::ISceneNodeAnimator* AnimatedFX::GetAnimator() const
{
    const AnimController* controller = GetAnimController();
    return controller != nullptr ? controller->GetAnim(0) : nullptr;
}

ferrix::scene::ITimelineController* AnimatedFX::Timeline() const
{
    const ferrix::collada::ISceneNodeAnimator* animator = GetAnimator();
    return animator != nullptr ? animator->getTimelineCtrl() : nullptr;
}

void AnimatedFX::SetAnimFX(bool followRotation, bool rotateOnAttach, bool scaleWithOwner,
                           float speed, std::int32_t loops, VisualFXManager::AnimFXSetData* setData,
                           EndCallback callback)
{
    m_followRotation = followRotation;
    SyncIrrData(false);
    m_rotateOnAttach = rotateOnAttach;
    SyncIrrData(true);
    m_scaleWithOwner = scaleWithOwner;
    SyncIrrData(false);
    m_speed = speed;
    if (AnimController* controller = GetAnimController())
    {
        controller->SetScale(m_speed, 0);
    }
    m_loops = loops;
    m_endCallback = callback;
    m_setData = setData;
}

void AnimatedFX::SetLooping(bool loop)
{
    if (ferrix::scene::ITimelineController* timeline = Timeline())
    {
        timeline->setLoop(loop);
    }
    m_playing = loop;
}

void AnimatedFX::SetStart()
{
    if (ferrix::scene::ITimelineController* timeline = Timeline())
    {
        timeline->jumpTo(timeline->getCurrentClipStart());
    }
    SetBirths(m_visualObject != nullptr ? m_visualObject->GetSceneNode() : nullptr, true);
}

void AnimatedFX::SetEnd()
{
    if (ferrix::scene::ITimelineController* timeline = Timeline())
    {
        timeline->jumpTo(timeline->getCurrentClipEnd());
    }
}

void AnimatedFX::FreezeAtEnd()
{
    ferrix::collada::ISceneNodeAnimator* animator = GetAnimator();
    ferrix::scene::ITimelineController* timeline = Timeline();
    if (animator == nullptr || timeline == nullptr)
    {
        return;
    }
    const int end = timeline->getCurrentClipEnd();
    if (timeline->CurrentTime != end)
    {
        timeline->jumpTo(end);
    }
    animator->animateNode(m_visualObject->GetSceneNode(), static_cast<std::uint32_t>(end));
}

void AnimatedFX::SetRotation(const Point3D<float>& rotation)
{
    m_rotation = rotation;
    m_explicitRotation = true;
    SyncIrrData(false);
}

void AnimatedFX::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    if (m_visualObject != nullptr)
    {
        m_visualObject->SetVisible(visible);
    }
    SyncIrrData(false);
}

bool AnimatedFX::UsesOwnerRotation(bool atAttach) const
{
    if (m_followRotation)
    {
        return true;
    }
    if (!atAttach || !m_rotateOnAttach)
    {
        return false;
    }
    // Only the first element of a top-level play turns with its owner at attach time.
    const VisualFXManager::AnimFXSetData* top = m_setData;
    while (top != nullptr && top->parent != nullptr)
    {
        top = top->parent;
    }
    return top == nullptr || top->step <= 0;
}

Point3D<float> AnimatedFX::OwnerRotation() const
{
    const VisualObject* visual = m_owner->GetVisualObject();
    if (visual == nullptr || visual->GetSceneNode() == nullptr)
    {
        return m_owner->GetRotation();
    }
    const ferrix::core::matrix4& m = visual->GetSceneNode()->getAbsoluteTransformation();
    const double y = -std::asin(static_cast<double>(m[2]));
    const double c = std::cos(y);
    double x = 0.0;
    double z = 0.0;
    if (std::fabs(c) > SINGULAR_COSINE)
    {
        x = std::atan2(m[6] / c, m[10] / c);
        z = std::atan2(m[1] / c, m[0] / c);
    }
    else
    {
        z = std::atan2(-static_cast<double>(m[4]), static_cast<double>(m[5]));
    }
    return {Wrapped(x), Wrapped(y), Wrapped(z)};
}

void AnimatedFX::SyncIrrData(bool atAttach)
{
    if (m_visualObject == nullptr)
    {
        return;
    }
    Point3D<float> position = m_position;
    if (m_owner != nullptr)
    {
        position = position + m_owner->GetTargetPosition();
        if (UsesOwnerRotation(atAttach))
        {
            m_visualObject->SetRotation(OwnerRotation());
        }
        if (m_scaleWithOwner)
        {
            const auto* character =
                m_owner->IsCharacter() ? static_cast<const Character*>(m_owner) : nullptr;
            m_visualObject->SetScaling(character == nullptr || character->GetFXScaleValue() == -1
                                           ? m_owner->GetScale()
                                           : character->GetFXScale());
        }
    }
    if (m_explicitRotation)
    {
        m_visualObject->SetRotation(m_rotation);
    }
    m_visualObject->SetPosition(position);
}

bool AnimatedFX::HasLiveParticles() const
{
    const ferrix::collada::IParticleSystemSceneNode* particles =
        ParticlesBelow(m_visualObject != nullptr ? m_visualObject->GetSceneNode() : nullptr);
    return particles != nullptr && particles->getParticleCount() > 0;
}

void AnimatedFX::Update()
{
    if (m_owner != nullptr && (m_owner->IsDead() || m_owner->IsMarkedForDeletion()))
    {
        m_owner = nullptr;
    }
    if (m_timerMs >= 0)
    {
        m_timerMs -= static_cast<std::int32_t>(Singleton<Application>::s_inst.GetDt());
        if (m_timerMs <= 0)
        {
            m_loops = 0;
        }
    }
    if (m_owner != nullptr && !m_owner->IsStatic())
    {
        SyncIrrData(false);
    }
    if (AnimController* controller = GetAnimController())
    {
        controller->SetScale(m_speed, 0);
    }
    if (m_playing || !m_visible || HasLiveParticles())
    {
        return;
    }
    m_visible = false;
    if (m_visualObject != nullptr)
    {
        m_visualObject->SetVisible(false);
    }
    SyncIrrData(false);
}

void AnimatedFX::SetEndPoint(const Point3D<float>& point)
{
    auto* particles = static_cast<ferrix::scene::ISceneNode*>(
        ParticlesBelow(m_visualObject != nullptr ? m_visualObject->GetSceneNode() : nullptr));
    if (particles == nullptr || m_owner == nullptr)
    {
        return;
    }
    const Point3D<float> to = point - m_owner->GetTargetPosition();
    const float length = END_POINT_STRETCH * std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    ferrix::core::vector3df at = particles->getPosition();
    at.x = -0.5f * length;
    particles->setPosition(at);
}

void AnimatedFX::_CBLoop(ferrix::scene::ITimelineController* timeline, void* data)
{
    (void)timeline;
    if (data != nullptr)
    {
        static_cast<AnimatedFX*>(data)->_HandleLoopEnd();
    }
}

void AnimatedFX::_HandleLoopEnd()
{
    if (m_speed <= 0.0f && m_endCallback == nullptr)
    {
        return;
    }
    if (m_loops < 0)
    {
        return;
    }
    if (m_loops > 0)
    {
        --m_loops;
        SetStart();
        return;
    }
    if (ferrix::scene::ITimelineController* timeline = Timeline())
    {
        timeline->setLoop(false);
    }
    m_playing = false;
    // Played out: its particles live their lives, and none is born.
    SetBirths(m_visualObject != nullptr ? m_visualObject->GetSceneNode() : nullptr, false);
    if (m_setData != nullptr)
    {
        m_setData->finished = true;
    }
    if (m_endCallback != nullptr)
    {
        const EndCallback callback = m_endCallback;
        m_endCallback = nullptr;
        callback(this, m_setData);
        FreezeAtEnd();
    }
}
