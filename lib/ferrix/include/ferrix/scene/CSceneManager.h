#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/ECullingTypes.h"
#include "ferrix/scene/ESceneNodeRenderPass.h"
#include "ferrix/scene/ESceneNodeTypes.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/scene/IShadowReceiverTarget.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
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
class CBatchDriver;
class IVideoDriver;
}  // namespace video

namespace scene
{

class CBatchSceneNode;
class CSceneManagerRootNode;
class ISegmentCompileCallback;
class ISplitSegmentChoiceCallback;
class IAnimatedMesh;
class CLightSceneNode;
class IBillboardSceneNode;
class ICameraSceneNode;
class IMesh;
class IMeshSceneNode;
class IMeshCache;
class IMeshLoader;
class ISceneCollisionManager;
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

    /// Advances the scene time by timeMs milliseconds (-123456.0: takes the engine timer's
    /// time) and animates the whole tree, or with animatedOnly only the nodes with animators.
    virtual void update(core::f32 timeMs, bool animatedOnly);
    /// Draws one frame of the subtree under node, or of the whole scene for null, through the
    /// main driver with the active camera.
    virtual void drawAll(ISceneNode* node = nullptr);
    /// Draws one frame of the subtrees under the listed roots, in order.
    virtual void drawAll(const ISceneNode::NodeArray& roots);
    /// Offers the event to the active camera; false without a camera or when not consumed.
    virtual bool postEventFromUser(const SEvent& event);

    // ---- Registration ----

    /// Adds node to the list of pass, called by nodes from onRegisterSceneNode. material may be
    /// null; renderData comes back in node's render; position null means the node's world
    /// translation; a layer of 2147483647 means the node's own. False, counted as culled, for a
    /// pass outside 0 to 8 or a second camera registration in a frame. Not owning.
    virtual bool registerNodeForRendering(ISceneNode* node,
                                          const boost::intrusive_ptr<video::CMaterial>& material,
                                          void* renderData, E_SCENE_NODE_RENDER_PASS pass,
                                          const core::vector3df* position = nullptr,
                                          core::s32 layer = 0x7FFFFFFF);
    /// Lets the visible, unculled nodes at and below root register; null uses every render
    /// candidate.
    virtual void registerSceneNodes(ISceneNode* root);
    /// The single-root walk for each listed root, in order.
    virtual void registerSceneNodes(const ISceneNode::NodeArray& roots);
    /// The same walk without culling; null means the root node.
    virtual void registerSceneNodesCompile(ISceneNode* root);
    /// The compile walk for each listed root, in order.
    virtual void registerSceneNodesCompile(const ISceneNode::NodeArray& roots);

    /// The pass whose list is being drawn; RENDER_PASS_NONE outside drawing.
    E_SCENE_NODE_RENDER_PASS getCurrentRenderPass() const { return m_currentRenderPass; }
    /// The node being drawn (null outside drawing) with its render data and layer (each out
    /// may be null).
    ISceneNode* getCurrentRenderedNode(void** renderData = nullptr,
                                       core::s32* layer = nullptr) const;
    /// The node drawn after the current one; null at the end of a list.
    ISceneNode* getNextRenderedNode(void** renderData = nullptr, core::s32* layer = nullptr) const;
    /// True while compile registers nodes: blending geometry goes to the solid list.
    bool isCompiling() const { return m_compiling; }

    // ---- Compiling static geometry ----

    /// The batching driver's vertex and index buffer capacities in bytes for the compiles
    /// that follow; 0 (until set) stands for the creation parameters' batch sizes.
    void setBatchBufferLimits(core::u32 vertexBytes, core::u32 indexBytes)
    {
        m_batchVertexLimit = vertexBytes;
        m_batchIndexLimit = indexBytes;
    }
    core::u32 getBatchVertexLimit() const { return m_batchVertexLimit; }
    core::u32 getBatchIndexLimit() const { return m_batchIndexLimit; }

