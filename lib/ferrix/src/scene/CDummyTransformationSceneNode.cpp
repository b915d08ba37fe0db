#include "scene/CDummyTransformationSceneNode.h"

#include "ferrix/memory/allocHooks.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

/// The rotation in the upper 3×3 of m, read as it stands (a scale is not taken out first).
core::quaternion rotationOf(const core::matrix4& m)
{
    core::f32 x;
    core::f32 y;
    core::f32 z;
    core::f32 w;
    const core::f32 trace = m[0] + m[5] + m[10];
    if (trace > 0.0f)
    {
        const core::f32 s = std::sqrt(trace + 1.0f);
        const core::f32 k = 0.5f / s;
        w = 0.5f * s;
        x = (m[9] - m[6]) * k;
        y = (m[2] - m[8]) * k;
        z = (m[4] - m[1]) * k;
    }
    else if (m[0] > m[5] && m[0] > m[10])
    {
        const core::f32 s = std::sqrt(m[0] + 1.0f - m[5] - m[10]);
        const core::f32 k = 0.5f / s;
        x = 0.5f * s;
        y = (m[1] + m[4]) * k;
        z = (m[8] + m[2]) * k;
        w = (m[9] - m[6]) * k;
    }
    else if (m[5] > m[10])
    {
        const core::f32 s = std::sqrt(m[5] + 1.0f - m[0] - m[10]);
        const core::f32 k = 0.5f / s;
        y = 0.5f * s;
        x = (m[1] + m[4]) * k;
        z = (m[6] + m[9]) * k;
        w = (m[2] - m[8]) * k;
    }
    else
    {
        const core::f32 s = std::sqrt(m[10] + 1.0f - m[0] - m[5]);
        const core::f32 k = 0.5f / s;
        z = 0.5f * s;
        x = (m[2] + m[8]) * k;
        y = (m[6] + m[9]) * k;
        w = (m[4] - m[1]) * k;
    }
    const core::f32 length = x * x + y * y + z * z + w * w;
    if (length != 1.0f && length > 0.0f)
    {
        const core::f32 n = std::sqrt(length);
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    }
    return core::quaternion(x, y, z, w);
}

core::f32 columnLength(const core::matrix4& m, core::u32 first)
{
    return std::sqrt(m[first] * m[first] + m[first + 1] * m[first + 1] +
                     m[first + 2] * m[first + 2]);
}

}  // namespace

CDummyTransformationSceneNode::CDummyTransformationSceneNode(core::s32 id)
    : IDummyTransformationSceneNode(id)
{
    setAutomaticCulling(EAC_OFF);
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& m)
{
    m_matrix = m;
    setPosition(m.getTranslation());
    setRotation(rotationOf(m));
    setScale(core::vector3df(columnLength(m, 0), columnLength(m, 4), columnLength(m, 8)));
}

E_SCENE_NODE_TYPE CDummyTransformationSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('d', 'm', 'm', 'y'));
}

boost::intrusive_ptr<ISceneNode> CDummyTransformationSceneNode::clone()
{
    auto* copy = new (memory::EMH_DEFAULT) CDummyTransformationSceneNode(getID());
    copy->cloneMembers(this);
    copy->m_matrix = m_matrix;
    copy->m_box = m_box;
    return adopt(static_cast<ISceneNode*>(copy));
}

}  // namespace ferrix::scene
