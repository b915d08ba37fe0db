#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/os/EEndian.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexAttributeMap.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{
class IReadFile;
class IWriteFile;
}  // namespace ferrix::io

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

/// Static geometry of many scene nodes merged into batches, one mesh buffer and material each;
/// every merged draw stays addressable as a segment (a vertex and index range of one batch).
/// Segments live in fixed-size slots: the record first, then per-segment extra data of a
/// subclass. Order of use: addBatch, addSegment per merged draw, setBuffer, per batch; then
/// sort, updateBoundingBox, initStaticSegmentBoundingBoxes and init. Count 0 at construction;
/// held through boost::intrusive_ptr. Main thread only.
class CBatchMesh : public IMesh
{
public:
    /// One batch: the merged geometry, its material and attribute map, and its slot range.
    struct SBatch
    {
        boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
        boost::intrusive_ptr<video::CMaterial> Material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
        /// Slot of the batch's first segment and one past its last.
        core::u16 FirstSegment = 0;
        core::u16 EndSegment = 0;
        /// After sort the first this-many segments of the batch are static, the rest dynamic.
        core::u16 StaticSegmentCount = 0;
    };

    /// Where segment id lives: its batch and its position within the batch.
    struct SSegmentInfo
    {
        core::u32 Batch = 0;
        core::u32 Position = 0;
    };

    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    /// The record of one segment; ranges are counted in indices and vertices of the batch.
    struct SSegment
    {
        /// The owning mesh's segment table (table[Id].Batch is the segment's batch).
        const Array<SSegmentInfo>* Table = nullptr;
        core::u32 Id = 0;
        /// The source mesh buffer of a dynamic segment, null for a static one; held by the
        /// mesh's dynamic sources.
        CMeshBuffer* Source = nullptr;
        /// Not owned unless OwnsBox (then it came from memory::Aabbox3dfPool).
        core::aabbox3df* Box = nullptr;
        core::u32 IndexStart = 0;
        core::u32 IndexEnd = 0;
        core::u32 IndexLimit = 0;
        /// Tick count of the frame the segment was last listed visible.
        core::u32 VisibleStamp = 0;
        core::u8 Visible = 1;
        core::u8 OwnsBox = 0;
        core::s16 RenderingLayer = 0;
        core::u16 VertexStart = 0;
        core::u16 VertexEnd = 0;
        core::u16 VertexLimit = 0;
    };

    /// Bytes the record takes at the start of a slot; extra data follows it.
    static constexpr core::u32 SEGMENT_RECORD_SIZE = static_cast<core::u32>(sizeof(SSegment));

    /// An empty mesh whose slots hold the record only.
    CBatchMesh() : CBatchMesh(SEGMENT_RECORD_SIZE) {}
    /// An empty mesh with slots of segmentStride bytes (raised to the record size and rounded
    /// up to 8 bytes); the bytes past the record are the subclass's extra data.
    explicit CBatchMesh(core::u32 segmentStride);
    /// Empties the mesh (see clearAll).
    ~CBatchMesh() override;

    // ---- Building ----

    /// Appends an empty batch (no buffer, material or map; no segments) and returns its index.
    core::u32 addBatch();
    /// Appends a segment to the last batch, starting where that batch's last segment ends (0
    /// for its first), and returns the new segment id; 0xFFFFFFFF when there is no batch.
    core::u32 addSegment(core::u16 vertexCount, core::u32 indexCount, core::s16 renderingLayer);
    /// Makes segment id dynamic: it reads node's current bounding box and is fed by source,
    /// whose driver binding sort points at the segment. The mesh holds both until it is
    /// emptied or destroyed, and then unbinds source from itself. False for an unknown id or
    /// a null argument.
    [[nodiscard]] bool setDynamicSource(core::u32 id,
                                        const boost::intrusive_ptr<CMeshBuffer>& source,
                                        const boost::intrusive_ptr<ISceneNode>& node);
    /// Gives batch its merged geometry, a clone of material named by 14 random characters, and
    /// an attribute map of the material's passes over buffer's streams. Ignored for an index not
    /// below the batch count.
    void setBuffer(core::u32 batch, const boost::intrusive_ptr<CMeshBuffer>& buffer,
                   const boost::intrusive_ptr<video::CMaterial>& material);

    /// Solid batches first, then transparent ones; static segments first within each batch
    /// (repacking a mixed batch's geometry likewise); marks dynamic batches' buffers dynamic,
    /// binds dynamic sources to their segments (making their bindings on driver, may be null,
    /// when missing) and gives static segments their boxes. Returns the solid batch count.
    core::u32 sort(video::IVideoDriver* driver);
    /// The first step of sort: moves transparent batches behind the solid ones, permuting
    /// permutation (batch count entries, filled with 0 … n−1 here) alike; returns the solid
    /// count.
    core::u32 sortBatches(video::IVideoDriver* driver, core::u32* permutation);
    /// Computes every static segment's box from its vertices.
    void initStaticSegmentBoundingBoxes();
    /// Recomputes the static box when dirty and, with dynamic batches, adds the dynamic
    /// segments' current boxes; stamps the box with the tick count.
    void updateBoundingBox() const;
    /// Replaces the buffers of fully static batches by quantized copies.
    void quantizeComponents(bool normals16, bool quantizePositions, video::IVideoDriver* driver);
    /// Called once the mesh is sorted and boxed; nothing here.
    virtual void init() {}

    // ---- Archive ----

