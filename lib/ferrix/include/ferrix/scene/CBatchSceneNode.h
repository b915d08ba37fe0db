#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/CBatchMesh.h"
#include "ferrix/scene/ECullingTypes.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/SViewVolume.h"
#include "ferrix/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

/// Segment box test of culling modes "false" and "frustum_sphere": everything passes.
struct SUniverseIntersector
{
    bool operator()(const core::aabbox3df&) const { return true; }
};

/// Segment box test of "box": the box overlaps the frustum's bounding box (touching counts).
struct SBoxIntersector
{
    const SViewVolume* Frustum;
    bool operator()(const core::aabbox3df& box) const;
};

/// Segment box test of "frustum_box": no plane has the box's inmost corner outside.
struct SFrustumBoxIntersector
{
    const SViewVolume* Frustum;
    bool operator()(const core::aabbox3df& box) const;
};

/// Segment box test of "frustum_box_3": as SFrustumBoxIntersector on the left, right and far
/// planes only.
struct SFrustumBoxIntersector3
{
    const SViewVolume* Frustum;
    bool operator()(const core::aabbox3df& box) const;
};

/// Draws a batch mesh: each frame it lists, batch by batch, the segments visible to the active
/// camera, registers its solid batches (once for all, or one entry each) and its visible
/// transparent segments, and draws each batch with an index list of its visible segments only;
/// runs of transparent segments of one batch drawn one after the other merge into one draw. An
/// optional per-batch index cache lets an unchanged solid batch skip rebuilding its indices.
/// Type "basn". One reference held by the creator. Main thread only.
class CBatchSceneNode : public IMeshSceneNode
{
public:
    /// A node over a new empty batch mesh, with its own culling "frustum_box".
    explicit CBatchSceneNode(core::s32 id);
    /// A node over mesh (held); the node's own culling stays at the base default.
    CBatchSceneNode(core::s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh);
    /// Frees the visibility table and the cache, releases the index buffer and the mesh.
    ~CBatchSceneNode() override;

    // ---- Building ----

    /// After the mesh is filled: sorts it (the solid count comes from the sort), brings its
    /// boxes up to date, calls its init, and unless skipPostCompile, postCompile.
    virtual void setup(bool skipPostCompile, video::IVideoDriver* driver);
    /// Builds the visibility table, the largest solid and transparent index counts and, when
    /// switched on, the visible index cache.
    virtual void postCompile();

    // ---- Visibility ----

    /// Called first in every registration; nothing here.
    virtual void preRegisterSceneNode() {}
    /// Whether segment may be listed visible; its visible flag here.
    virtual bool isSegmentVisible(const CBatchMesh::SSegment& segment) const
    {
        return segment.Visible != 0;
    }
    /// Copies the indices of batch's listed segments, in list order, from source into
    /// destination; clears the batch's changed bit and returns the indices copied.
    virtual core::u32 updateIndices(core::u32 batch, video::IBuffer& destination,
                                    const video::IBuffer& source);
    /// Lists the segments of batch that are not listed yet this tick, that isSegmentVisible
    /// accepts and whose box passes intersector. Instantiated for the four intersectors.
    template <class Intersector>
    void addVisibleSegments(core::u32 batch, const Intersector& intersector);
    /// With the cache on: 0xFFFFFFFF rebuilds the cache and marks every solid batch changed;
    /// another value marks that batch changed.
    void invalidateVisibleIndexCache(core::u32 batch);
    /// Every batch's visible count becomes 0.
    void clearVisibleSegments();
    /// Segments listed for batch in this frame; 0 for an unknown batch.
    core::u32 getVisibleCount(core::u32 batch) const;
    /// The listed segment at position of batch's list, or null.
    const CBatchMesh::SSegment* getVisibleSegment(core::u32 batch, core::u32 position) const;

    // ---- Settings ----

