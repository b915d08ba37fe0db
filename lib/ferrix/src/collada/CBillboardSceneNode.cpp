// The turn toward the camera is made from two orthonormal frames: the billboard's own (axis A
// facing, axis B up, both taken into the parent's space) and the camera's facing frame; the
// rotation carries the first onto the second. Degenerate settings (axis A along axis B) give
// a zero frame and so a collapsed node in full facing, and a quarter turn about one axis.
#include "ferrix/collada/CBillboardSceneNode.h"

#include "ferrix/collada/SCollada.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"

#include <algorithm>
#include <cmath>

namespace ferrix::collada
{

namespace
{

constexpr core::u32 ONE_AXIS_MODE = 2;
constexpr core::u32 VIEW_DIRECTION_REFERENCE = 2;
constexpr core::f32 DEGENERATE_DETERMINANT = 1e-6f;

core::vector3df unit(core::vector3df v)
{
    return v.getLength() > 0.0f ? v.normalize() : core::vector3df(0.0f, 0.0f, 0.0f);
}

core::vector3df toVector(const core::f32 (&v)[3])
{
    return core::vector3df(v[0], v[1], v[2]);
}

/// The matrix that maps the unit axes onto x, y and z.
core::matrix4 fromColumns(const core::vector3df& x, const core::vector3df& y,
                          const core::vector3df& z)
{
    core::matrix4 m;
    const core::vector3df columns[3] = {x, y, z};
    for (core::u32 c = 0; c < 3; ++c)
    {
        m[4 * c] = columns[c].x;
        m[4 * c + 1] = columns[c].y;
        m[4 * c + 2] = columns[c].z;
    }
    return m;
}

/// The right-handed turn by angle (radians) about the unit axis.
core::matrix4 turnAbout(const core::vector3df& axis, core::f32 angle)
{
    const core::f32 c = std::cos(angle);
    const core::f32 s = std::sin(angle);
    const auto image = [&](const core::vector3df& v)
    { return v * c + axis.crossProduct(v) * s + axis * (axis.dotProduct(v) * (1.0f - c)); };
    return fromColumns(image(core::vector3df(1.0f, 0.0f, 0.0f)),
                       image(core::vector3df(0.0f, 1.0f, 0.0f)),
                       image(core::vector3df(0.0f, 0.0f, 1.0f)));
}

}  // namespace

CBillboardSceneNode::CBillboardSceneNode(const CColladaDatabase& database, const SNode* record)
    : CSceneNode(database, record),
      m_settings(record != nullptr && database.getFile() != nullptr
                     ? database.getFile()->get(record->Billboard)
                     : nullptr)
{
}

bool CBillboardSceneNode::facingRotation(core::matrix4& rotation, const core::matrix4& parentTurn,
                                         const core::vector3df& parentPosition) const
{
    scene::CSceneManager* manager = getSceneManager();
    const scene::ICameraSceneNode* camera =
        manager != nullptr ? manager->getActiveCamera() : nullptr;
    if (camera == nullptr || m_settings == nullptr)
    {
        return false;
    }
    core::vector3df a = toVector(m_settings->AxisA);
    core::vector3df b = toVector(m_settings->AxisB);
    parentTurn.rotateVect(a);
    parentTurn.rotateVect(b);
    a = unit(a);
    b = unit(b);
    const core::vector3df c = unit(b.crossProduct(a));
    const core::vector3df d = unit(a.crossProduct(c));
    const core::matrix4& view = camera->getViewMatrix();
    const bool alongView = m_settings->Reference == VIEW_DIRECTION_REFERENCE;
    const core::vector3df f = alongView ? -core::vector3df(view[2], view[6], view[10])
                                        : unit(camera->getAbsolutePosition() - parentPosition);
    if (m_settings->Mode == ONE_AXIS_MODE)
    {
        const core::vector3df p = unit(b.crossProduct(f).crossProduct(b));
        const core::vector3df q = unit(c.crossProduct(b));
        const core::f32 angle = std::acos(std::clamp(q.dotProduct(p), -1.0f, 1.0f));
        rotation = turnAbout(b, q.crossProduct(p).dotProduct(b) >= 0.0f ? angle : -angle);
        return true;
    }
    const core::vector3df viewUp(view[1], view[5], view[9]);
    const core::vector3df right =
        alongView ? core::vector3df(view[0], view[4], view[8]) : unit(viewUp.crossProduct(f));
    const core::vector3df up = alongView ? viewUp : unit(f.crossProduct(right));
    // Both frames are orthonormal, so the turn is Σ target ⊗ source.
    if (std::fabs(c.dotProduct(d.crossProduct(a))) <= DEGENERATE_DETERMINANT)
    {
        rotation = fromColumns({}, {}, {});
        return true;
    }
    const auto image = [&](const core::vector3df& v)
    { return right * c.dotProduct(v) + up * d.dotProduct(v) + f * a.dotProduct(v); };
    rotation = fromColumns(image(core::vector3df(1.0f, 0.0f, 0.0f)),
                           image(core::vector3df(0.0f, 1.0f, 0.0f)),
                           image(core::vector3df(0.0f, 0.0f, 1.0f)));
    return true;
}

void CBillboardSceneNode::updateAbsolutePosition(bool recursive)
{
    core::matrix4 parentTurn =
        getParent() != nullptr ? getParent()->getAbsoluteTransformation() : core::matrix4();
    const core::vector3df parentPosition = parentTurn.getTranslation();
    parentTurn.setTranslation(core::vector3df(0.0f, 0.0f, 0.0f));
    core::matrix4 rotation;
    if (!facingRotation(rotation, parentTurn, parentPosition))
    {
        CSceneNode::updateAbsolutePosition(recursive);
        return;
    }
    core::matrix4 place;
    place.setTranslation(parentPosition);
    setAbsoluteMatrix(place * rotation * parentTurn * getRelativeTransformation());
    setFlag(scene::ESNF_ABSOLUTE_CHANGED | scene::ESNF_BOUNDING_BOX_DIRTY, true);
    setFlag(scene::ESNF_RELATIVE_CHANGED | scene::ESNF_PARENT_CHANGED, false);
    if (recursive)
    {
        for (scene::ISceneNode& child : getChildren())
        {
            child.updateAbsolutePosition(true);
        }
    }
}

void CBillboardSceneNode::computeBoundingBox()
{
    CSceneNode::computeBoundingBox();
    core::aabbox3df box = getBoundingBox();
    const core::f32 r = std::max(box.minEdge.getLength(), box.maxEdge.getLength());
    const core::vector3df axis =
        m_settings != nullptr ? toVector(m_settings->AxisB) : core::vector3df();
    const bool oneAxis = m_settings != nullptr && m_settings->Mode == ONE_AXIS_MODE;
    // The axes the turn sweeps become [-r, r]; the turning axis keeps its range.
    const bool keep[3] = {oneAxis && axis == core::vector3df(1.0f, 0.0f, 0.0f),
                          oneAxis && axis == core::vector3df(0.0f, 1.0f, 0.0f),
                          oneAxis && axis == core::vector3df(0.0f, 0.0f, 1.0f)};
    core::f32* low[3] = {&box.minEdge.x, &box.minEdge.y, &box.minEdge.z};
    core::f32* high[3] = {&box.maxEdge.x, &box.maxEdge.y, &box.maxEdge.z};
    for (core::u32 i = 0; i < 3; ++i)
    {
        if (!keep[i])
        {
            *low[i] = -r;
            *high[i] = r;
        }
    }
    setBoundingBox(box);
    setFlag(scene::ESNF_BOUNDING_BOX_DIRTY, true);
}

const core::aabbox3df& CBillboardSceneNode::getTransformedBoundingBox() const
{
    if (takeBoundingBoxDirty())
    {
        m_worldBox = getBoundingBox();
        if (getParent() != nullptr)
        {
            getParent()->getAbsoluteTransformation().transformBoxEx(m_worldBox);
        }
    }
    return m_worldBox;
}

}  // namespace ferrix::collada
