#pragma once

#include "ferrix/collada/IMesh.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::collada
{

class CRootSceneNode;
struct SController;
struct SMorph;

/// The mesh of a morph controller: the base mesh and its target geometries blended by weight
/// into output buffers that share everything but positions and normals with the base. Target 0
/// is the base (weight 1, or 1 minus the others' sum with the normalised method); target k + 1
/// is the record's target k. Counted; main thread only.
class CMorphingMesh : public IMesh
{
public:
    struct SBuffer
    {
        boost::intrusive_ptr<scene::CMeshBuffer> Output;
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
    };
    struct STarget
    {
        boost::intrusive_ptr<IMesh> Mesh;
        core::f32 Weight;
    };

    /// Builds the base (a geometry, else a controller built against root) and the targets with
    /// their default weights; isValid tells whether the base was built (logged otherwise).
    CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                  const SController& controller, CRootSceneNode* root);
    /// Unregisters from the root.
    ~CMorphingMesh() override;

    bool isValid() const { return !m_targets.empty() && m_targets[0].Mesh; }
    /// Builds the output buffers; processBufferMode false morphs into persistent buffers.
    void init(video::IVideoDriver* driver, bool processBufferMode) override;
    core::u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                          core::u32 index) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index) override;
    /// Blends buffer index into its output streams, which must point at memory.
    void morph(core::u32 index);

    /// Targets, the base first.
    core::u32 getTargetCount() const { return static_cast<core::u32>(m_targets.size()); }
    /// Weight of target index (index below the count); weight animations write it directly.
    core::f32& getWeight(core::u32 index) { return m_targets[index].Weight; }
    /// The root stopped existing: nothing to unregister from.
    void forgetRoot() { m_root = nullptr; }

    E_TYPE getType() const override { return ET_MORPHING; }
    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    void setBoundingBox(const core::aabbox3df& box) override { (void)box; }
    /// The base's box.
    const core::aabbox3df& getBoundingBox() const override;
    core::u32 getMeshBufferCount() const override
    {
        return static_cast<core::u32>(m_buffers.size());
    }
    /// The output buffer of index (null before init).
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    /// Sets the base's buffer index too.
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;

private:
    /// Positions and normals present in buffer index's output, restricted to what its
    /// material's first pass reads.
    core::u32 getOutputMask(core::u32 index) const;
    /// The weights of every target for a blend.
    std::vector<core::f32> currentWeights() const;

    std::vector<SBuffer> m_buffers;
    std::vector<STarget> m_targets;
    bool m_normalised = false;
    CRootSceneNode* m_root;
    core::u32 m_dirtyMask = 0xFFFFFFFFu;
    /// The weights persistent buffers were last blended with.
    std::vector<core::f32> m_blendedWeights;
};

}  // namespace ferrix::collada