    /// Draws the subtrees under roots through the batching driver into target (null: a new
    /// batch node with id -1, one reference for the caller), splitting draws into spatial
    /// grid cells of cellSize ((0, 0, 0): no splitting), then gives setupArgument to the
    /// node's setup. segmentCallback and splitCallback (may be null; not held) are told of
    /// each piece and asked whether to split each draw. Returns the node; null without a
    /// video driver (logged).
    virtual CBatchSceneNode* compile(const ISceneNode::NodeArray& roots, CBatchSceneNode* target,
                                     bool setupArgument, ISegmentCompileCallback* segmentCallback,
                                     ISplitSegmentChoiceCallback* splitCallback,
                                     const core::vector3df& cellSize);
    /// As above, splitting draws by k-d tree clustering into about budget bytes of vertex data
    /// each (0: no splitting).
    virtual CBatchSceneNode* compile(const ISceneNode::NodeArray& roots, CBatchSceneNode* target,
                                     bool setupArgument, ISegmentCompileCallback* segmentCallback,
                                     ISplitSegmentChoiceCallback* splitCallback, core::u32 budget);
    /// As the list form with grid splitting, for the subtree under root (null: the scene root).
    virtual CBatchSceneNode* compile(ISceneNode* root, CBatchSceneNode* target, bool setupArgument,
                                     ISegmentCompileCallback* segmentCallback,
                                     ISplitSegmentChoiceCallback* splitCallback,
                                     const core::vector3df& cellSize);
    /// As the list form with k-d tree splitting, for the subtree under root (null: the root).
    virtual CBatchSceneNode* compile(ISceneNode* root, CBatchSceneNode* target, bool setupArgument,
                                     ISegmentCompileCallback* segmentCallback,
                                     ISplitSegmentChoiceCallback* splitCallback, core::u32 budget);

    // ---- Culling ----

