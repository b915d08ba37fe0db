#pragma once

#include "ferrix/collada/SCollada.h"
#include "ferrix/collada/SMesh.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace ferrix::scene
{
class ISceneNode;
class IMesh;
}  // namespace ferrix::scene

namespace ferrix::video
{
class IVideoDriver;
class CMaterial;
class CMaterialRenderer;
class CMaterialVertexAttributeMap;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CCameraSceneNode;
class CColladaDatabase;
class CCoronasSceneNode;
class CLightSceneNode;
class CRootSceneNode;
class CSceneNode;
class IMesh;
class CSceneNodeAnimator;
struct SInstanceModularSkin;

/// The effects merged into one material renderer: the effect being built first, then those the
/// factory adds. Each entry keeps the database its record belongs to.
struct SEffectList
{
    struct SEntry
    {
        const CColladaDatabase* Database;
        const SEffect* Effect;
    };
    std::vector<SEntry> Entries;
};

/// The ids of the forces that act on an emitter.
using SForceNames = vector<pointer<char>>;

/// The overridable maker of every engine object built from scene-file records. Stateless and
/// not counted: it must outlive every database that uses it. Every result is a counted
/// reference (null on failure, logged); raw record and root pointers are non-owning. Main
/// thread only.
class CColladaFactory
{
public:
    virtual ~CColladaFactory();

    /// The animator of the clip library.
    virtual boost::intrusive_ptr<CSceneNodeAnimator> createAnimator(
        const CColladaDatabase& database, const SLibraryAnimationClips* library);

    // ---- Materials ----

    /// Appends effects to merge into the renderer of effect; adds nothing by default.
    virtual void getAdditionalEffects(const CColladaDatabase& database, const SEffect* effect,
                                      SEffectList& list);
    /// The renderer name of an effect: a copy of name by default (fileName is ignored).
    virtual std::string getEffectName(const CColladaDatabase& database, const char* name,
                                      const char* fileName);
    /// A renderer for effect without names: null unless a game overrides it.
    virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(
        const CColladaDatabase& database, video::IVideoDriver* driver, const SEffect* effect,
        CRootSceneNode* root);
    /// The renderer of effect for driver's profile, registered under getEffectName; the pink
    /// wireframe renderer for a null effect; null when nothing can be built.
    virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(
        const CColladaDatabase& database, video::IVideoDriver* driver, const SEffect* effect,
        const char* name, const char* fileName, CRootSceneNode* root);
    /// The material of a material record with its parameter values; the root's cached one when
    /// it has it; null without a renderer.
    virtual boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database,
                                                                  video::IVideoDriver* driver,
                                                                  const SMaterial* material,
                                                                  CRootSceneNode* root);
    /// Which vertex stream of mesh buffer bufferIndex feeds which attribute in every pass of
    /// material's renderer; the map cached with the instance record unless forceNew.
    virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
    createMaterialVertexAttributeMap(const CColladaDatabase& database,
                                     const SInstanceMaterial* instance, scene::IMesh* mesh,
                                     video::CMaterial* material, core::u32 bufferIndex,
                                     bool forceNew);

    // ---- Geometry ----

