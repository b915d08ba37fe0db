#include "ferrix/scene/CEmptySceneNode.h"

#include "ferrix/memory/allocHooks.h"

namespace ferrix::scene
{

CEmptySceneNode::CEmptySceneNode(core::s32 id)
    : ISceneNode(id, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                 core::vector3df(1.0f, 1.0f, 1.0f))
{
    setAutomaticCulling(EAC_OFF);
}

void CEmptySceneNode::render(void*) {}

boost::intrusive_ptr<ISceneNode> CEmptySceneNode::clone()
{
    auto* copy = new (memory::EMH_DEFAULT) CEmptySceneNode(getID());
    copy->cloneMembers(this);
    copy->m_box = m_box;
    return adopt(copy);
}

}  // namespace ferrix::scene
