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
    /// 0 = one source per attribute.
    core::u32 Layout;
    core::u32 SourceCount;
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

static_assert(sizeof(SStoredMesh) == 0x2C && sizeof(SStoredSource) == 20);
static_assert(sizeof(SStoredMeshBuffer) == 56 && offsetof(SStoredMeshBuffer, FirstVertex) == 0x20);

constexpr core::u32 PRIMITIVE_KIND_COUNT = 5;
constexpr core::u32 MAX_COMPONENTS = 4;

class CMeshRecordReader
{
public:
    CMeshRecordReader(const res::File& file, const char* geometryId)
        : m_file(file), m_id(geometryId != nullptr ? geometryId : "?")
    {
    }

    bool read(const SStoredMesh& stored, SMeshView& view) const
    {
        if (stored.Layout != 0)
        {
            return refuse("interleaved vertex blocks are not supported");
        }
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
        const SStoredMeshBuffer* buffers = m_file.array(
            vector<SStoredMeshBuffer>{stored.Buffers.Count, {stored.Buffers.Data.Word}});
        if (stored.Buffers.Count != 0 && buffers == nullptr)
        {
            return refuse("mesh buffers outside the file");
        }
        view.Buffers.resize(stored.Buffers.Count);
        for (core::u32 i = 0; i < stored.Buffers.Count; ++i)
        {
            if (!readBuffer(buffers[i], view.Arrays, view.Buffers[i]))
            {
                return false;
            }
        }
        view.BoundingBox = {stored.Box[0], stored.Box[1], stored.Box[2],
                            stored.Box[3], stored.Box[4], stored.Box[5]};
        view.Shared.resize(view.Buffers.size());
        view.Mesh.IsInterleaved = false;
        view.Mesh.Arrays = view.Arrays.data();
        view.Mesh.ArrayCount = static_cast<core::u32>(view.Arrays.size());
        view.Mesh.Buffers = view.Buffers.data();
        view.Mesh.BufferCount = static_cast<core::u32>(view.Buffers.size());
        return true;
    }

private:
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

    bool readBuffer(const SStoredMeshBuffer& stored, const std::vector<SVertexArray>& arrays,
                    SMeshBuffer& buffer) const
    {
        const core::s8 position = stored.StreamIndices[EMBS_POSITION];
        if (stored.PrimitiveKind >= PRIMITIVE_KIND_COUNT || position < 0 ||
            static_cast<std::size_t>(position) >= arrays.size() ||
            arrays[static_cast<std::size_t>(position)].ComponentCount != 3)
        {
            return refuse("a mesh buffer without three-component positions or of unknown kind");
        }
        const core::u32 vertices = arrays[static_cast<std::size_t>(position)].ValueCount / 3;
        for (const core::s8 index : stored.StreamIndices)
        {
            if (index >= 0 && (static_cast<std::size_t>(index) >= arrays.size() ||
                               arrays[static_cast<std::size_t>(index)].ValueCount /
                                       arrays[static_cast<std::size_t>(index)].ComponentCount <
                                   vertices))
            {
                return refuse("a stream shorter than the positions or past the sources");
            }
        }
        if (stored.FirstVertex > stored.MaxVertexIndex || stored.MaxVertexIndex >= vertices)
        {
            return refuse("a vertex range past the vertices");
        }
        const bool wide = stored.MaxVertexIndex >= 65536;
        const core::u64 bytes = static_cast<core::u64>(stored.IndexCount) * (wide ? 4u : 2u);
        const void* indices = m_file.resolve(stored.Indices.Word, bytes, wide ? 4u : 2u);
        if (stored.IndexCount != 0 && indices == nullptr)
        {
            return refuse("indices outside the file");
        }
        for (core::u32 i = 0; i < stored.IndexCount; ++i)
        {
            const core::u32 index = wide ? static_cast<const core::u32*>(indices)[i]
                                         : static_cast<const core::u16*>(indices)[i];
            if (index > stored.MaxVertexIndex)
            {
                return refuse("an index past the buffer's highest vertex");
            }
        }
        buffer.PrimitiveType = stored.PrimitiveKind;
        for (core::u32 slot = 0; slot < EMBS_COUNT; ++slot)
        {
            buffer.StreamIndices[slot] = stored.StreamIndices[slot];
        }
        buffer.FirstVertex = stored.FirstVertex;
        buffer.MaxVertexIndex = stored.MaxVertexIndex;
        buffer.IndexCount = stored.IndexCount;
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
};

}  // namespace

bool readMeshRecord(const res::File& file, const SGeometry& geometry, SMeshView& view)
{
    const char* id = file.getString(geometry.Id);
    const SStoredMesh* stored = file.get(pointer<SStoredMesh>{geometry.Mesh.Word});
    if (geometry.Kind != 0 || stored == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "%s: geometry %s refused: no mesh record",
                          file.getName().c_str(), id != nullptr ? id : "?");
        return false;
    }
    return CMeshRecordReader(file, id).read(*stored, view);
}

}  // namespace ferrix::collada
