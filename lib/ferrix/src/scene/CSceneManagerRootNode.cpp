#include "scene/CSceneManagerRootNode.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"

namespace ferrix::scene
{

CSceneManagerRootNode::CSceneManagerRootNode(CSceneManager* sceneManager) : ISceneNode(-1)
{
    setSceneManager(sceneManager);
}

void CSceneManagerRootNode::render(void*) {}

void CSceneManagerRootNode::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions* options) const
{
    if (getSceneManager() != nullptr)
    {
        getSceneManager()->serializeAttributes(out, options);
    }
}

void CSceneManagerRootNode::deserializeAttributes(io::IAttributes* in,
                                                  io::SAttributeReadWriteOptions* options)
{
    if (getSceneManager() != nullptr)
    {
        getSceneManager()->deserializeAttributes(in, options);
    }
}

boost::intrusive_ptr<ISceneNode> CSceneManagerRootNode::clone()
{
    auto* copy = new (memory::EMH_DEFAULT) CSceneManagerRootNode(nullptr);
    copy->cloneMembers(this);
    return adopt(copy);
}

}  // namespace ferrix::scene
