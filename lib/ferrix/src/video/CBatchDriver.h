#pragma once

#include "clustering.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/SCompileInfo.h"
#include "video/CNullDriver.h"

namespace ferrix::video
{

/// The driver a static scene is compiled through: a null driver whose draws are appended by
/// the current batch baker to the append buffer, whole or split into spatial clusters, with
/// each piece reported to the segment compile callback and each flushed buffer to the
/// end-of-batch callback. Shares the real driver's managers. Main thread only.
class CBatchDriver : public CNullDriver
{
public:
    /// Over real (not held), with append-buffer capacities in bytes; dynamic batching on, the
    /// real driver's feature bits 0 to 24 copied.
    CBatchDriver(core::u32 vertexCapacity, core::u32 indexCapacity, IVideoDriver& real);
    ~CBatchDriver() override;

    /// Appends instead of drawing.
    void draw(const boost::intrusive_ptr<const CVertexStreams>& streams,
              const CPrimitiveStream& primitives, CDriverBinding** binding,
              const scene::CMeshBuffer* source) override;
    /// Hands the append buffer to the end-of-batch callback and empties it.
    void flush() override;

    core::u32 getVertexCapacity() const { return m_vertexCapacity; }
    core::u32 getIndexCapacity() const { return m_indexCapacity; }

    /// The append buffer pieces go to (not held); set by the compile before its first
    /// setMaterial, which lets the baker configure it.
    void setAppendBuffer(scene::CAppendMeshBuffer* buffer) { setCurrentAppendBuffer(buffer); }
    /// Callbacks of the running compile (not held); null for none.
    void setEndOfBatchCallback(scene::IEndOfBatchCallback* callback) { m_endOfBatch = callback; }
    void setSegmentCompileCallback(scene::ISegmentCompileCallback* callback)
    {
        m_segmentCompile = callback;
    }
    void setSplitChoiceCallback(scene::ISplitSegmentChoiceCallback* callback)
    {
        m_splitChoice = callback;
    }
    /// Grid splitting with cells of cellSize; (0, 0, 0) for none.
    void setGridSplitting(const core::vector3df& cellSize)
    {
        m_cellSize = cellSize;
        m_useKdTree = false;
    }
    /// K-d splitting into clusters of about budgetBytes of vertex data; 0 for none.
    void setKdTreeSplitting(core::u32 budgetBytes)
    {
        m_clusteringBudget = budgetBytes;
        m_useKdTree = true;
    }

private:
    /// One piece to append: streams and primitives (the draw itself or one cluster of it).
    struct SPiece
    {
        boost::intrusive_ptr<const CVertexStreams> Streams;
        CPrimitiveStream Primitives;
    };

    void appendDraw(const boost::intrusive_ptr<const CVertexStreams>& streams,
                    const CPrimitiveStream& primitives, const scene::CMeshBuffer* source);
    bool wantsSplit(const boost::intrusive_ptr<const CVertexStreams>& streams,
                    const CPrimitiveStream& primitives, const scene::CMeshBuffer* source);
    /// Clusters of the draw, by the split settings; empty when not splittable.
    ClusterMap cluster(const CVertexStreams& streams, const CPrimitiveStream& primitives) const;
    SPiece makePiece(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                     const IndexList& triangles);
    void appendPiece(const SPiece& piece, const scene::CMeshBuffer* source);

    core::u32 m_vertexCapacity;
    core::u32 m_indexCapacity;
    scene::IEndOfBatchCallback* m_endOfBatch = nullptr;
    scene::ISegmentCompileCallback* m_segmentCompile = nullptr;
    scene::ISplitSegmentChoiceCallback* m_splitChoice = nullptr;
    scene::SCompileInfo m_compileInfo;
    core::vector3df m_cellSize{0.0f, 0.0f, 0.0f};
    core::u32 m_clusteringBudget = 0;
    bool m_useKdTree = false;
};

}  // namespace ferrix::video
