#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/scene/ESceneNodeTypes.h"

namespace ferrix::scene
{

class ISceneNode;

/// Creates scene nodes by type name. The scene manager holds its factories with one reference
/// each and asks the last added first.
class ISceneNodeFactory : public IReferenceCounted
{
public:
    /// A new node of that type name attached under parent (null: the root), or null when the
    /// factory does not know the name. The parent holds the node; the caller gets no reference.
    virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) = 0;
    /// The type name of type, owned by the factory; null when the factory does not make it.
    virtual const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const = 0;
};

}  // namespace ferrix::scene
