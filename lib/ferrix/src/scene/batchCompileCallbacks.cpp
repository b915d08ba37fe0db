#include "ferrix/scene/batchCompileCallbacks.h"

#include "ferrix/core/materialParameters.h"
#include "ferrix/core/uniqueName.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/scene/CBatchSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/SDebuggerEvent.h"

#include <cstdint>
#include <cstring>

namespace ferrix::scene
{

namespace
{

constexpr core::u32 NO_BATCH = 0xFFFFFFFFu;

// A client-owned copy of the first bytes of source; null when it cannot be made.
boost::intrusive_ptr<video::IBuffer> copyBuffer(video::IVideoDriver& driver,
                                                video::E_BUFFER_TYPE type,
                                                video::E_BUFFER_USAGE usage,
                                                const video::IBuffer& source, core::u32 bytes)
{
    if (bytes > source.getSize())
    {
        return nullptr;
    }
    boost::intrusive_ptr<video::IBuffer> copy =
        driver.createBuffer(type, usage, bytes, FerrixAlloc(bytes, memory::EMH_DEFAULT), true);
    if (!copy)
    {
        return nullptr;
    }
    const void* from = source.map(video::EBRMA_READ_LOCAL);
    void* to = copy->map(video::EBMA_WRITE_LOCAL);
    if (from != nullptr && to != nullptr)
    {
        std::memcpy(to, from, bytes);
    }
    if (to != nullptr)
    {
        copy->unmap();
    }
    if (from != nullptr)
    {
        source.unmap();
    }
    return from != nullptr && to != nullptr ? copy : nullptr;
}

}  // namespace

bool SDefaultSegmentCompileCallback::operator()(void*, void*, SCompileInfo& info)
{
    if (Node == nullptr || info.Primitives == nullptr)
    {
        return false;
    }
    CBatchMesh& mesh = *Node->getBatchMesh();
    if (CurrentBatch == NO_BATCH)
    {
        CurrentBatch = mesh.addBatch();
    }
    const video::CPrimitiveStream& primitives = *info.Primitives;
    ISceneNode* rendered =
        SceneManager != nullptr ? SceneManager->getCurrentRenderedNode() : nullptr;
    const core::s16 layer =
        static_cast<core::s16>(rendered != nullptr ? rendered->getRenderingLayer() : 0);
    const core::u32 id =
        mesh.addSegment(static_cast<core::u16>(primitives.VertexEnd - primitives.VertexStart),
                        3 * primitives.getPrimitiveCount(), layer);
    if (info.Source && info.Source->Dynamic != 0 && rendered != nullptr)
    {
        // Dynamic geometry moves with its node: the segment reads the node's box.
        (void)mesh.setDynamicSource(id, const_cast<CMeshBuffer*>(info.Source.get()), rendered);
    }
    if (Next != nullptr)
    {
        SCompileInfo forwarded = info;
        forwarded.SceneManager = SceneManager;
        (void)(*Next)(&mesh, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)), forwarded);
    }
    return true;
}

void SDefaultEndOfBatchCallback::operator()(CAppendMeshBuffer* buffer, video::CMaterial* material)
{
    if (buffer == nullptr || Driver == nullptr || SegmentCallback == nullptr ||
        SegmentCallback->CurrentBatch == NO_BATCH)
    {
        return;
    }
    const core::u32 vertexBytes = buffer->getVertexBytesUsed();
    const core::u32 indexBytes = buffer->getIndexBytesUsed();
    const core::u32 batch = SegmentCallback->CurrentBatch;
    // The next segment opens a new batch, whatever happens to this one.
    SegmentCallback->CurrentBatch = NO_BATCH;
    if (!buffer->Streams || !buffer->getVertexBuffer() || !buffer->getIndexBuffer())
    {
        return;
    }
    boost::intrusive_ptr<video::IBuffer> vertices =
        copyBuffer(*Driver, video::EBT_VERTEX, Usage, *buffer->getVertexBuffer(), vertexBytes);
    boost::intrusive_ptr<video::IBuffer> indices = copyBuffer(
        *Driver, video::EBT_INDEX, video::EBU_CLIENT_MEMORY, *buffer->getIndexBuffer(), indexBytes);
    if (!vertices || !indices)
    {
        os::Printer::logf(ELL_ERROR, "batching: batch %u could not be copied; left out", batch);
        return;
    }
    boost::intrusive_ptr<video::CVertexStreams> streams = buffer->Streams->clone();
    for (video::SVertexStream& stream : *streams)
    {
        if (stream.Buffer)
        {
            stream.Buffer = vertices;
        }
    }
    streams->updateHomogeneityInternal(false);
    const core::u32 vertexCount = vertexBytes / buffer->getVertexSize();
    streams->setVertexCount(vertexCount);
    video::CPrimitiveStream primitives(video::EPT_TRIANGLES, indices, 0, video::EIT_16BIT);
    primitives.Count = indexBytes / buffer->getIndexSize();
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexCount;

    const video::detail::SDebuggerEvent event(debugger::EEK_DRAW);
    SBatchConfig& config = Batches[batch];
    config.MeshBuffer = new CMeshBuffer(streams, primitives);
    config.Material =
        material != nullptr ? material->clone(core::uniqueName("BatchMaterial").c_str()) : nullptr;
    if (config.Material && config.Material->getRenderer())
    {
        const video::SRenderPass* pass =
            config.Material->getRenderer()->getRenderPass(config.Material->getTechnique(), 0);
        if (pass != nullptr)
        {
            config.PassRenderState = pass->RenderState;
        }
    }
}

void SDefaultEndOfBatchCallback::finalize()
{
    if (Node == nullptr)
    {
        return;
    }
    CBatchMesh& mesh = *Node->getBatchMesh();
    for (auto& [batch, config] : Batches)
    {
        boost::intrusive_ptr<video::CMaterial> material;
        const boost::intrusive_ptr<video::CMaterialRenderer> source =
            config.Material ? config.Material->getRenderer() : nullptr;
        const video::SRenderPass* firstPass =
            source ? source->getRenderPass(config.Material->getTechnique(), 0) : nullptr;
        if (firstPass != nullptr)
        {
            video::CMaterialRenderer::Array<video::SShaderParameterDef> parameters;
            for (core::u16 i = 0; i < source->getParameterCount(); ++i)
            {
                parameters.push_back(source->getParameterDef(i));
            }
            video::CMaterialRenderer::Array<video::CMaterialRenderer::STechnique> techniques(1);
            techniques[0].Name = "ZeTechnique";
            techniques[0].Passes.push_back(*firstPass);
            techniques[0].Passes[0].RenderState = config.PassRenderState;
            boost::intrusive_ptr<video::CMaterialRenderer> renderer =
                new video::CMaterialRenderer(core::uniqueName("BatchRenderer").c_str(),
                                             std::move(parameters), std::move(techniques));
            // Parameters the copy below does not reach keep neutral values.
            renderer->initParametersToIdentity();
            material = video::CMaterial::allocate(renderer, nullptr, 0);
            core::copyMaterialParameters(material, config.Material);
        }
        mesh.setBuffer(batch, config.MeshBuffer, material);
    }
}

}  // namespace ferrix::scene