    /// Culling tests run only while this switch is on; on after construction.
    void setCullingEnabled(bool enabled) { m_cullingEnabled = enabled; }
    bool isCullingEnabled() const { return m_cullingEnabled; }
    /// True when node lies outside the active camera's view by its culling type; false while
    /// culling is off or without an active camera.
    bool isCulled(const ISceneNode* node) const;
    /// The same test for a world-space box and a culling type; ignores the culling switch.
    bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) const;

    // ---- Node arrays ----

    /// Rebuilds the render candidates and animated nodes from the root when the hierarchy
    /// changed since the last rebuild.
    void collectAllNodes();
    /// Appends node's subtree to both arrays.
    void collectAllNodes(ISceneNode* node);
    /// Marks the tree as changed for the render side; called by nodes.
    void notifyHierarchyChanged()
    {
        m_hierarchyChanged = true;
        m_visibilityChanged = true;
    }
    /// Tells a subclass that keeps visibility lists of its own to rebuild them; never cleared
    /// here.
    void notifyVisibilityChanged() { m_visibilityChanged = true; }
    /// Whether the node arrays must be rebuilt before use.
    bool isHierarchyChanged() const { return m_hierarchyChanged; }
    /// Set by hierarchy changes and camera switches.
    bool isVisibilityChanged() const { return m_visibilityChanged; }
    /// Nodes drawn by a null-root registration; rebuilt by collectAllNodes.
    const ISceneNode::NodeArray& getRenderCandidates() const { return m_renderCandidates; }
    /// Nodes with animators; rebuilt by collectAllNodes.
    const ISceneNode::NodeArray& getAnimatedNodes() const { return m_animatedNodes; }

    /// Scene time in milliseconds, advanced by update.
    core::f32 getSceneTime() const { return m_sceneTimeMs; }
    /// Scene parameters: "Allow_ZWrite_On_Transparent" (read each frame), "calls", "culled"
    /// and "drawn" (written each frame). Owned by the scene manager.
    io::IAttributes* getParameters() const { return m_parameters.get(); }
    /// The active camera's position taken at the start of the frame; (0,0,0) without one.
    const core::vector3df& getCameraPosition() const { return m_cameraPosition; }

    /// Adds a target the shadow casters are drawn into each frame (held); null ignored.
    void addShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target);

    /// Registrations and refused registrations of every scene manager since the last drawAll.
    struct SStats
    {
        core::u32 calls = 0;
        core::u32 culled = 0;
    };
    static SStats Stats;

    // ---- Services ----

    /// The root of the tree; lives as long as the scene manager.
    ISceneNode* getRootSceneNode() const;
    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    gui::CGUIEnvironment* getGUIEnvironment() const { return m_guiEnvironment.get(); }
    gui::ICursorControl* getCursorControl() const { return m_cursorControl.get(); }
    IMeshCache* getMeshCache() const { return m_meshCache.get(); }
    /// The scene's collision manager; lives as long as the scene manager.
    ISceneCollisionManager* getSceneCollisionManager() const { return m_collisionManager.get(); }

    /// Removes every node but the root; factories, loaders, cache and camera stay.
    virtual void clear();

    /// Makes camera (may be null; held while active) the active camera.
    virtual void setActiveCamera(ICameraSceneNode* camera);
    /// Not owned by the caller; null without one.
    ICameraSceneNode* getActiveCamera() const { return m_activeCamera.get(); }
    /// Stores the ambient light; it reaches the shaders at the next renderLists.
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

    // ---- Node creation (each node is held by the tree; null parent: the root) ----

    /// A camera at position looking at lookat, made the active camera when makeActive. Not
    /// owned by the caller.
    virtual ICameraSceneNode* addCameraSceneNode(
        ISceneNode* parent = nullptr,
        const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
        const core::vector3df& lookat = core::vector3df(0.0f, 0.0f, 100.0f), core::s32 id = -1,
        bool makeActive = true);
    /// A node owning a point light with the given colour and radius (3.4028235e38: unlimited).
    /// Not owned by the caller.
    virtual CLightSceneNode* addLightSceneNode(
        ISceneNode* parent = nullptr,
        const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
        const video::SColorf& color = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f),
        core::f32 radius = 100.0f, core::s32 id = -1);
    /// A node drawing mesh (may be null). Not owned by the caller.
    virtual IMeshSceneNode* addMeshSceneNode(
        const boost::intrusive_ptr<IMesh>& mesh, ISceneNode* parent = nullptr, core::s32 id = -1,
        const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
        const core::quaternion& rotation = core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
        const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
    /// A camera-facing quad of size with top and bottom colours; null without a video driver.
    /// Not owned by the caller.
    virtual IBillboardSceneNode* addBillboardSceneNode(
        ISceneNode* parent = nullptr,
        const core::dimension2d<core::f32>& size = core::dimension2d<core::f32>(10.0f, 10.0f),
        const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f), core::s32 id = -1,
        video::SColor colorTop = video::SColor(0xFFFFFFFFu),
        video::SColor colorBottom = video::SColor(0xFFFFFFFFu));
    /// A node that only groups its children. Not owned by the caller.
    virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, core::s32 id = -1);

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
    [[nodiscard]] virtual bool loadScene(const char* fileName,
                                         ISceneUserDataSerializer* serializer = nullptr);
    [[nodiscard]] virtual bool loadScene(io::IReadFile* file,
                                         ISceneUserDataSerializer* serializer = nullptr);
    /// Writes the tree as scene XML; false when the file or the XML writer cannot be made.
    [[nodiscard]] virtual bool saveScene(const char* fileName,
                                         ISceneUserDataSerializer* serializer = nullptr);
    [[nodiscard]] virtual bool saveScene(io::IWriteFile* file,
                                         ISceneUserDataSerializer* serializer = nullptr);

    /// "Name", "Id" of the root and "AmbientLight".
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back and resets the root's transformation and flags.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// A second scene manager on the same services and mesh cache; with cloneContent its root
    /// is a clone of this one's.
    [[nodiscard]] virtual boost::intrusive_ptr<CSceneManager> createNewSceneManager(
        bool cloneContent = false);

