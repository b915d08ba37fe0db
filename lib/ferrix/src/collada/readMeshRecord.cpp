#include "collada/SMeshView.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/video/EVertexAttribute.h"

#include <cstddef>

// A mesh record is trusted by nothing downstream: the mesh-buffer builder hands its arrays to
// the driver as client memory, so every array is resolved against the image with the size the
// draw will read, and every index is checked against the vertex count before a view exists.

namespace ferrix::collada
{

namespace
{

/// The stored mesh record a geometry points to.
struct SStoredMesh
{
    /// 0 = one source per attribute, else one interleaved vertex block.
    core::u32 Layout;
    /// The source count, or with the interleaved block the vertex count.
    core::u32 SourceCount;
    /// The sources, or the interleaved block.
    pointer<void> Sources;
    vector<void> Buffers;
    core::f32 Box[6];
};

struct SStoredSource
{
    core::u32 ValueType;
    core::u32 ComponentCount;
    core::u32 ValueCount;
    pointer<void> Values;
    core::u32 Runtime;
};

struct SStoredMeshBuffer
{
    core::u32 PrimitiveKind;
    core::u32 Reserved[2];
    core::s8 StreamIndices[EMBS_COUNT];
    core::u8 Padding[2];
    core::u32 FirstVertex;
    core::u32 MaxVertexIndex;
    core::u32 IndexCount;
    pointer<void> Indices;
    core::u32 RuntimeIndexBuffer;
    core::u32 RuntimeSharedBuffer;
};

struct SStoredInterleaved
{
    core::u32 Stride;
    vector<core::u32> Offsets;
    vector<core::u32> ValueTypes;
    vector<core::u32> ComponentCounts;
    vector<pointer<SDequantization>> Dequantization;
    pointer<void> Data;
    core::u32 Runtime;
};

static_assert(sizeof(SStoredMesh) == 0x2C && sizeof(SStoredSource) == 20);
static_assert(sizeof(SStoredInterleaved) == 0x2C && offsetof(SStoredInterleaved, Data) == 0x24);
static_assert(sizeof(SStoredMeshBuffer) == 56 && offsetof(SStoredMeshBuffer, FirstVertex) == 0x20);

constexpr core::u32 PRIMITIVE_KIND_COUNT = 5;
constexpr core::u32 MAX_COMPONENTS = 4;
/// An on-demand block larger than this is refused as damaged.
constexpr core::u32 MAX_ON_DEMAND_BYTES = 256u * 1024 * 1024;

class CMeshRecordReader
{
public:
    CMeshRecordReader(const res::File& file, const char* geometryId, bool onDemand)
        : m_file(file), m_id(geometryId != nullptr ? geometryId : "?"), m_onDemand(onDemand)
    {
    }

    bool read(const SStoredMesh& stored, SMeshView& view) const
    {
        if (!(stored.Layout != 0 ? readInterleaved(stored, view) : readSources(stored, view)))
        {
            return false;
        }
        const SStoredMeshBuffer* buffers = m_file.array(
            vector<SStoredMeshBuffer>{stored.Buffers.Count, {stored.Buffers.Data.Word}});
        if (stored.Buffers.Count != 0 && buffers == nullptr)
        {
            return refuse("mesh buffers outside the file");
        }
        view.Buffers.resize(stored.Buffers.Count);
        for (core::u32 i = 0; i < stored.Buffers.Count; ++i)
        {
            if (!readBuffer(buffers[i], view, view.Buffers[i]))
            {
                return false;
            }
        }
        view.BoundingBox = {stored.Box[0], stored.Box[1], stored.Box[2],
                            stored.Box[3], stored.Box[4], stored.Box[5]};
        view.Shared.resize(view.Buffers.size());
        view.Mesh.Interleaved.Offsets = view.Offsets.data();
        view.Mesh.Interleaved.ValueTypes = view.ValueTypes.data();
        view.Mesh.Interleaved.ComponentCounts = view.ComponentCounts.data();
        view.Mesh.Interleaved.Dequantization = view.Dequantization.data();
        view.Mesh.Arrays = view.Arrays.data();
        view.Mesh.ArrayCount = static_cast<core::u32>(view.Arrays.size());
        view.Mesh.Buffers = view.Buffers.data();
        view.Mesh.BufferCount = static_cast<core::u32>(view.Buffers.size());
        return true;
    }

private:
    bool readSources(const SStoredMesh& stored, SMeshView& view) const
    {
        const auto* sources = static_cast<const SStoredSource*>(m_file.resolve(
            stored.Sources.Word, static_cast<core::u64>(stored.SourceCount) * sizeof(SStoredSource),
            alignof(SStoredSource)));
        if (stored.SourceCount != 0 && sources == nullptr)
        {
            return refuse("vertex sources outside the file");
        }
        view.Arrays.resize(stored.SourceCount);
        for (core::u32 i = 0; i < stored.SourceCount; ++i)
        {
            if (!readSource(sources[i], view.Arrays[i]))
            {
                return false;
            }
        }
        view.Mesh.IsInterleaved = false;
        return true;
    }

