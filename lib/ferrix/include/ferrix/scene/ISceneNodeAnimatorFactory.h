#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

class ISceneNode;

/// Creates animators by type name. The scene manager holds its factories with one reference
/// each and asks the first added first.
class ISceneNodeAnimatorFactory : public IReferenceCounted
{
public:
    /// A new animator of that type name already added to target (may be null); null when the
    /// factory does not know the name.
    [[nodiscard]] virtual boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(
        const char* typeName, ISceneNode* target) = 0;
    /// The type name of type, owned by the factory; null when the factory does not make it.
    virtual const char* getCreateableSceneNodeAnimatorTypeName(
        E_SCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

}  // namespace ferrix::scene