    virtual SBufferConfig getVertexBufferConfig(const CColladaDatabase& database,
                                                const SGeometry* geometry);
    virtual SBufferConfig getIndexBufferConfig(const CColladaDatabase& database,
                                               const SGeometry* geometry);
    /// Whether meshes of geometry share their buffers; true by default.
    virtual bool isSharingMeshBuffers(const CColladaDatabase& database, const SGeometry* geometry);
    /// A static mesh of geometry.
    virtual boost::intrusive_ptr<IMesh> createGeometry(const CColladaDatabase& database,
                                                       video::IVideoDriver* driver,
                                                       const SGeometry* geometry);
    /// A plain scene-file node of record.
    virtual boost::intrusive_ptr<CSceneNode> createNode(const CColladaDatabase& database,
                                                        const SNode* record);
    /// A node drawing mesh; extra (the node record's extra data) is not used here.
    virtual boost::intrusive_ptr<scene::ISceneNode> createMeshNode(
        const CColladaDatabase& database, const boost::intrusive_ptr<IMesh>& mesh,
        const void* extra);
    /// A light node of record.
    virtual boost::intrusive_ptr<CLightSceneNode> createLight(const CColladaDatabase& database,
                                                              const SLight* record);
    /// A camera node of record.
    virtual boost::intrusive_ptr<CCameraSceneNode> createCameraNode(
        const CColladaDatabase& database, const SCamera* record);
    /// A coronas node of record drawn by driver.
    virtual boost::intrusive_ptr<CCoronasSceneNode> createCoronas(const CColladaDatabase& database,
                                                                  video::IVideoDriver* driver,
                                                                  const SCoronas* record,
                                                                  CRootSceneNode* root);
    /// The root of a tree built from database's file.
    virtual boost::intrusive_ptr<CRootSceneNode> createScene(const CColladaDatabase& database);
    virtual boost::intrusive_ptr<scene::IMesh> createMorph(const CColladaDatabase& database,
                                                           video::IVideoDriver* driver,
                                                           const SController* controller,
                                                           CRootSceneNode* root);
    virtual boost::intrusive_ptr<scene::IMesh> createSkin(const CColladaDatabase& database,
                                                          video::IVideoDriver* driver,
                                                          const SController* controller,
                                                          CRootSceneNode* root);
    /// The modules are built with driver against root.
    virtual boost::intrusive_ptr<scene::IMesh> createModularSkin(
        const CColladaDatabase& database, video::IVideoDriver* driver,
        const SInstanceModularSkin* instance, CRootSceneNode* root);

    // ---- Nodes ----

    virtual boost::intrusive_ptr<scene::ISceneNode> createBillboard(
        const CColladaDatabase& database, const SNode* node);
    virtual boost::intrusive_ptr<scene::ISceneNode> createSkinNode(const CColladaDatabase& database,
                                                                   scene::IMesh* mesh,
                                                                   const void* extra);
    virtual boost::intrusive_ptr<scene::ISceneNode> createModularSkinNode(
        const CColladaDatabase& database, scene::IMesh* mesh, const void* extra);

    // ---- Particles ----

    virtual boost::intrusive_ptr<scene::ISceneNode> createFerrixNewParticleSystem(
        const CColladaDatabase& database, video::IVideoDriver* driver, const SFNPSEmitter* emitter,
        const SForceNames& forces, CRootSceneNode* root);
    virtual boost::intrusive_ptr<scene::ISceneNode> createParticleSystem(
        const CColladaDatabase& database, video::IVideoDriver* driver, const SEmitter* emitter,
        const SForceNames& forces, CRootSceneNode* root);
    virtual boost::intrusive_ptr<scene::ISceneNode> createParticleSystemGravityForce(
        const CColladaDatabase& database, const SForce* force);
    virtual boost::intrusive_ptr<scene::ISceneNode> createParticleSystemWindForce(
        const CColladaDatabase& database, const SForce* force);
    virtual boost::intrusive_ptr<scene::ISceneNode> createParticleSystemDeflectorForce(
        const CColladaDatabase& database, const SForce* force);

    // ---- External lights ----

    /// The light node of the device's scene whose uid is url after its first '#' (the whole
    /// url without one); null when there is none or the node is not a light. Non-owning.
    virtual scene::ISceneNode* getExternalLightSceneNode(const CColladaDatabase& database,
                                                         video::CMaterial* material,
                                                         core::u16 parameter, core::u32 element,
                                                         const char* url);
    virtual scene::ISceneNode* getExternalLightSceneNode(const CColladaDatabase& database,
                                                         video::CMaterialRenderer* renderer,
                                                         core::u16 parameter, core::u32 element,
                                                         const char* url);
};

}  // namespace ferrix::collada
