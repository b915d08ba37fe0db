#include "ferrix/scene/CMeshBuffer.h"

#include "ferrix/collada/SMesh.h"
#include "ferrix/core/processBuffer.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/IVideoDriver.h"

#include <new>

namespace ferrix::scene
{

namespace
{

using collada::SBufferConfig;
using collada::SMesh;
using video::IBuffer;

constexpr core::u32 LARGE_INDEX_DATA_BYTES = 65536;

/// Scene-file primitive types 0 to 4 as E_PRIMITIVE_TYPE.
constexpr video::E_PRIMITIVE_TYPE ColladaPrimitiveMap[] = {
    video::EPT_TRIANGLES, video::EPT_TRIANGLE_STRIP, video::EPT_LINES, video::EPT_LINE_STRIP,
    video::EPT_LINE_LOOP};

/// One attribute a scene-file buffer may name: its slot in the record, its attribute, and the
/// slot that must be present before it (chains of texture coordinates, tangents, binormals).
struct SAttributeSource
{
    core::u8 slot;
    core::u8 attribute;
    bool chained;
};

/// In the order the attributes become streams, which is ascending attribute order.
constexpr SAttributeSource AttributeOrder[] = {
    {collada::EMBS_POSITION, video::EVA_POSITION, false},
    {collada::EMBS_TEXCOORD0, video::EVA_TEXCOORD0, false},
    {collada::EMBS_TEXCOORD0 + 1, video::EVA_TEXCOORD1, true},
    {collada::EMBS_TEXCOORD0 + 2, video::EVA_TEXCOORD2, true},
    {collada::EMBS_TEXCOORD0 + 3, video::EVA_TEXCOORD3, true},
    {collada::EMBS_NORMAL, video::EVA_NORMAL, false},
    {collada::EMBS_COLOR0, video::EVA_COLOR0, false},
    {collada::EMBS_COLOR1, video::EVA_COLOR1, false},
    {collada::EMBS_TANGENT0, video::EVA_TANGENT0, false},
    {collada::EMBS_TANGENT0 + 1, video::EVA_TANGENT1, true},
    {collada::EMBS_TANGENT0 + 2, video::EVA_TANGENT2, true},
    {collada::EMBS_TANGENT0 + 3, video::EVA_TANGENT3, true},
    {collada::EMBS_BINORMAL0, video::EVA_BINORMAL0, false},
    {collada::EMBS_BINORMAL0 + 1, video::EVA_BINORMAL1, true},
    {collada::EMBS_BINORMAL0 + 2, video::EVA_BINORMAL2, true},
    {collada::EMBS_BINORMAL0 + 3, video::EVA_BINORMAL3, true},
    {collada::EMBS_SKIN_WEIGHTS, video::EVA_SKIN_WEIGHTS, false},
    {collada::EMBS_SKIN_INDICES, video::EVA_SKIN_INDICES, false},
};

/// Second half of applying a configuration: upload now when asked and needed.
void uploadIfAsked(IBuffer& buffer, const SBufferConfig& config)
{
    if (config.UploadNow != 0 && buffer.getUsage() != video::EBU_CLIENT_MEMORY &&
        ((buffer.getFlags() & IBuffer::EF_HAS_DRIVER_OBJECT) == 0 ||
         (buffer.getFlags() & IBuffer::EF_DIRTY) != 0))
    {
        (void)buffer.bind(config.DropLocalCopy != 0);
    }
}

void applyConfig(IBuffer& buffer, const SBufferConfig& config)
{
    buffer.changeUsage(static_cast<video::E_BUFFER_USAGE>(config.Usage));
    uploadIfAsked(buffer, config);
}

/// The cached buffer, configured, or a new one over data cached in slot.
boost::intrusive_ptr<IBuffer> cachedBuffer(video::IVideoDriver* driver,
                                           boost::intrusive_ptr<IBuffer>& slot,
                                           video::E_BUFFER_TYPE type, core::u32 size, void* data,
                                           const SBufferConfig& config)
{
    if (slot)
    {
        applyConfig(*slot, config);
        return slot;
    }
    slot = driver->createBuffer(type, static_cast<video::E_BUFFER_USAGE>(config.Usage), size, data,
                                false);
    if (slot)
    {
        uploadIfAsked(*slot, config);
    }
    return slot;
}

}  // namespace

CMeshBuffer::CMeshBuffer(boost::intrusive_ptr<video::CVertexStreams> streams,
                         video::CPrimitiveStream primitives, core::u8 dynamic)
    : IReferenceCounted(0),
      Streams(std::move(streams)),
      Primitives(std::move(primitives)),
      Dynamic(dynamic)
{
}

CMeshBuffer::CMeshBuffer(video::IVideoDriver* driver, SMesh& mesh, core::u32 bufferIndex,
                         const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig,
                         bool onDemand)
    : IReferenceCounted(0), Primitives(video::EPT_TRIANGLES, 0, 0)
{
    collada::SMeshBuffer& record = mesh.Buffers[bufferIndex];

    // Primitive stream and index buffer.
    const bool wide = record.MaxVertexIndex >= 65536;
    const core::u32 indexBytes = record.IndexCount * (wide ? 4u : 2u);
    Primitives.Count = record.IndexCount;
    Primitives.VertexStart = record.FirstVertex;
    Primitives.VertexEnd = record.MaxVertexIndex + 1;
    Primitives.IndexType = static_cast<core::u16>(wide ? video::EIT_32BIT : video::EIT_16BIT);
    Primitives.PrimitiveType =
        static_cast<core::u16>(record.PrimitiveType < 5 ? ColladaPrimitiveMap[record.PrimitiveType]
                                                        : video::EPT_TRIANGLES);
    void* indexData = record.IndexData;
    if (!record.IndexBuffer && onDemand && record.IndexHolder != nullptr)
    {
        indexData = record.IndexHolder->Data;
        collada::grabOnDemand(record.IndexHolder);
        (indexBytes < LARGE_INDEX_DATA_BYTES ? m_smallIndexHolder : m_largeIndexHolder) =
            record.IndexHolder;
    }
    Primitives.IndexBuffer = cachedBuffer(driver, record.IndexBuffer, video::EBT_INDEX, indexBytes,
                                          indexData, indexConfig);

    // The interleaved block, when the mesh has one.
    if (mesh.IsInterleaved)
    {
        collada::SInterleavedVertices& block = mesh.Interleaved;
        void* data = block.Data;
        if (!block.Buffer && onDemand && block.Holder != nullptr)
        {
            data = block.Holder->Data;
            collada::grabOnDemand(block.Holder);
            m_vertexHolder = block.Holder;
        }
        (void)cachedBuffer(driver, block.Buffer, video::EBT_VERTEX, block.Stride * mesh.VertexCount,
                           data, vertexConfig);
    }

    // Stream descriptions in stream order; the scratch block keeps them off the general heap.
    constexpr core::u32 MAX_STREAMS = video::EVA_COUNT;
    void* scratch = core::allocProcessBuffer(
        static_cast<core::s32>(MAX_STREAMS * sizeof(video::SVertexStreamData)));
    auto* entries = static_cast<video::SVertexStreamData*>(scratch);
    if (entries == nullptr)
    {
        os::Printer::log("CMeshBuffer: no scratch memory for the stream descriptions", ELL_ERROR);
        Streams = video::CVertexStreams::allocate(0u);
        return;
    }
    core::u32 count = 0;
    core::u32 mask = 0;
    bool chainOpen = true;
    const core::u32 positionIndex =
        static_cast<core::u32>(record.StreamIndices[collada::EMBS_POSITION]);
    for (const SAttributeSource& source : AttributeOrder)
    {
        const core::s8 index = record.StreamIndices[source.slot];
        if (!source.chained)
        {
            chainOpen = true;
        }
        if (index < 0 || !chainOpen)
        {
            chainOpen = false;
            continue;
        }
        const core::u32 s = static_cast<core::u32>(index);
        video::SVertexStreamData* entry = new (&entries[count]) video::SVertexStreamData();
        if (mesh.IsInterleaved)
        {
            const collada::SInterleavedVertices& block = mesh.Interleaved;
            entry->Buffer = block.Buffer;
            entry->Offset = block.Offsets[s];
            entry->ValueType = static_cast<core::u16>(block.ValueTypes[s]);
            entry->ComponentCount = static_cast<core::u16>(block.ComponentCounts[s]);
            entry->Stride = static_cast<core::u16>(block.Stride);
        }
        else
        {
            collada::SVertexArray& array = mesh.Arrays[s];
            const core::u32 valueSize = video::getValueTypeSize(array.ValueType);
            const core::u32 vertices = mesh.Arrays[positionIndex].ValueCount / 3;
            entry->Buffer =
                cachedBuffer(driver, array.Buffer, video::EBT_VERTEX,
                             vertices * array.ComponentCount * valueSize, array.Data, vertexConfig);
            entry->Offset = 0;
            entry->ValueType = static_cast<core::u16>(array.ValueType);
            entry->ComponentCount = static_cast<core::u16>(array.ComponentCount);
            entry->Stride = static_cast<core::u16>(array.ComponentCount * valueSize);
        }
        mask |= 1u << source.attribute;
        ++count;
    }
    Streams = video::CVertexStreams::allocate(mask);
    (void)Streams->setupStreams(entries, 0xFFFFFFFFu, false);
    if (!mesh.IsInterleaved)
    {
        // Separate streams: the positions (three components) tell the vertex count.
        Streams->setVertexCount(mesh.Arrays[positionIndex].ValueCount / 3);
    }

    if (mesh.IsInterleaved)
    {
        Streams->setVertexCount(mesh.VertexCount);
        const collada::SInterleavedVertices& block = mesh.Interleaved;
        for (core::u32 entry = 0; entry < 5; ++entry)
        {
            const core::u32 slot = entry == 0 ? static_cast<core::u32>(collada::EMBS_POSITION)
                                              : collada::EMBS_TEXCOORD0 + entry - 1;
            const core::s8 index = record.StreamIndices[slot];
            if (index < 0)
            {
                break;
            }
            const collada::SDequantization* dq =
                block.Dequantization != nullptr ? block.Dequantization[index] : nullptr;
            if (dq == nullptr)
            {
                continue;
            }
            Streams->getDequantizationScale(entry) =
                core::vector3df(dq->Scale[0], dq->Scale[1], dq->Scale[2]);
            Streams->getDequantizationOffset(entry) =
                core::vector3df(dq->Offset[0], dq->Offset[1], dq->Offset[2]);
            Streams->setFlags(static_cast<core::u16>(
                Streams->getFlags() | (video::CVertexStreams::EF_QUANTIZED_BASE << entry)));
        }
    }

    for (core::u32 i = 0; i < count; ++i)
    {
        entries[i].~SVertexStreamData();
    }
    core::releaseProcessBuffer(scratch);
}

CMeshBuffer::~CMeshBuffer()
{
    delete Binding;
    Binding = nullptr;
    Primitives.IndexBuffer.reset();
    Streams.reset();
    collada::dropOnDemand(m_vertexHolder);
    collada::dropOnDemand(m_largeIndexHolder);
    collada::dropOnDemand(m_smallIndexHolder);
}

void CMeshBuffer::onDelete()
{
    if (Binding != nullptr)
    {
        Binding->onDelete();
    }
}

}  // namespace ferrix::scene
