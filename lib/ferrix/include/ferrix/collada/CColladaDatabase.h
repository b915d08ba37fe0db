#pragma once

#include "ferrix/collada/SCollada.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::res
{
class File;
}  // namespace ferrix::res

namespace ferrix::scene
{
class ISceneNode;
}  // namespace ferrix::scene

namespace ferrix::video
{
class CMaterial;
class CMaterialRenderer;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CColladaFactory;
class CResFile;
class CRootSceneNode;
class CSceneNodeAnimator;
class IMesh;
struct SInstanceModularSkin;

namespace animation_track
{
class ITrack;
}  // namespace animation_track

/// The handle on one loaded scene file: a counted reference on the file and the factory that
/// construction asks. Record addresses it returns point into the file's image and stay valid
/// while the file is held. A database whose file could not be loaded holds null and every
/// lookup returns null. Main thread only.
class CColladaDatabase
{
public:
    /// Loads name through the scene file manager, or takes the cached file; factory not owned.
    CColladaDatabase(const char* fileName, CColladaFactory* factory);
    /// The same for an open file (not held).
    CColladaDatabase(io::IReadFile* file, CColladaFactory* factory);
    /// A database on an already loaded file (null allowed).
    explicit CColladaDatabase(CResFile* file, CColladaFactory* factory = nullptr);
    CColladaDatabase(const CColladaDatabase& other);
    CColladaDatabase& operator=(const CColladaDatabase& other);
    /// Releases the file; the last database on it unloads it while the manager's AutoUnload is
    /// set.
    ~CColladaDatabase();

    /// The factory given to databases made without one.
    static CColladaFactory DefaultFactory;

    CResFile* getResFile() const { return m_file.get(); }
    CColladaFactory* getFactory() const { return m_factory; }
    /// The loaded image, or null without a file.
    const res::File* getFile() const;
    /// The root record, or null without a file.
    const SCollada* getRoot() const;
    /// The text p designates in this file, or null.
    const char* getString(pointer<char> p) const;

    /// The root's version string, or null.
    const char* getVersion() const;

    // ---- By index: null (and a warning) when index is outside its library ----

    const SAnimation* getAnimation(int index) const;
    const SGeometry* getGeometry(int index) const;
    const SController* getController(int index) const;
    const SEmitter* getEmitter(int index) const;
    const SAnimationClip* getAnimationClip(int index) const;
    const SMaterial* getMaterial(int index) const;
    const SImage* getImage(int index) const;
    /// The clip library inside the root, or null.
    const SLibraryAnimationClips* getAnimationClipLibrary() const;
    /// The first segment with first <= time < end, else the last; null without segments.
    const SAnimationSegment* getAnimationSegment(int time) const;
    /// The whole animated range (from the first clip start, or segment start, to the last clip
    /// end or segment end − 1), unnamed; start and end 0 without animation data.
    SAnimationClip getWholeRangeClip() const;
    /// The first channel of animation, or null.
    const SChannel* getChannel(const SAnimation* animation) const;

    // ---- By id: the first match, or null ----

    const SEffect* getEffect(const char* id) const;
    const SAnimation* getAnimation(const char* id) const;
    /// The first animation on target whose channel may be blended with type and subIndex.
    const SAnimation* getAnimation(const char* target, SChannel::Type type,
                                   unsigned char subIndex) const;
    /// The first animation on target of exactly type whose parameter reference equals
    /// reference, ignoring case.
    const SAnimation* getAnimation(const char* target, SChannel::Type type,
                                   const char* reference) const;
    /// This file's animation blendable with channel, a channel of channelFile (this or another
    /// loaded file); null for a null channel.
    const SAnimation* getBlendableAnimation(const res::File& channelFile,
                                            const SChannel* channel) const;
    /// A record with id in the libraries mask selects (see E_FIND_MASK); on success mask
    /// becomes the bit of the library it was found in.
    const void* find(const char* id, unsigned int& mask) const;
    /// The node with id in the first visual scene, depth first, or null.
    const SNode* getNode(const char* id) const;
    /// node itself or the first node with id below it, or null.
    const SNode* getNode(const char* id, const SNode& node) const;

    // ---- Animation tracks ----