    // Every stream of the block must lie inside the stride, so the driver reading vertex v of
    // any stream stays inside the block's stride x vertex count bytes.
    bool readInterleaved(const SStoredMesh& stored, SMeshView& view) const
    {
        const SStoredInterleaved* block =
            m_file.get(pointer<SStoredInterleaved>{stored.Sources.Word});
        if (block == nullptr)
        {
            return refuse("interleaved vertex block outside the file");
        }
        const core::u32 streams = block->Offsets.Count;
        const core::u32* offsets = m_file.array(block->Offsets);
        const core::u32* types = m_file.array(block->ValueTypes);
        const core::u32* components = m_file.array(block->ComponentCounts);
        if (block->ValueTypes.Count != streams || block->ComponentCounts.Count != streams ||
            (block->Dequantization.Count != 0 && block->Dequantization.Count != streams) ||
            (streams != 0 && (offsets == nullptr || types == nullptr || components == nullptr)) ||
            block->Stride == 0 || block->Stride > 0xFFFF)
        {
            return refuse("an interleaved block of inconsistent stream tables or stride");
        }
        view.Offsets.assign(offsets, offsets + streams);
        view.ValueTypes.assign(types, types + streams);
        view.ComponentCounts.assign(components, components + streams);
        view.Dequantization.assign(streams, nullptr);
        for (core::u32 s = 0; s < streams; ++s)
        {
            if (types[s] > video::EVAVT_FLOAT || components[s] == 0 ||
                components[s] > MAX_COMPONENTS ||
                static_cast<core::u64>(offsets[s]) +
                        components[s] * video::getValueTypeSize(types[s]) >
                    block->Stride)
            {
                return refuse("an interleaved stream of unknown type or past the stride");
            }
        }
        const pointer<SDequantization>* tables = m_file.array(block->Dequantization);
        if (block->Dequantization.Count != 0 && tables == nullptr)
        {
            return refuse("dequantisation tables outside the file");
        }
        for (core::u32 s = 0; s < block->Dequantization.Count; ++s)
        {
            view.Dequantization[s] = m_file.get(tables[s]);
            if (!tables[s].isNull() && view.Dequantization[s] == nullptr)
            {
                return refuse("a dequantisation table outside the file");
            }
        }
        const core::u64 bytes = static_cast<core::u64>(block->Stride) * stored.SourceCount;
        view.Mesh.IsInterleaved = true;
        view.Mesh.VertexCount = stored.SourceCount;
        view.Mesh.Interleaved.Stride = block->Stride;
        if (m_onDemand)
        {
            view.Mesh.Interleaved.Holder = holdOnDemand(block->Data.Word, bytes, view);
            return view.Mesh.Interleaved.Holder != nullptr;
        }
        const void* data = m_file.resolve(block->Data.Word, bytes, 4);
        if (bytes != 0 && data == nullptr)
        {
            return refuse("interleaved vertices outside the file");
        }
        // The driver reads client arrays without writing them.
        view.Mesh.Interleaved.Data = const_cast<void*>(data);
        return true;
    }

    /// A holder for the on-demand record at word, whose block must hold at least bytes; null,
    /// logged, when the record lies outside the image or is too small. The block itself is
    /// checked against the file when it is read.
    SOnDemandData* holdOnDemand(core::u32 word, core::u64 bytes, SMeshView& view) const
    {
        const res::onDemandPointer* stored = m_file.get(pointer<res::onDemandPointer>{word});
        if (stored == nullptr || stored->Size < bytes || stored->Size > MAX_ON_DEMAND_BYTES)
        {
            refuse("an on-demand block outside the file or of the wrong size");
            return nullptr;
        }
        SOnDemandData& holder = view.Holders.emplace_back();
        holder.Reserved[0] = stored->Offset;
        holder.Reserved[1] = stored->Size;
        return &holder;
    }

    bool readSource(const SStoredSource& stored, SVertexArray& array) const
    {
        if (stored.ValueType > video::EVAVT_FLOAT || stored.ComponentCount == 0 ||
            stored.ComponentCount > MAX_COMPONENTS || stored.ValueCount % stored.ComponentCount)
        {
            return refuse("a vertex source of unknown type or shape");
        }
        const core::u64 bytes =
            static_cast<core::u64>(stored.ValueCount) * video::getValueTypeSize(stored.ValueType);
        const void* values = m_file.resolve(stored.Values.Word, bytes, 1);
        if (stored.ValueCount != 0 && values == nullptr)
        {
            return refuse("vertex values outside the file");
        }
        array.ValueType = stored.ValueType;
        array.ComponentCount = stored.ComponentCount;
        array.ValueCount = stored.ValueCount;
        // The driver reads client arrays without writing them.
        array.Data = const_cast<void*>(values);
        return true;
    }

