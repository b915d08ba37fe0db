#pragma once

#include "ferrix/collada/ISkinnedMesh.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <memory>
#include <vector>

namespace ferrix::collada
{

class CRootSceneNode;
struct SController;
struct SSkinData;

namespace detail
{
class IColladaSkinTechnique;
}  // namespace detail

/// The mesh of a skin controller: the base mesh its source names, drawn through one proxy per
/// base buffer, each deformed by the first of four techniques (bone texture, bone matrices,
/// bone quaternions, CPU) its material can serve. Counted; main thread only.
class CSkinnedMesh : public ISkinnedMesh
{
public:
    /// Builds the base mesh (a geometry, else a controller built against root) and reads the
    /// skin record. isValid tells whether both worked (the reason is logged).
    CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                 const SController& controller, CRootSceneNode* root);
    ~CSkinnedMesh() override;

    /// True when the base mesh and the skin record could be used.
    bool isValid() const;
    /// Initialises the base mesh and every buffer's technique; processBufferMode true skins
    /// into per-draw scratch buffers, false into persistent ones.
    void init(video::IVideoDriver* driver, bool processBufferMode) override;
    void updateTechnique(core::u32 index) override;
    void skin(core::u32 index) override;
    bool needOutputBuffer() const override;
    void setIsSkinningEnabled(bool enabled) override;
    /// world × bind shape matrix when the vertices are not skinned into world space.
    core::matrix4 getTransform(const core::matrix4& world) const override;
    void attach(scene::ISceneNode* root) override;
    core::u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                          core::u32 index) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index) override;
    /// The base mesh's, then every joint value is marked stale.
    void onAnimate(core::u32 timeMs) override;
    /// The joints' box in world space, recomputed after they moved.
    const core::aabbox3df& getBoundingBox() const override;

    /// A skinned mesh is not cloned: null.
    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    E_TYPE getType() const override { return ET_SKINNED; }
    core::u32 getMeshBufferCount() const override
    {
        return static_cast<core::u32>(m_buffers.size());
    }
    /// The proxy of buffer index (drawn in place of the base buffer); index below the count.
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    /// Also sets the base mesh's buffer index; the technique is chosen again.
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;

    /// The base mesh, or null.
    IMesh* getBaseMesh() const { return m_base.get(); }
    /// Index in preference order (0 bone texture, 1 matrices, 2 quaternions, 3 CPU) of the
    /// technique buffer index uses; -1 before one was chosen.
    int getTechniqueIndex(core::u32 index) const;

private:
    /// Chooses buffer index's technique when its material's technique changed.
    void chooseTechnique(core::u32 index);
    /// Re-initialises the chosen technique when the material's technique changed.
    void prepareTechnique(core::u32 index);

    std::unique_ptr<SSkinData> m_data;
    bool m_valid = false;
    bool m_processBufferMode = true;
    bool m_baseReleasePending = false;
    mutable core::aabbox3df m_box;
    std::array<std::unique_ptr<detail::IColladaSkinTechnique>, 4> m_techniques;
    std::vector<SSkinBuffer> m_buffers;
    boost::intrusive_ptr<IMesh> m_base;
    scene::ISceneNode* m_root = nullptr;
    mutable SSkinCache m_cache;
    video::IVideoDriver* m_driver;
};

}  // namespace ferrix::collada
