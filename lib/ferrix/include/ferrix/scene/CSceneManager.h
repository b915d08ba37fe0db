#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/ESceneNodeTypes.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix
{
struct SEvent;
namespace gui
{
class ICursorControl;
class CGUIEnvironment;
}  // namespace gui
namespace io
{
class IReadFile;
class IWriteFile;
}  // namespace io
namespace video
{
class IVideoDriver;
}  // namespace video

namespace scene
{

class CSceneManagerRootNode;
class IAnimatedMesh;
class IMeshCache;
class IMeshLoader;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ISceneUserDataSerializer;

/// Owner of the scene tree and its services: the root node, the mesh cache and loaders, the
/// node and animator factories, the deletion queue, the active camera and the ambient light.
/// Holds one reference each on the driver, cursor control, GUI environment, file system and
/// mesh cache. Created with one reference held by the creator. Main thread only.
class CSceneManager : public io::IAttributeExchangingObject
{
public:
    /// Builds the root node and the default services; a null meshCache makes a new cache.
    /// Any argument may be null.
    CSceneManager(video::IVideoDriver* driver,
                  const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                  gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                  gui::CGUIEnvironment* guiEnvironment);
    ~CSceneManager() override;

    // ---- Frame ----

    /// Advances the scene's animation by timeMs milliseconds; once a frame.
    virtual void update(core::f32 timeMs, bool force);
    /// Draws the subtree under node, or the whole scene for null, with the active camera.
    virtual void drawAll(ISceneNode* node = nullptr);
    /// Offers the event to the active camera; false without a camera or when not consumed.
    virtual bool postEventFromUser(const SEvent& event);

    /// Culling tests run only while this switch is on; on after construction.
    void setCullingEnabled(bool enabled) { m_cullingEnabled = enabled; }
    bool isCullingEnabled() const { return m_cullingEnabled; }

    /// Marks the tree as changed for the render side; called by nodes.
    void notifyHierarchyChanged() { m_hierarchyChanged = true; }
    bool isHierarchyChanged() const { return m_hierarchyChanged; }
    bool isVisibilityChanged() const { return m_visibilityChanged; }

    // ---- Services ----

    /// The root of the tree; lives as long as the scene manager.
    ISceneNode* getRootSceneNode() const;
    video::IVideoDriver* getVideoDriver() const { return m_driver; }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    gui::CGUIEnvironment* getGUIEnvironment() const { return m_guiEnvironment; }
    gui::ICursorControl* getCursorControl() const { return m_cursorControl; }
    IMeshCache* getMeshCache() const { return m_meshCache; }

    /// Removes every node but the root; factories, loaders, cache and camera stay.
    virtual void clear();

    /// Makes camera (may be null, not owned by the caller any more than before) active.
    virtual void setActiveCamera(ISceneNode* camera);
    ISceneNode* getActiveCamera() const { return m_activeCamera; }
    virtual void setAmbientLight(const video::SColorf& color) { m_ambientLight = color; }
    const video::SColorf& getAmbientLight() const { return m_ambientLight; }

    // ---- Deletion queue ----

    /// Queues node (null ignored) for removal after the frame; one reference per call.
    virtual void addToDeletionQueue(ISceneNode* node);
    /// Removes the queued nodes now.
    virtual void clearDeletionList();

    // ---- Searches (pre-order from start, null: the root; null when nothing matches) ----

    virtual ISceneNode* getSceneNodeFromId(core::s32 id, ISceneNode* start = nullptr);
    virtual ISceneNode* getSceneNodeFromUID(const char* uid, ISceneNode* start = nullptr);
    /// Name equal ignoring ASCII letter case.
    virtual ISceneNode* getSceneNodeFromName(const char* name, ISceneNode* start = nullptr);
    /// ESNT_ANY matches every node.
    virtual ISceneNode* getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start = nullptr);
    /// Appends every match to out without clearing it.
    virtual void getSceneNodesFromType(E_SCENE_NODE_TYPE type, ISceneNode::NodeArray& out,
                                       ISceneNode* start = nullptr);

    // ---- Factories and loaders ----

    /// A new node of that type name under parent (null: the root), held by the tree; null when
    /// no factory knows the name.
    virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent = nullptr);
    /// Adds a node factory (held once more), asked before the earlier ones; null ignored.
    void registerSceneNodeFactory(ISceneNodeFactory* factory);
    /// Adds an animator factory (held once more), asked after the earlier ones; null ignored.
    void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory);
    /// Adds a mesh loader (held once more), asked before the earlier ones; null ignored.
    void addExternalMeshLoader(IMeshLoader* loader);
    core::u32 getMeshLoaderCount() const { return static_cast<core::u32>(m_meshLoaders.size()); }
    /// Not owned by the caller; null past the end.
    IMeshLoader* getMeshLoader(core::u32 index) const;

    /// The mesh of the file: from the cache, else loaded through the loaders and cached. Null
    /// for a missing file, an unsupported format, and for scene files, whose scene is added
    /// under the root once (a repeated call while that scene is in the tree loads nothing).
    virtual boost::intrusive_ptr<IAnimatedMesh> getMesh(const char* fileName);

    // ---- Scene XML files ----

    /// Reads the scene XML file into the tree; false when it cannot be opened or is not XML.
    virtual bool loadScene(const char* fileName, ISceneUserDataSerializer* serializer = nullptr);
    virtual bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* serializer = nullptr);
    /// Writes the tree as scene XML; false when the file or the XML writer cannot be made.
    virtual bool saveScene(const char* fileName, ISceneUserDataSerializer* serializer = nullptr);
    virtual bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* serializer = nullptr);

    /// "Name", "Id" of the root and "AmbientLight".
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back and resets the root's transformation and flags.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// A second scene manager on the same services and mesh cache, one reference for the
    /// caller; with cloneContent its root is a clone of this one's.
    virtual CSceneManager* createNewSceneManager(bool cloneContent = false);

