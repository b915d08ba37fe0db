#pragma once

#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/scene/ISceneNodeFactory.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{
class ICursorControl;
}  // namespace ferrix::gui

namespace ferrix::scene
{

class CSceneManager;

/// The scene manager's built-in node factory: the engine's node kinds by type code or name,
/// each with fixed defaults that attributes then overwrite.
class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
    /// manager and cursor (may be null) are not held and must outlive the factory.
    CDefaultSceneNodeFactory(CSceneManager* manager, gui::ICursorControl* cursor,
                             const boost::intrusive_ptr<io::IFileSystem>& fileSystem);

    /// A new node of type under parent (null: the scene's root), held by the parent; null for
    /// a type outside the table or one this engine build cannot make (logged). A camera becomes
    /// the scene's active camera.
    ISceneNode* addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent);
    /// By exact, case-sensitive type name.
    ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) override;
    core::u32 getCreatableSceneNodeTypeCount() const;
    /// The type code at index; ESNT_UNKNOWN past the table.
    E_SCENE_NODE_TYPE getCreateableSceneNodeType(core::u32 index) const;
    /// The name at index; null past the table.
    const char* getCreateableSceneNodeTypeName(core::u32 index) const;
    const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const override;

private:
    /// A new node of type, holding the creation reference; null when none is made.
    boost::intrusive_ptr<ISceneNode> create(E_SCENE_NODE_TYPE type);
    /// A new camera at the origin looking along +Z, made the active camera.
    boost::intrusive_ptr<ISceneNode> createCamera(E_SCENE_NODE_ANIMATOR_TYPE animatorType);

    CSceneManager* Manager;
    gui::ICursorControl* CursorControl;
    boost::intrusive_ptr<io::IFileSystem> FileSystem;
};

}  // namespace ferrix::scene
