#include "scene/CDummyTransformationSceneNode.h"

#include "ferrix/memory/allocHooks.h"
#include "scene/sceneNodeMath.h"

namespace ferrix::scene
{

CDummyTransformationSceneNode::CDummyTransformationSceneNode(core::s32 id)
    : IDummyTransformationSceneNode(id)
{
    setAutomaticCulling(EAC_OFF);
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& m)
{
    m_matrix = m;
    setPosition(m.getTranslation());
    setRotation(rotationFromAxes(m, false));
    setScale(axisLengths(m));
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