private:
    using NodeArray = ISceneNode::NodeArray;

    void writeSceneNode(io::IXMLWriter* writer, ISceneNode* node,
                        ISceneUserDataSerializer* serializer);
    void readSceneNode(io::IXMLReader* reader, ISceneNode* parent,
                       ISceneUserDataSerializer* serializer, core::u32 depth);
    void readMaterials(io::IXMLReader* reader);
    void readAnimators(io::IXMLReader* reader, ISceneNode* node);
    void readUserData(io::IXMLReader* reader, ISceneNode* node,
                      ISceneUserDataSerializer* serializer);
    ISceneNode* createNodeByTypeName(const char* typeName, ISceneNode* parent);
    const char* getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const;
    const char* getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const;
    bool isSceneFileLoaded(const core::stringc& lowerName);
    void replaceRoot(CSceneManagerRootNode* root);

    /// A scene file already built into the tree by getMesh.
    struct SLoadedSceneFile
    {
        core::stringc Name;
        boost::intrusive_ptr<ISceneNode> Root;
    };

    CSceneManagerRootNode* m_root = nullptr;
    ISceneNode::ChildList m_rootList;
    video::IVideoDriver* m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    gui::CGUIEnvironment* m_guiEnvironment;
    gui::ICursorControl* m_cursorControl;
    std::vector<IMeshLoader*, core::SAllocator<IMeshLoader*>> m_meshLoaders;
    NodeArray m_deletionQueue;
    std::vector<ISceneNodeFactory*, core::SAllocator<ISceneNodeFactory*>> m_nodeFactories;
    std::vector<ISceneNodeAnimatorFactory*, core::SAllocator<ISceneNodeAnimatorFactory*>>
        m_animatorFactories;
    std::vector<SLoadedSceneFile, core::SAllocator<SLoadedSceneFile>> m_loadedSceneFiles;
    ISceneNode* m_activeCamera = nullptr;
    video::SColorf m_ambientLight{0.0f, 0.0f, 0.0f, 0.0f};
    IMeshCache* m_meshCache = nullptr;
    core::stringw m_sceneElementName;
    core::stringw m_nodeElementName;
    core::stringw m_typeAttributeName;
    bool m_cullingEnabled = true;
    bool m_hierarchyChanged = true;
    bool m_visibilityChanged = true;
};

}  // namespace scene
}  // namespace ferrix