    /// Vertices of stream index (0 when there is no such stream).
    static core::u32 streamVertices(const SMeshView& view, std::size_t index)
    {
        if (view.Mesh.IsInterleaved)
        {
            return index < view.ComponentCounts.size() ? view.Mesh.VertexCount : 0;
        }
        return index < view.Arrays.size()
                   ? view.Arrays[index].ValueCount / view.Arrays[index].ComponentCount
                   : 0;
    }

    static core::u32 streamComponents(const SMeshView& view, std::size_t index)
    {
        if (view.Mesh.IsInterleaved)
        {
            return index < view.ComponentCounts.size() ? view.ComponentCounts[index] : 0;
        }
        return index < view.Arrays.size() ? view.Arrays[index].ComponentCount : 0;
    }

    bool readBuffer(const SStoredMeshBuffer& stored, SMeshView& view, SMeshBuffer& buffer) const
    {
        const core::s8 position = stored.StreamIndices[EMBS_POSITION];
        if (stored.PrimitiveKind >= PRIMITIVE_KIND_COUNT || position < 0 ||
            streamComponents(view, static_cast<std::size_t>(position)) != 3)
        {
            return refuse("a mesh buffer without three-component positions or of unknown kind");
        }
        const core::u32 vertices = streamVertices(view, static_cast<std::size_t>(position));
        for (const core::s8 index : stored.StreamIndices)
        {
            if (index >= 0 && streamVertices(view, static_cast<std::size_t>(index)) < vertices)
            {
                return refuse("a stream shorter than the positions or past the sources");
            }
        }
        if (stored.FirstVertex > stored.MaxVertexIndex || stored.MaxVertexIndex >= vertices)
        {
            return refuse("a vertex range past the vertices");
        }
        buffer.PrimitiveType = stored.PrimitiveKind;
        for (core::u32 slot = 0; slot < EMBS_COUNT; ++slot)
        {
            buffer.StreamIndices[slot] = stored.StreamIndices[slot];
        }
        buffer.FirstVertex = stored.FirstVertex;
        buffer.MaxVertexIndex = stored.MaxVertexIndex;
        buffer.IndexCount = stored.IndexCount;
        const core::u64 bytes = getIndexBytes(buffer);
        if (m_onDemand)
        {
            // The indices are checked once read (pinOnDemandIndices).
            buffer.IndexHolder = holdOnDemand(stored.Indices.Word, bytes, view);
            return buffer.IndexHolder != nullptr;
        }
        const void* indices =
            m_file.resolve(stored.Indices.Word, bytes, stored.MaxVertexIndex >= 65536 ? 4u : 2u);
        if (stored.IndexCount != 0 && indices == nullptr)
        {
            return refuse("indices outside the file");
        }
        if (!areIndicesInRange(buffer, indices))
        {
            return refuse("an index past the buffer's highest vertex");
        }
        buffer.IndexData = const_cast<void*>(indices);
        return true;
    }

    bool refuse(const char* reason) const
    {
        os::Printer::logf(ELL_ERROR, "%s: geometry %s refused: %s", m_file.getName().c_str(), m_id,
                          reason);
        return false;
    }

    const res::File& m_file;
    const char* m_id;
    bool m_onDemand;
};

}  // namespace

core::u64 getIndexBytes(const SMeshBuffer& buffer)
{
    return static_cast<core::u64>(buffer.IndexCount) * (buffer.MaxVertexIndex >= 65536 ? 4u : 2u);
}

bool areIndicesInRange(const SMeshBuffer& buffer, const void* indices)
{
    const bool wide = buffer.MaxVertexIndex >= 65536;
    for (core::u32 i = 0; i < buffer.IndexCount; ++i)
    {
        const core::u32 index = wide ? static_cast<const core::u32*>(indices)[i]
                                     : static_cast<const core::u16*>(indices)[i];
        if (index > buffer.MaxVertexIndex)
        {
            return false;
        }
    }
    return true;
}

SMeshView::~SMeshView()
{
    // Mesh buffers hold on-demand blocks: they go first, then any block still read.
    Shared.clear();
    for (SOnDemandData& holder : Holders)
    {
        FerrixFree(holder.Data);
    }
}

bool readMeshRecord(const res::File& file, const SGeometry& geometry, bool onDemand,
                    SMeshView& view)
{
    const char* id = file.getString(geometry.Id);
    const SStoredMesh* stored = file.get(pointer<SStoredMesh>{geometry.Mesh.Word});
    if (geometry.Kind != 0 || stored == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "%s: geometry %s refused: no mesh record",
                          file.getName().c_str(), id != nullptr ? id : "?");
        return false;
    }
    return CMeshRecordReader(file, id, onDemand).read(*stored, view);
}

}  // namespace ferrix::collada