protected:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    // ---- Render-list entries ----

    /// Camera, sky-box and shadow-caster entries; drawn in registration order.
    struct SUnsortedNodeEntry
    {
        ISceneNode* Node = nullptr;
        void* RenderData = nullptr;
    };
    /// Shadow and post-shadow entries; ordered by render data as an unsigned 32-bit value.
    struct SRenderDataSortNodeEntry
    {
        ISceneNode* Node = nullptr;
        void* RenderData = nullptr;
        bool operator<(const SRenderDataSortNodeEntry& other) const;
    };
    /// Light entries; nearest first.
    struct SDistanceNodeEntry
    {
        ISceneNode* Node = nullptr;
        void* RenderData = nullptr;
        core::f64 Distance = 0.0;
        bool operator<(const SDistanceNodeEntry& other) const { return Distance < other.Distance; }
    };
    /// The material hash of its technique, the node's vertex count and whether the material's
    /// first pass has a batch baker (only then can batching merge its draws), taken once when an
    /// entry is registered, so ordering and batching never call back into either.
    struct SSortKeys
    {
        core::u32 MaterialHash = 0;
        core::s32 VertexCount = 0;
        bool Batchable = false;
    };
    /// The keys of an entry for node's render data drawn with material (may be null).
    static SSortKeys sortKeys(ISceneNode* node, void* renderData,
                              const boost::intrusive_ptr<video::CMaterial>& material);
    /// Solid entries; higher layer first, then material state, then fewer vertices.
    struct SDefaultNodeEntry
    {
        ISceneNode* Node = nullptr;
        void* RenderData = nullptr;
        boost::intrusive_ptr<video::CMaterial> Material;
        core::s32 Layer = 0;
        SSortKeys Keys;
        bool operator<(const SDefaultNodeEntry& other) const;
    };
    /// Transparent entries; higher layer first, then farther first, then material state.
    struct STransparentNodeEntry
    {
        ISceneNode* Node = nullptr;
        void* RenderData = nullptr;
        boost::intrusive_ptr<video::CMaterial> Material;
        core::s32 Layer = 0;
        core::f32 Distance = 0.0f;
        SSortKeys Keys;
        bool operator<(const STransparentNodeEntry& other) const;
    };
    /// The node being drawn, or the one after it.
    struct SRenderedNode
    {
        ISceneNode* Node = nullptr;
        void* RenderData = nullptr;
        core::s32 Layer = 0;
    };

    // ---- Compiling ----

    /// The common body of the compile forms, through the batching driver as configured.
    CBatchSceneNode* compileInternal(const ISceneNode::NodeArray& roots, CBatchSceneNode* target,
                                     bool setupArgument, ISegmentCompileCallback* segmentCallback,
                                     ISplitSegmentChoiceCallback* splitCallback);
    CBatchSceneNode* compileInternal(ISceneNode* root, CBatchSceneNode* target, bool setupArgument,
                                     ISegmentCompileCallback* segmentCallback,
                                     ISplitSegmentChoiceCallback* splitCallback);
    /// The batching driver over the main driver, made on first use; null without a driver.
    video::CBatchDriver* getBatchDriver();
    /// Has the batching driver split by a grid of cellSize cells, or by a k-d tree within
    /// budget; nothing without a driver.
    void selectSplitting(const core::vector3df& cellSize);
    void selectSplitting(core::u32 budget);

    /// Releases the batching driver.
    struct SBatchDriverRelease
    {
        void operator()(video::CBatchDriver* driver) const;
    };

    // ---- Frame steps (a drawAll replacement keeps this order) ----

    /// First step of a frame: driver becomes the current driver, "drawn" = 0 and the driver's
    /// option 0x80 follows "Allow_ZWrite_On_Transparent".
    virtual void drawInit(video::IVideoDriver* driver);
    /// Registers the active camera and takes its position; before any registration.
    virtual void setupCamera();
    /// Draws and empties the lists in pass order, then empties the deletion queue.
    virtual void renderLists(video::IVideoDriver* driver);
    /// Draws the shadow-caster list into each shadow-receiver target, then empties it.
    virtual void drawShadowReceivers();
    /// Last step of a frame: pass back to none, statistics into the parameters.
    void finishFrame();
    /// A subclass that keeps its render lists across frames has rebuilt them.
    void clearVisibilityChanged() { m_visibilityChanged = false; }

    /// Draws list in its present order with pass current; with cull, skips culled nodes.
    template <class Entry>
    void renderList(E_SCENE_NODE_RENDER_PASS pass, Array<Entry>& list, bool clearAfter, bool cull);
    /// Draws a sorted solid or transparent list, switching the driver's dynamic batching on
    /// around runs of consecutive entries with equal material state.
    template <class Entry>
    void renderListAutoBatching(E_SCENE_NODE_RENDER_PASS pass, Array<Entry>& list, bool clearAfter,
                                bool cull);
    /// Moves next into current and loads next from entry (null: the end of the list).
    template <class Entry>
    void advanceRenderedNode(const Entry* entry);

    /// The driver the lists are drawn through; the main driver except while compiling.
    video::IVideoDriver* m_currentDriver = nullptr;
    Array<SUnsortedNodeEntry> m_shadowCasterList;
    Array<SUnsortedNodeEntry> m_cameraList;
    Array<SDistanceNodeEntry> m_lightList;
    Array<SRenderDataSortNodeEntry> m_shadowList;
    Array<SRenderDataSortNodeEntry> m_postShadowList;
    Array<SUnsortedNodeEntry> m_skyBoxList;
    Array<SDefaultNodeEntry> m_solidList;
    Array<STransparentNodeEntry> m_transparentList;
    Array<boost::intrusive_ptr<IShadowReceiverTarget>> m_shadowReceiverTargets;
    SRenderedNode m_currentRenderedNode;
    SRenderedNode m_nextRenderedNode;
    core::vector3df m_cameraPosition{0.0f, 0.0f, 0.0f};
    video::SColor m_shadowColors[4];
    boost::intrusive_ptr<io::IAttributes> m_parameters;
    E_SCENE_NODE_RENDER_PASS m_currentRenderPass = RENDER_PASS_NONE;
    core::f32 m_sceneTimeMs = 0.0f;
    ISceneNode::NodeArray m_renderCandidates;
    ISceneNode::NodeArray m_animatedNodes;
    bool m_compiling = false;
    core::u32 m_batchVertexLimit = 0;
    core::u32 m_batchIndexLimit = 0;
    /// Made on first compile; owned.
    std::unique_ptr<video::CBatchDriver, SBatchDriverRelease> m_batchDriver;

