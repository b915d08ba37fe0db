#include "ferrix/collada/CCameraSceneNode.h"

#include "ferrix/collada/SCollada.h"

#include <cmath>

namespace ferrix::collada
{

namespace
{

constexpr core::f32 DEGREES_TO_RADIANS = 0.0174532924f;
constexpr core::f32 LOOK_AHEAD = 100.0f;

/// The rotation of Euler angles (x, y, z) in radians, normalised.
core::quaternion eulerRotation(const core::vector3df& angles)
{
    const core::f32 sr = std::sin(angles.x * 0.5f), cr = std::cos(angles.x * 0.5f);
    const core::f32 sp = std::sin(angles.y * 0.5f), cp = std::cos(angles.y * 0.5f);
    const core::f32 sy = std::sin(angles.z * 0.5f), cy = std::cos(angles.z * 0.5f);
    core::quaternion q(sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
                       cr * cp * sy - sr * sp * cy, cr * cp * cy + sr * sp * sy);
    const core::f32 length2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (length2 != 1.0f && length2 > 0.0f)
    {
        const core::f32 inverse = 1.0f / std::sqrt(length2);
        q = core::quaternion(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
    }
    return q;
}

}  // namespace

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, const SCamera* record)
    : scene::CCameraSceneNode(-1, core::vector3df(0.0f, 0.0f, 0.0f),
                              core::vector3df(0.0f, 0.0f, LOOK_AHEAD), false),
      m_database(database),
      m_record(record)
{
    const SCollada* root = m_database.getRoot();
    const core::u32 upAxis = root != nullptr ? root->UpAxis : 1u;
    if (upAxis <= 2)
    {
        core::vector3df up(0.0f, 0.0f, 0.0f);
        (upAxis == 0 ? up.x : upAxis == 1 ? up.y : up.z) = 1.0f;
        setUpVector(up);
    }
    if (m_record->Projection != 0)
    {
        m_isOrthogonal = true;
        setAspectRatio(m_record->AspectRatio);
        setMAG(m_record->AspectRatio != 0.0f ? m_record->FieldOfView / m_record->AspectRatio
                                             : m_record->FieldOfView);
    }
    else if (m_record->AspectRatio != 0.0f)
    {
        setFOV(2.0f * std::atan(std::tan(m_record->FieldOfView * DEGREES_TO_RADIANS * 0.5f) /
                                m_record->AspectRatio));
    }
    setNearValue(m_record->Near);
    setFarValue(m_record->Far);
}

CCameraSceneNode::~CCameraSceneNode()
{
    m_targetNode.reset();
}

const char* CCameraSceneNode::getUID() const
{
    const char* id = m_database.getString(m_record->Id);
    return id != nullptr ? id : "";
}

const char* CCameraSceneNode::getTargetURL() const
{
    const char* url = m_database.getString(m_record->Target);
    return url != nullptr ? url : "";
}

void CCameraSceneNode::updateMatrices()
{
    if (m_targetNode)
    {
        setTarget(m_targetNode->getAbsolutePosition());
        updateAbsolutePosition(false);
        // The rotation follows the target quietly: no change flag is raised for it.
        const bool changed = (getFlags() & scene::ESNF_ROTATION_CHANGED) != 0;
        setRotation(eulerRotation(getTarget() - getAbsolutePosition()));
        setFlag(scene::ESNF_ROTATION_CHANGED, changed);
    }
    else
    {
        core::vector3df ahead(0.0f, 0.0f, -LOOK_AHEAD);
        getAbsoluteTransformation().transformVect(ahead);
        setTarget(ahead);
    }
    scene::CCameraSceneNode::updateMatrices();
}

}  // namespace ferrix::collada