    /// Writes the batch-mesh archive (a zip of "header.bin", "segments_table.bin", with
    /// streamingInfo "segment_streaming_info.bin", "batch_info.bin", "segments_info.bin" and
    /// "batch_data.bin") to file; big-endian for EEN_BIG. The material index of each batch
    /// record is the batch index. False (logged) when a batch has no mesh buffer or a write
    /// fails.
    [[nodiscard]] virtual bool save(io::IWriteFile* file, video::IVideoDriver* driver,
                                    os::E_ENDIAN order, bool unused, bool streamingInfo) const;
    /// Reads an archive written by save from a mesh of the same stride into this empty mesh,
    /// with buffers made by driver. Magic, stride, counts, ranges and records are checked
    /// against the member sizes and the loaded buffers; on failure (logged) false, mesh empty.
    /// Batches get no material (materials are not stored); their attribute maps come from the
    /// archive.
    [[nodiscard]] virtual bool load(io::IReadFile* file, video::IVideoDriver* driver);
    /// Writes the extra data of a segment after its record; nothing here. False on failure.
    [[nodiscard]] virtual bool saveSegmentExtraData(const core::u8* extra, io::IWriteFile* file,
                                                    bool swap) const;
    /// Reads the extra data of a segment after its record; nothing here. False on failure.
    [[nodiscard]] virtual bool loadSegmentExtraData(core::u8* extra, io::IReadFile* file,
                                                    bool swap);

    // ---- Access ----

    /// The number of batches and segments.
    core::u32 getBatchCount() const { return static_cast<core::u32>(m_batches.size()); }
    core::u32 getSegmentCount() const { return static_cast<core::u32>(m_segmentTable.size()); }
    /// Batch index, or null when it is not below the batch count.
    const SBatch* getBatch(core::u32 index) const
    {
        return index < m_batches.size() ? &m_batches[index] : nullptr;
    }
    /// The record of segment id (found through the segment table), or null for an unknown id.
    const SSegment* getSegment(core::u32 id) const;
    SSegment* getSegment(core::u32 id)
    {
        return const_cast<SSegment*>(static_cast<const CBatchMesh*>(this)->getSegment(id));
    }
    /// The batch holding segment id, or null for an unknown id.
    const SBatch* getSegmentBatch(core::u32 id) const;
    /// The record in slot, or null past the last slot.
    const SSegment* getSlot(core::u32 slot) const;
    SSegment* getSlot(core::u32 slot)
    {
        return const_cast<SSegment*>(static_cast<const CBatchMesh*>(this)->getSlot(slot));
    }
    /// The extra data of segment id (it stays in slot id), or null for an unknown id.
    core::u8* getSegmentExtraData(core::u32 id);
    core::u32 getSegmentStride() const { return m_segmentStride; }
    /// Batches holding at least one dynamic segment (or none at all), counted by sort.
    core::u32 getDynamicBatchCount() const { return m_dynamicBatchCount; }
    /// The union of the static segments' boxes as last computed.
    const core::aabbox3df& getStaticBoundingBox() const { return m_staticBox; }
    /// The segment's index range; both 0 for an unknown id.
    virtual void getIndexRange(core::u32& start, core::u32& end, core::u32 id) const;

    // ---- IMesh: a mesh buffer of this mesh is a batch ----

    /// Batch meshes are not cloned: always null.
    boost::intrusive_ptr<IMesh> clone() const override { return nullptr; }
    core::u32 getMeshBufferCount() const override { return getBatchCount(); }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        core::u32 index) const override;
    /// Replaces the batch's material and map; an index not below the batch count is ignored.
    void setMaterial(core::u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    /// The bounding box, brought up to date first (at most once per tick with dynamic batches).
    const core::aabbox3df& getBoundingBox() const override;
    /// Sets the bounding box and stamps it with the current tick count.
    void setBoundingBox(const core::aabbox3df& box) override;

private:
    /// Moves the batch's dynamic records behind its static ones and repacks its geometry so
    /// that the static segments' vertices and indices come first.
    void partitionBatch(SBatch& batch);
    void repackGeometry(const SBatch& batch, core::u32 staticCount);
    /// Gives the segment's box back to the pool when it owns it.
    static void releaseBox(SSegment& segment);
    /// The box of the segment's vertices in batch, (−1, −1, −1)−(1, 1, 1) without geometry.
    static core::aabbox3df computeSegmentBox(const SBatch& batch, const SSegment& segment);

    /// Releases every segment box, batch (its attribute map, material and mesh buffer, in that
    /// order) and segment, and unbinds and lets go of the dynamic sources: the mesh is empty.
    void clearAll();
    [[nodiscard]] bool loadBatches(io::IReadFile& batchInfo, io::IReadFile& segmentsInfo,
                                   io::IReadFile& batchData, core::u32 batchCount, bool swap,
                                   video::IVideoDriver* driver);

    /// A dynamic segment's source and the node whose box it reads, held while the mesh uses
    /// them.
    struct SDynamicSource
    {
        boost::intrusive_ptr<CMeshBuffer> Buffer;
        boost::intrusive_ptr<ISceneNode> Node;
    };

    /// Slot i at byte i × stride; 8-byte words keep every record aligned.
    Array<core::u64> m_segmentData;
    /// Indexed by segment id.
    Array<SSegmentInfo> m_segmentTable;
    Array<SBatch> m_batches;
    Array<core::aabbox3df> m_staticBoxes;
    Array<SDynamicSource> m_dynamicSources;
    mutable core::aabbox3df m_staticBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    mutable core::aabbox3df m_boundingBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    core::u32 m_dynamicBatchCount = 0;
    mutable core::u32 m_boxStamp = 0xFFFFFFFFu;
    core::u32 m_segmentStride;
    mutable bool m_staticBoxDirty = true;
};

}  // namespace ferrix::scene
