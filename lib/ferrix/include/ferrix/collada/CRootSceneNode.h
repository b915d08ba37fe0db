#pragma once

#include "ferrix/collada/CSceneNode.h"
#include "ferrix/video/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CCameraSceneNode;
class CLightSceneNode;
class IParticleSystemSceneNode;
class CMorphingMesh;
class ISkinnedMesh;
struct SMaterial;

/// Node type of the roots of scene-file trees ('d', 'a', 'e', 'r').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_ROOT =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'r'));

/// The root of a tree built from a scene file and its registry: the materials built for it
/// (one per material record, in creation order) and its lights and cameras (not owned: they
/// are nodes of the tree). One reference held by the creator; main thread only.
class CRootSceneNode : public CSceneNode
{
public:
    explicit CRootSceneNode(const CColladaDatabase& database);
    ~CRootSceneNode() override;

    /// The scene file's name as the scene file manager keys it; empty without a file.
    const char* getUID() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_ROOT; }
    core::u32 getMaterialCount() const override
    {
        return static_cast<core::u32>(m_materials.size());
    }
    /// The cached material index in creation order, or null.
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;

    /// The cached material of the record whose id is id, or null.
    boost::intrusive_ptr<video::CMaterial> hasMaterial(const char* id) const;
    /// Builds record's material through the database and caches it; null (not cached) when it
    /// cannot be built.
    boost::intrusive_ptr<video::CMaterial> addMaterial(const SMaterial* record,
                                                       video::IVideoDriver* driver);
    /// The cached material of record, built when absent and driver is given; else null.
    boost::intrusive_ptr<video::CMaterial> getMaterial(const SMaterial* record,
                                                       video::IVideoDriver* driver);
    /// The same for a record of database's file, another scene file included: the cache holds
    /// that file while it holds the material.
    boost::intrusive_ptr<video::CMaterial> getMaterial(const CColladaDatabase& database,
                                                       const SMaterial* record,
                                                       video::IVideoDriver* driver);
    /// The same by material id, found among the file's material records only.
    boost::intrusive_ptr<video::CMaterial> getMaterial(const char* id, video::IVideoDriver* driver);

    /// Registers a light or camera node of this tree (not held).
    void addLight(CLightSceneNode* light) { m_lights.push_back(light); }
    void addCamera(CCameraSceneNode* camera) { m_cameras.push_back(camera); }
    /// The first registered light whose uid equals name exactly, or null.
    CLightSceneNode* getLight(const char* name) const;
    const std::vector<CCameraSceneNode*>& getCameras() const { return m_cameras; }

    /// Registers a particle system of this tree (not held; it unregisters itself when it dies);
    /// onPostLoad attaches it.
    void addParticleSystem(IParticleSystemSceneNode* system)
    {
        m_particleSystems.push_back(system);
    }
    /// Removes the first entry of system; nothing when absent.
    void removeParticleSystem(IParticleSystemSceneNode* system);
    /// The first registered particle system whose uid equals name ignoring case, or null.
    IParticleSystemSceneNode* getParticleSystem(const char* name) const;

    /// Attaches skin to this tree's joints: when onPostLoad ran, at once; else it is held until
    /// onPostLoad, when every joint exists.
    void attachSkin(ISkinnedMesh* skin);
    /// Registers a morphing mesh of this tree (not held; it unregisters itself when it dies).
    void addMorphingMesh(CMorphingMesh* mesh) { m_morphingMeshes.push_back(mesh); }
    /// Removes the first entry of mesh; nothing when absent.
    void removeMorphingMesh(CMorphingMesh* mesh);
    /// The first registered morphing mesh whose id equals name exactly, or null.
    CMorphingMesh* getMorphingMesh(const char* name) const;

    /// Ends loading: attaches the waiting skins, binds each camera with a target to the node its
    /// target names (ignoring case; none when absent), attaches the particle systems to their
    /// forces, places the tree and boxes it.
    void onPostLoad();
    /// True after onPostLoad.
    bool isPostLoaded() const { return m_postLoaded; }

    /// Queues the light reference url ("#" and a light id) for element of material's parameter
    /// (the material is held until then); resolveURLs binds it.
    void addURLToResolve(video::CMaterial* material, core::u16 parameter, core::u32 element,
                         const char* url);
    /// The same for a default of renderer's parameter (the renderer is held until then).
    void addURLToResolve(video::CMaterialRenderer* renderer, core::u16 parameter, core::u32 element,
                         const char* url);
    /// Binds every queued reference to the first registered light of its id, else to the
    /// factory's external light; one left unbound is logged. Empties the queue.
    void resolveURLs();

private:
    /// Builds record, a record of database's file, and caches it; null (not cached) on failure.
    boost::intrusive_ptr<video::CMaterial> addMaterial(const CColladaDatabase& database,
                                                       const SMaterial* record,
                                                       video::IVideoDriver* driver);

    struct SCachedMaterial
    {
        /// The file the record lies in.
        CColladaDatabase Database;
        const SMaterial* Record;
        boost::intrusive_ptr<video::CMaterial> Material;
    };

    /// A light reference of a material's parameter, or else of a renderer's default.
    struct SPendingURL
    {
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialRenderer> Renderer;
        core::u16 Parameter;
        core::u32 Element;
        std::string Url;
    };

    std::vector<SCachedMaterial> m_materials;
    std::vector<SPendingURL> m_pendingURLs;
    std::vector<CLightSceneNode*> m_lights;
    std::vector<CCameraSceneNode*> m_cameras;
    std::vector<CMorphingMesh*> m_morphingMeshes;
    std::vector<IParticleSystemSceneNode*> m_particleSystems;
    std::vector<boost::intrusive_ptr<ISkinnedMesh>> m_pendingSkins;
    bool m_postLoaded = false;
};

}  // namespace ferrix::collada
