#include "scene/CSceneNodeAnimatorDelete.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CSceneManager.h"

namespace ferrix::scene
{

CSceneNodeAnimatorDelete::CSceneNodeAnimatorDelete(CSceneManager* manager, core::u32 deleteTimeMs)
    : DeleteTime(deleteTimeMs), Manager(manager)
{
}

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node == nullptr || Manager == nullptr || timeMs <= DeleteTime)
    {
        return;
    }
    const io::IAttributes* parameters = Manager->getParameters();
    if (parameters == nullptr || !parameters->getBool("VEV_Uvirod"))
    {
        Manager->addToDeletionQueue(node);
    }
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorDelete::createClone()
{
    return adopt(new (memory::EMH_DEFAULT) CSceneNodeAnimatorDelete(Manager, DeleteTime));
}

}  // namespace ferrix::scene