    /// The shared track for animation, a record of file; null for null or for a channel that
    /// no track serves.
    static const animation_track::ITrack* getAnimationTrackEx(const res::File& file,
                                                              const SAnimation* animation);
    /// The track post-processing stored for animation index, or null.
    const animation_track::ITrack* getAnimationTrack(int index) const;
    /// The rest value of a channel's target: true with its address in *out; false with null.
    /// subType is the channel's sub-type word.
    bool getDefaultValue(const char* target, SChannel::Type type, const void** out,
                         core::u32 subType) const;
    /// The same for channel, a record of this file.
    bool getDefaultValue(const SChannel* channel, const void** out) const;

    // ---- Construction (the objects come from the factory) ----

    /// The scene of file (loaded by name, kept cached) built with factory (null: the default
    /// one); null when the file cannot be loaded.
    static boost::intrusive_ptr<CRootSceneNode> constructScene(video::IVideoDriver* driver,
                                                               const char* file,
                                                               CColladaFactory* factory = nullptr);
    /// The same; withAnimator adds the file's animator (when it has one) to the root, bound to
    /// the tree.
    static boost::intrusive_ptr<CRootSceneNode> constructScene(video::IVideoDriver* driver,
                                                               const char* file, bool withAnimator,
                                                               CColladaFactory* factory = nullptr);
    /// The animator of file (loaded by name, kept cached) made by factory (null: the default
    /// one); null when the file cannot be loaded or has nothing to animate.
    static boost::intrusive_ptr<CSceneNodeAnimator> constructAnimator(
        const char* file, CColladaFactory* factory = nullptr);
    /// The factory's animator over the file's clips with a binding for every animation that has
    /// a track and an events manager when the file has events; null when the file has no
    /// animations, events or animated images, or the factory makes none. Unbound.
    boost::intrusive_ptr<CSceneNodeAnimator> constructAnimator() const;
    /// A root holding every visual scene the file's scene entries instantiate; null without a
    /// file or when a node tree is refused (a cycle, a count past the file, too deep; logged).
    boost::intrusive_ptr<CRootSceneNode> constructScene(video::IVideoDriver* driver) const;
    /// Adds scene's top nodes to root (a new root when null); null for a null scene or a
    /// refused node tree.
    boost::intrusive_ptr<CRootSceneNode> constructVisualScene(
        video::IVideoDriver* driver, const SVisualScene* scene,
        boost::intrusive_ptr<CRootSceneNode> root) const;
    /// A new root holding the subtree of the node with id nodeId in the first visual scene of
    /// file (loaded by name, kept cached), built with factory (must not be null); null when the
    /// file or the node is missing. Light references stay unresolved.
    static boost::intrusive_ptr<CRootSceneNode> constructNode(video::IVideoDriver* driver,
                                                              const char* file, const char* nodeId,
                                                              CColladaFactory* factory);
    /// A new root holding the subtree of record, post-loaded; null for a null record or a
    /// refused subtree.
    boost::intrusive_ptr<CRootSceneNode> constructNode(video::IVideoDriver* driver,
                                                       const SNode* record) const;
    /// The node of record with its instances and subtree, registered with root; null for a
    /// null record. Counted.
    boost::intrusive_ptr<scene::ISceneNode> constructNode(video::IVideoDriver* driver,
                                                          const SNode* record,
                                                          CRootSceneNode* root) const;
    /// The mesh of geometry (a mesh-kind record of this file), or null.
    boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver,
                                                  const SGeometry* geometry) const;
    /// The mesh of the geometry whose id is id (without '#'), or null.
    boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver,
                                                  const char* id) const;
    /// The mesh of geometry id in the scene file file (named relative to this one, loaded when
    /// needed), built by this factory; the mesh keeps that file loaded. Null, logged, when the
    /// file or a mesh geometry of that id is missing.
    boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver, const char* file,
                                                  const char* id) const;
    /// The mesh a geometry instance names (in this file or another) with its instance
    /// materials bound from root's cache; null (logged) when the geometry is missing. A missing
    /// material leaves its slot empty, logged.
    boost::intrusive_ptr<IMesh> constructGeometry(video::IVideoDriver* driver,
                                                  const SInstanceRecord* instance,
                                                  CRootSceneNode* root) const;
    /// The skin or morph of controller from the factory, registered with root (a skin waits
    /// there for its joints); null for a null record, another kind, or what the factory refuses.
    boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver,
                                                    const SController* controller,
                                                    CRootSceneNode* root) const;
    /// The same for the controller whose id is id (without '#'); null when there is none.
    boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver, const char* id,
                                                    CRootSceneNode* root) const;
    /// The controller an instance names, with the instance's materials set before its init
    /// (processBufferMode passed on) and its attribute maps made after; null (logged) when the
    /// controller is missing or not built.
    boost::intrusive_ptr<IMesh> constructController(video::IVideoDriver* driver,
                                                    const SInstanceRecord* instance,
                                                    CRootSceneNode* root,
                                                    bool processBufferMode) const;
    /// record's material from the factory, with textures found next to the scene file; null
    /// for a null record.
    boost::intrusive_ptr<video::CMaterial> constructMaterial(video::IVideoDriver* driver,
                                                             const SMaterial* record,
                                                             CRootSceneNode* root) const;

    /// The factory's renderer for the effect whose id is effectId (no '#'), named after it and
    /// this file: the pink wireframe renderer when there is no such effect. Whatever the
    /// factory gives is returned.
    boost::intrusive_ptr<video::CMaterialRenderer> constructEffect(video::IVideoDriver* driver,
                                                                   const char* effectId,
                                                                   CRootSceneNode* root) const;
    /// The particle system the instance's emitter record gives, with a fresh material per
    /// instance material; null (logged) when the record is missing or nothing is built.
    boost::intrusive_ptr<scene::ISceneNode> constructEmitter(const SInstanceEmitter* instance,
                                                             video::IVideoDriver* driver,
                                                             CRootSceneNode* root) const;
    /// The same for a second-generation emitter instance.
    boost::intrusive_ptr<scene::ISceneNode> constructFNPSEmitter(const SInstanceEmitter* instance,
                                                                 video::IVideoDriver* driver,
                                                                 CRootSceneNode* root) const;
    /// The coronas node of the instance's record with the root's cached material of its
    /// instance materials (the last wins); null (logged) when the record is missing or nothing
    /// is built.
    boost::intrusive_ptr<scene::ISceneNode> constructCoronas(const SInstanceRecord* instance,
                                                             video::IVideoDriver* driver,
                                                             CRootSceneNode* root) const;

    /// Library bits of find.
    enum E_FIND_MASK
    {
        EFM_ANIMATIONS = 0x01,
        EFM_ANIMATION_CLIPS = 0x02,
        EFM_IMAGES = 0x04,
        EFM_EFFECTS = 0x08,
        EFM_MATERIALS = 0x10,
        EFM_GEOMETRIES = 0x20,
        EFM_CONTROLLERS = 0x40,
        EFM_VISUAL_SCENES = 0x80
    };

