#pragma once

#include "ferrix/gui/ICursorControl.h"
#include "ferrix/scene/ISceneNodeAnimatorFactory.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class CSceneManager;

/// The scene manager's built-in animator factory: every animator kind of
/// E_SCENE_NODE_ANIMATOR_TYPE with fixed default settings, which attributes then overwrite.
class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory
{
public:
    /// manager is not held and must outlive the factory; cursor (may be null) is held for the
    /// camera animators.
    CDefaultSceneNodeAnimatorFactory(CSceneManager* manager, gui::ICursorControl* cursor);

    /// A new animator of type added to target (may be null); null for a type outside the
    /// table. The caller holds the returned reference.
    [[nodiscard]] boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(
        E_SCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target);
    /// By exact, case-sensitive type name; null for a name outside the table.
    [[nodiscard]] boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(
        const char* typeName, ISceneNode* target) override;
    core::u32 getCreatableSceneNodeAnimatorTypeCount() const;
    /// The type at index, ESNAT_UNKNOWN past the table.
    E_SCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(core::u32 index) const;
    const char* getCreateableSceneNodeAnimatorTypeName(
        E_SCENE_NODE_ANIMATOR_TYPE type) const override;

private:
    CSceneManager* Manager;
    boost::intrusive_ptr<gui::ICursorControl> CursorControl;
};

}  // namespace ferrix::scene