    E_CULLING_TYPE getSegmentCulling() const { return m_segmentCulling; }
    void setSegmentCulling(E_CULLING_TYPE culling) { m_segmentCulling = culling; }
    bool getRegisterSolidBatchesOnce() const { return m_registerSolidBatchesOnce; }
    void setRegisterSolidBatchesOnce(bool once) { m_registerSolidBatchesOnce = once; }
    bool hasVisibleIndexCache() const { return m_hasVisibleIndexCache; }
    /// Switching off frees the cache; switching on rebuilds it when the mesh has batches.
    void setHasVisibleIndexCache(bool on);
    /// 0xFFFFFFFF until setup or postCompile.
    core::u32 getSolidBatchCount() const { return m_solidBatchCount; }
    core::u32 getMaxSolidIndexCount() const { return m_maxSolidIndexCount; }
    core::u32 getMaxTransparentIndexCount() const { return m_maxTransparentIndexCount; }
    const boost::intrusive_ptr<CBatchMesh>& getBatchMesh() const { return m_mesh; }

    // ---- ISceneNode ----

    /// The base attributes, then "SegmentAutomaticCulling", "RegisterSolidBatchesOnce",
    /// "HasVisibleIndexCache" and, read-only, the two largest index counts and the solid
    /// batch count; nothing for a null out.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads the base attributes and the first three of this node's; nothing for a null in.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    /// Lists visible segments and registers solid batches and transparent segments; true.
    bool onRegisterSceneNode() override;
    /// Data 0: every solid batch; below 65536: solid batch data − 1; otherwise the transparent
    /// segment (data / 65536 − 1) of batch data mod 65536. Nothing without a driver.
    void render(void* renderData) override;
    /// The mesh's box (batched geometry is in world space).
    const core::aabbox3df& getBoundingBox() const override;
    /// The same box, untransformed.
    const core::aabbox3df& getTransformedBoundingBox() const override { return getBoundingBox(); }
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    core::u32 getMaterialCount() const override;
    E_SCENE_NODE_TYPE getType() const override { return ESNT_BATCH; }
    /// Does nothing: the node keeps its batch mesh.
    void setMesh(const boost::intrusive_ptr<IMesh>&) override {}
    boost::intrusive_ptr<IMesh> getMesh() const override { return m_mesh; }

private:
    /// Render data of a transparent segment: batch + (position in batch + 1) × this.
    static constexpr core::u32 TRANSPARENT_DATA_STEP = 65536u;

    /// Per-batch visibility record.
    struct SBatchVisibility
    {
        core::u32 VisibleCount = 0;
        core::u32 DrawnCount = 0;
        core::u32 Stamp = 0;
        core::u32 Changed = 1;
        /// The batch's run in m_visibleSlots.
        core::u32 FirstSlot = 0;
    };
    /// Per solid batch header of the index cache.
    struct SCacheHeader
    {
        core::u32 Count = 0;
        core::u32 Capacity = 0;
        /// In 16-bit words from the start of m_cacheIndices.
        core::u32 Offset = 0;
    };

    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    void listSegment(SBatchVisibility& record, CBatchMesh::SSegment& segment);
    void collectVisibleSegments(E_CULLING_TYPE mode, const SViewVolume* frustum);
    void registerSolidBatches();
    void registerTransparentBatches();
    void buildVisibleIndexCache();
    void renderSolidBatch(video::IVideoDriver& driver, core::u32 batch);
    void renderTransparentSegment(video::IVideoDriver& driver, core::u32 batch, core::u32 position);
    void flushTransparentBatch(video::IVideoDriver& driver);
    /// setMaterial with the batch's material and the first pass's attribute map, then draw.
    void drawBatch(video::IVideoDriver& driver, core::u32 batch,
                   const boost::intrusive_ptr<video::IBuffer>& indices, core::u32 indexCount);
    /// Sum of the index counts of batch's listed segments.
    core::u32 listedIndexCount(core::u32 batch) const;

    boost::intrusive_ptr<CBatchMesh> m_mesh;
    E_CULLING_TYPE m_segmentCulling = EAC_FRUSTUM_BOX;
    core::u32 m_maxSolidIndexCount = 0;
    core::u32 m_maxTransparentIndexCount = 0;
    core::u32 m_solidBatchCount = 0xFFFFFFFFu;
    bool m_registerSolidBatchesOnce = true;
    boost::intrusive_ptr<video::IBuffer> m_transparentIndexBuffer;
    bool m_hasVisibleIndexCache = true;
    Array<SCacheHeader> m_cacheHeaders;
    Array<core::u16> m_cacheIndices;
    Array<SBatchVisibility> m_visibility;
    Array<CBatchMesh::SSegment*> m_visibleSlots;
    core::u32 m_currentTransparentBatch = 0xFFFFFFFFu;
};

}  // namespace ferrix::scene