private:
    using NodeArray = ISceneNode::NodeArray;

    /// The node after current in a pre-order walk of root's subtree; null at its end.
    static ISceneNode* nextInPreOrder(ISceneNode* current, const ISceneNode* root,
                                      const ISceneNode* stop);
    void walkAndRegister(ISceneNode* root, bool cull);
    void addTransparentEntry(ISceneNode* node,
                             const boost::intrusive_ptr<video::CMaterial>& material,
                             void* renderData, const core::vector3df* position, core::s32 layer);
    void drawShadowQuad();
    /// Brings camera up to date and applies it with projection mirrored in x.
    void applyShadowReceiverCamera(ICameraSceneNode* camera, const core::matrix4& projection);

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
    void replaceRoot(boost::intrusive_ptr<CSceneManagerRootNode> root);

    /// A scene file already built into the tree by getMesh.
    struct SLoadedSceneFile
    {
        core::stringc Name;
        boost::intrusive_ptr<ISceneNode> Root;
    };

    boost::intrusive_ptr<CSceneManagerRootNode> m_root;
    ISceneNode::ChildList m_rootList;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<gui::CGUIEnvironment> m_guiEnvironment;
    boost::intrusive_ptr<gui::ICursorControl> m_cursorControl;
    Array<boost::intrusive_ptr<IMeshLoader>> m_meshLoaders;
    Array<boost::intrusive_ptr<ISceneNode>> m_deletionQueue;
    Array<boost::intrusive_ptr<ISceneNodeFactory>> m_nodeFactories;
    Array<boost::intrusive_ptr<ISceneNodeAnimatorFactory>> m_animatorFactories;
    std::vector<SLoadedSceneFile, core::SAllocator<SLoadedSceneFile>> m_loadedSceneFiles;
    boost::intrusive_ptr<ICameraSceneNode> m_activeCamera;
    video::SColorf m_ambientLight{0.0f, 0.0f, 0.0f, 0.0f};
    boost::intrusive_ptr<IMeshCache> m_meshCache;
    boost::intrusive_ptr<ISceneCollisionManager> m_collisionManager;
    core::stringw m_sceneElementName;
    core::stringw m_nodeElementName;
    core::stringw m_typeAttributeName;
    bool m_cullingEnabled = true;
    bool m_hierarchyChanged = true;
    bool m_visibilityChanged = true;
};

}  // namespace scene
}  // namespace ferrix
