#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/SCompileInfo.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/renderPassState.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <map>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

class CBatchSceneNode;
class CSceneManager;

/// What the end of one batch leaves for finalize: the batch's material clone, the render state
/// of its first pass, and the batch's own mesh buffer.
struct SBatchConfig
{
    boost::intrusive_ptr<video::CMaterial> Material;
    video::detail::renderpass::SRenderState PassRenderState;
    boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
};

/// Turns every piece the batching driver appends into a segment of the node's batch mesh,
/// opening a batch when none is open, then forwards to the caller's callback. Lives on the
/// compile's stack.
struct SDefaultSegmentCompileCallback : ISegmentCompileCallback
{
    /// node, sceneManager and next (may be null) are not held.
    SDefaultSegmentCompileCallback(CBatchSceneNode* node, CSceneManager* sceneManager,
                                   ISegmentCompileCallback* next)
        : Node(node), SceneManager(sceneManager), Next(next)
    {
    }
    /// Adds the segment (dynamic when info's source buffer is dynamic) and calls Next with the
    /// segment id as second pointer and a copy of info naming this scene manager. The two
    /// pointers are not read. False without a node.
    bool operator()(void* mesh, void* data, SCompileInfo& info) override;

    CBatchSceneNode* Node;
    CSceneManager* SceneManager;
    ISegmentCompileCallback* Next;
    /// The open batch; 0xFFFFFFFF when none is open.
    core::u32 CurrentBatch = 0xFFFFFFFFu;
};

/// Turns every flushed append buffer into the current batch's own mesh buffer and material
/// clone, and at the end gives every batch a one-technique, one-pass renderer of its own.
struct SDefaultEndOfBatchCallback : IEndOfBatchCallback
{
    /// None of the pointers is held; usage is the new vertex buffers' usage.
    SDefaultEndOfBatchCallback(CBatchSceneNode* node, SDefaultSegmentCompileCallback* segments,
                               video::IVideoDriver* driver, video::E_BUFFER_USAGE usage)
        : Node(node), SegmentCallback(segments), Driver(driver), Usage(usage)
    {
    }
    /// Copies the used part of buffer into new buffers, records them with a clone of material
    /// for the open batch and closes the batch. Nothing when no batch is open or the copy
    /// cannot be made.
    void operator()(CAppendMeshBuffer* buffer, video::CMaterial* material) override;
    /// Attaches every recorded batch's buffer to the node's mesh, with a material over a new
    /// renderer made of the first pass of the recorded material's current technique: identity
    /// defaults, overwritten by the recorded material's values for the parameters it binds.
    void finalize();

    CBatchSceneNode* Node;
    SDefaultSegmentCompileCallback* SegmentCallback;
    video::IVideoDriver* Driver;
    video::E_BUFFER_USAGE Usage;
    std::map<core::u32, SBatchConfig, std::less<core::u32>,
             core::SAllocator<std::pair<const core::u32, SBatchConfig>>>
        Batches;
};

}  // namespace ferrix::scene