private:
    void release();
    /// The scene file name names relative to this one, loaded when needed; null, logged, when
    /// it cannot be had.
    CResFile* getExternalFile(const char* name) const;
    /// The root's material for an instance material: a record of this file by index, or of
    /// the file it names by URL. Null, logged, when either is missing.
    boost::intrusive_ptr<video::CMaterial> getInstanceMaterial(video::IVideoDriver* driver,
                                                               const SInstanceMaterial* bound,
                                                               CRootSceneNode& root) const;
    /// Builds one instance of kind for node; what the file lacks is skipped with a log line.
    void constructInstance(video::IVideoDriver* driver, core::u32 kind,
                           const SInstanceRecord& instance, const void* extra,
                           scene::ISceneNode& node, CRootSceneNode& root) const;
    /// Builds a modular skin and its node under node; skipped with a log line when either
    /// cannot be built.
    void constructModularSkin(video::IVideoDriver* driver, const SInstanceModularSkin* instance,
                              const void* extra, scene::ISceneNode& node,
                              CRootSceneNode& root) const;

    /// Builds an emitter instance of entry (kind 9 or 10) under node: its layer set, init
    /// called; skipped with a log line when the instance leaves the file or nothing is built.
    void constructEmitterInstance(video::IVideoDriver* driver, const SInstance& entry,
                                  scene::ISceneNode& node, CRootSceneNode& root) const;

    /// Appends to node (when it is a scene-file particle system) a fresh material of its root
    /// for each instance material; a missing one is logged and skipped.
    void bindEmitterMaterials(const SInstanceEmitter& instance, video::IVideoDriver* driver,
                              scene::ISceneNode* node) const;

    /// The factory's node for the force record (id names it in log lines); null, logged, for
    /// a missing record or an unknown kind.
    boost::intrusive_ptr<scene::ISceneNode> constructForce(const SForce* record,
                                                           const char* id) const;

    boost::intrusive_ptr<CResFile> m_file;
    CColladaFactory* m_factory;
};

}  // namespace ferrix::collada
