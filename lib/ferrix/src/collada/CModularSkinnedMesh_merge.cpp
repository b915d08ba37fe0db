#include "ferrix/collada/CModularSkinnedMesh.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IVideoDriver.h"
#include "firstPass.h"

#include <array>
#include <cstring>

// Merging CPU-skinned modules. A module takes part when it draws one indexed triangle list
// from vertex 0 and its skinning writes output streams (streams without a buffer) for
// positions and normals only. Modules join a merged buffer when their materials draw alike
// and their streams have the same layout; the merged buffer keeps every other stream
// interleaved in one vertex buffer and the indices of all modules, each offset by the vertices
// before it, in one 16-bit index buffer. A module that would carry the merged vertices past
// 16-bit indices starts a new buffer instead, so no index is ever truncated. At a draw each
// module skins into its own range of the merged output streams.

namespace ferrix::collada
{

namespace
{

/// The one buffer a module may be merged with, or null when it cannot be merged.
const scene::CMeshBuffer* mergeableBuffer(const ISkinnedMesh& module)
{
    if (!module.needOutputBuffer() || module.getMeshBufferCount() != 1)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = module.getMeshBuffer(0);
    const video::CPrimitiveStream* primitives = buffer ? &buffer->Primitives : nullptr;
    const bool fits = primitives != nullptr && buffer->Streams &&
                      primitives->PrimitiveType == video::EPT_TRIANGLES &&
                      primitives->IndexBuffer && primitives->VertexStart == 0 &&
                      primitives->VertexEnd <= CModularSkinnedMesh::MAX_MERGED_VERTICES &&
                      video::getIndexTypeSize(primitives->IndexType) != 0;
    if (!fits)
    {
        return nullptr;
    }
    // Only positions and normals are skinned into a merged buffer; a module whose skinning
    // writes more (generated colours) draws on its own.
    for (const video::SVertexStream& stream : *buffer->Streams)
    {
        if (!stream.Buffer && stream.ValueType != video::EVAVT_NONE &&
            stream.Attribute != video::EVA_POSITION && stream.Attribute != video::EVA_NORMAL)
        {
            return nullptr;
        }
    }
    return buffer.get();
}

/// The attributes a merged buffer keeps: those material's shader reads, except the skinning
/// influences, which only the hardware techniques read.
core::u32 keptAttributes(const video::CMaterial* material)
{
    constexpr core::u32 INFLUENCES =
        (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
    return getFirstPassAttributes(material, ~INFLUENCES);
}

/// True when the two materials draw alike: the same renderer and technique state, equal
/// parameter values.
bool drawAlike(video::CMaterial* a, video::CMaterial* b)
{
    if (a == b)
    {
        return true;
    }
    if (a == nullptr || b == nullptr || a->getRenderer() != b->getRenderer() ||
        a->getHashCode(a->getTechnique()) != b->getHashCode(b->getTechnique()))
    {
        return false;
    }
    const core::u8 passes = a->getRenderer()->getPassCount(a->getTechnique());
    return passes == a->getRenderer()->getPassCount(b->getTechnique()) &&
           a->areParametersEqual(a->getTechnique(), passes, *b, b->getTechnique());
}

/// True when the two stream sets hold the same attributes in the same order, the attributes
/// in used (those the material's shader reads) of the same types, and the same streams are
/// outputs. Quantised sets are not merged: each has its own table.
bool sameLayout(const video::CVertexStreams& a, const video::CVertexStreams& b, core::u32 used)
{
    const core::u16 quantized =
        static_cast<core::u16>(~(video::CVertexStreams::EF_QUANTIZED_BASE - 1u));
    if (a.getAttributeMask() != b.getAttributeMask() || a.getStreamCount() != b.getStreamCount() ||
        ((a.getFlags() | b.getFlags()) & quantized) != 0)
    {
        return false;
    }
    for (const video::SVertexStream *p = a.begin(), *q = b.begin(); p != a.end(); ++p, ++q)
    {
        if (p->Attribute != q->Attribute)
        {
            return false;
        }
        if ((used & (1u << p->Attribute)) != 0 &&
            (p->ValueType != q->ValueType || p->ComponentCount != q->ComponentCount ||
             (p->Buffer == nullptr) != (q->Buffer == nullptr)))
        {
            return false;
        }
    }
    return true;
}

/// Reads index i of primitives' index data (8, 16 or 32 bits).
core::u32 readIndex(const core::u8* data, core::u32 type, core::u32 i)
{
    if (type == video::EIT_8BIT)
    {
        return data[i];
    }
    if (type == video::EIT_16BIT)
    {
        core::u16 value = 0;
        std::memcpy(&value, data + 2 * i, sizeof value);
        return value;
    }
    core::u32 value = 0;
    std::memcpy(&value, data + 4 * i, sizeof value);
    return value;
}

/// A client-memory buffer of bytes, or null.
boost::intrusive_ptr<video::IBuffer> newBuffer(video::IVideoDriver& driver,
                                               video::E_BUFFER_TYPE type, core::u32 bytes)
{
    return driver.createBuffer(type, video::EBU_CLIENT_MEMORY, bytes,
                               FerrixAlloc(bytes, memory::EMH_DEFAULT), true);
}

/// A buffer drawing buffer index of the module in slot on its own.
CModularSkinnedMesh::SModularBuffer ownBuffer(const ISkinnedMesh& module, core::u32 slot,
                                              core::u32 index)
{
    CModularSkinnedMesh::SModularBuffer buffer;
    buffer.Material = module.getMaterial(index);
    buffer.AttributeMap = module.getMaterialVertexAttributeMap(index);
    buffer.Modules = {slot};
    buffer.FirstVertices = {0};
    buffer.Buffer = index;
    return buffer;
}

}  // namespace

void CModularSkinnedMesh::updateBuffer()
{
    m_buffers.clear();
    m_preparedBufferMask = 0;
    for (core::u32 slot = 0; slot < m_modules.size(); ++slot)
    {
        addModule(slot);
    }
    for (std::size_t i = 0; i < m_buffers.size(); ++i)
    {
        if (m_buffers[i].Modules.size() < 2 || buildMerged(m_buffers[i]))
        {
            continue;
        }
        // Each module of a buffer that could not be merged draws on its own.
        const std::vector<core::u32> modules = m_buffers[i].Modules;
        m_buffers[i] = ownBuffer(*m_modules[modules[0]].Mesh, modules[0], 0);
        for (std::size_t m = 1; m < modules.size(); ++m)
        {
            m_buffers.push_back(ownBuffer(*m_modules[modules[m]].Mesh, modules[m], 0));
        }
    }
    for (core::u32 i = 0; i < m_buffers.size(); ++i)
    {
        copyPreparedBit(i);
    }
    m_boxDirty = true;
}

void CModularSkinnedMesh::addModule(core::u32 slot)
{
    ISkinnedMesh* module = m_modules[slot].Mesh.get();
    if (module == nullptr)
    {
        return;
    }
    const scene::CMeshBuffer* own = m_skinningEnabled ? mergeableBuffer(*module) : nullptr;
    if (own == nullptr)
    {
        for (core::u32 b = 0; b < module->getMeshBufferCount(); ++b)
        {
            m_buffers.push_back(ownBuffer(*module, slot, b));
        }
        return;
    }
    const core::u32 vertices = own->Primitives.VertexEnd;
    const core::u32 indices = own->Primitives.Count;
    for (SModularBuffer& buffer : m_buffers)
    {
        const ISkinnedMesh& first = *m_modules[buffer.Modules[0]].Mesh;
        if (buffer.NeedsOutput && buffer.VertexCount + vertices <= MAX_MERGED_VERTICES &&
            drawAlike(buffer.Material.get(), module->getMaterial(0).get()) &&
            sameLayout(*first.getMeshBuffer(0)->Streams, *own->Streams,
                       keptAttributes(buffer.Material.get())))
        {
            buffer.Modules.push_back(slot);
            buffer.FirstVertices.push_back(buffer.VertexCount);
            buffer.VertexCount += vertices;
            buffer.IndexCount += indices;
            return;
        }
    }
    SModularBuffer started = ownBuffer(*module, slot, 0);
    started.VertexCount = vertices;
    started.IndexCount = indices;
    started.NeedsOutput = true;
    m_buffers.push_back(std::move(started));
}

bool CModularSkinnedMesh::buildMerged(SModularBuffer& buffer)
{
    const scene::CMeshBuffer& first = *m_modules[buffer.Modules[0]].Mesh->getMeshBuffer(0);
    const boost::intrusive_ptr<video::CVertexStreams> streams = first.Streams->clone();
    // Every stream the shader reads and the modules do not write is interleaved into one
    // vertex buffer; the others (the skinning influences, say) are left empty.
    const core::u32 used = keptAttributes(buffer.Material.get());
    core::u32 stride = 0;
    for (video::SVertexStream& stream : *streams)
    {
        if ((used & (1u << stream.Attribute)) == 0)
        {
            streams->setStream(&stream, {nullptr, 0, stream.ValueType, stream.ComponentCount, 0},
                               false);
        }
        stride += stream.Buffer ? (stream.getValueSize() + 3u) & ~3u : 0u;
    }
    const boost::intrusive_ptr<video::IBuffer> vertices =
        stride != 0 ? newBuffer(*m_driver, video::EBT_VERTEX, stride * buffer.VertexCount)
                    : nullptr;
    const boost::intrusive_ptr<video::IBuffer> indices =
        newBuffer(*m_driver, video::EBT_INDEX, 2 * buffer.IndexCount);
    if ((stride != 0 && !vertices) || !indices)
    {
        os::Printer::logf(ELL_ERROR, "modular skin: no storage for %u merged vertices",
                          buffer.VertexCount);
        return false;
    }
    core::u32 offset = 0;
    for (video::SVertexStream& stream : *streams)
    {
        if (stream.Buffer)
        {
            streams->setStream(&stream,
                               {vertices, offset, stream.ValueType, stream.ComponentCount,
                                static_cast<core::u16>(stride)},
                               false);
            offset += (stream.getValueSize() + 3u) & ~3u;
        }
    }
    streams->setVertexCount(buffer.VertexCount);
    video::CPrimitiveStream primitives(video::EPT_TRIANGLES, indices, 0, video::EIT_16BIT);
    primitives.Count = buffer.IndexCount;
    primitives.VertexStart = 0;
    primitives.VertexEnd = buffer.VertexCount;

    video::CPrimitiveStream::SMapBuffer<core::u8> merged(primitives, video::EBMA_WRITE_LOCAL);
    core::u32 written = 0;
    for (std::size_t m = 0; m < buffer.Modules.size(); ++m)
    {
        const scene::CMeshBuffer& module = *m_modules[buffer.Modules[m]].Mesh->getMeshBuffer(0);
        const video::SVertexStream* from = module.Streams->begin();
        for (video::SVertexStream& to : *streams)
        {
            if (to.Buffer)
            {
                to.copyStream(*from, 0, module.Primitives.VertexEnd, buffer.FirstVertices[m]);
            }
            ++from;
        }
        const video::CPrimitiveStream::SMapBuffer<const core::u8> source(module.Primitives,
                                                                         video::EBRMA_READ);
        if (source.get() == nullptr || merged.get() == nullptr)
        {
            os::Printer::logf(ELL_ERROR, "modular skin: indices of slot %u cannot be read",
                              buffer.Modules[m]);
            return false;
        }
        for (core::u32 i = 0; i < module.Primitives.Count; ++i, ++written)
        {
            // Below MAX_MERGED_VERTICES by construction of the buffer.
            const auto index = static_cast<core::u16>(
                readIndex(source.get(), module.Primitives.IndexType, i) + buffer.FirstVertices[m]);
            std::memcpy(merged.get() + 2 * written, &index, sizeof index);
        }
    }
    buffer.MeshBuffer = new scene::CMeshBuffer(streams, primitives, 1);
    return true;
}

void CModularSkinnedMesh::skinMerged(SModularBuffer& buffer)
{
    const video::CVertexStreams& merged = *buffer.MeshBuffer->Streams;
    for (std::size_t m = 0; m < buffer.Modules.size(); ++m)
    {
        ISkinnedMesh& module = *m_modules[buffer.Modules[m]].Mesh;
        module.updateTechnique(0);
        video::CVertexStreams& own = *module.getMeshBuffer(0)->Streams;
        // The module's output streams point into its range of the merged ones while it skins.
        std::array<video::SVertexStreamData, 32> saved{};
        std::array<core::u8, 32> redirected{};
        std::size_t count = 0;
        const video::SVertexStream* target = merged.begin();
        for (video::SVertexStream* stream = own.begin(); stream != own.end(); ++stream, ++target)
        {
            if (stream->Buffer || !target->Buffer || count == saved.size())
            {
                continue;
            }
            saved[count] = {nullptr, stream->Offset, stream->ValueType, stream->ComponentCount,
                            stream->Stride};
            redirected[count++] = static_cast<core::u8>(stream - own.begin());
            own.setStream(
                stream,
                {target->Buffer, target->Offset + buffer.FirstVertices[m] * target->Stride,
                 target->ValueType, target->ComponentCount, target->Stride},
                false);
        }
        module.skin(0);
        for (std::size_t i = 0; i < count; ++i)
        {
            own.setStream(redirected[i], saved[i], false);
        }
    }
}

}  // namespace ferrix::collada
