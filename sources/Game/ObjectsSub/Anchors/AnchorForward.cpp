#include "Game/ObjectsSub/Anchors/AnchorForward.h"

#include "Game/Objects/Characters/Character.h"
#include "Utils/Assert.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Turning by more than this (radians) between two updates pulls the anchor back.
constexpr float SHARP_TURN = 1.0f;
/// Squared world units the owner must move in one update to count as walking on.
constexpr float MOVED_SQUARED = 0.05f;
/// The lead while standing or attacking, as a part of the maximum.
constexpr float STANDING_LEAD = 0.5f;
/// The part of the per-update step removed per update while turning sharply.
constexpr float TURN_SHRINK = 0.25f;
/// Lead differences below this are treated as reached.
constexpr float LEAD_EPSILON = 0.05f;

/// The angle between two ground vectors; a zero vector counts as no turn.
float TurnAngle(const Point3D<float>& from, const Point3D<float>& to)
{
    const float lengths = from.length() * to.length();
    if (lengths <= 0.0f)
    {
        return 0.0f;
    }
    return std::acos(std::clamp(from.dot(to) / lengths, -1.0f, 1.0f));
}

}  // namespace

AnchorForward::AnchorForward(GameObject* owner, float maxDistance, float distPerSec,
                             float threshold, int type)
    : AnchorBase(owner, type),
      m_MAX_DISTANCE(maxDistance),
      m_DIST_PERSEC(distPerSec),
      m_THRESHOLD(threshold),
      m_character(owner)
{
    ASSERT(m_MAX_DISTANCE >= 0.0f);
    ASSERT(m_DIST_PERSEC >= 0.0f);
    ASSERT(0.0f <= m_THRESHOLD && m_THRESHOLD <= 1.0f);
    if (owner == nullptr || !owner->IsCharacter())
    {
        m_character = ObjectHandle();
    }
    Reset();
}

void AnchorForward::Reset()
{
    AnchorBase::Reset();
    m_lastOwnerPosition = Point3D<float>();
}

void AnchorForward::Update()
{
    if (!m_enabled || m_owner == nullptr)
    {
        return;
    }
    const Point3D<float> ownerPosition = m_owner->GetPosition();
    const Character* character = m_character;
    const bool walking = m_owner->IsHeadingValid() && character != nullptr &&
                         (character->GetStateMachine().SM_IsMoving() ||
                          character->GetStateMachine().SM_IsAttacking());
    if (walking)
    {
        const Point3D<float> heading = m_owner->GetHeading();
        const float angle = TurnAngle(m_lastFacing, heading);
        const Point3D<float> moved = m_lastOwnerPosition - ownerPosition;
        const float lead =
            character->GetStateMachine().SM_IsMoving() && moved.dot(moved) > MOVED_SQUARED
                ? m_MAX_DISTANCE
                : m_MAX_DISTANCE * STANDING_LEAD;
        const Point3D<float> direction = heading * (1.0f / heading.length());
        const Point3D<float> target = ownerPosition + direction * lead;
        if (angle > SHARP_TURN)
        {
            m_offset = std::max(m_offset - m_DIST_PERSEC * TURN_SHRINK, 0.0f);
        }
        else
        {
            const float half = std::trunc(m_MAX_DISTANCE * STANDING_LEAD);
            m_offset = m_offset < half ? half : std::min(m_offset + m_DIST_PERSEC, lead);
        }
        if (!(target == m_position) && lead - m_offset > LEAD_EPSILON)
        {
            m_position = ownerPosition + direction * m_offset;
        }
        else
        {
            m_position = target;
        }
    }
    else
    {
        // Stopped, the lead shrinks a step per update until the camera looks at the character.
        m_offset = std::max(m_offset - m_DIST_PERSEC, 0.0f);
        m_position = ownerPosition + m_lastFacing * m_offset;
    }
    m_lastOwnerPosition = ownerPosition;
    m_owner->GetLookAtVec(m_lastFacing);
}
