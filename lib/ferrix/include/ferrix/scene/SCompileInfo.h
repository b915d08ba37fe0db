#pragma once

#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

// What the batching driver tells the compile callbacks about each piece it appends. The
// callbacks that fill batch meshes derive from the interfaces below.

namespace ferrix::video
{
class CMaterial;
}  // namespace ferrix::video

namespace ferrix::scene
{

class CAppendMeshBuffer;
class CMeshBuffer;
class CSceneManager;

/// The piece being appended: its streams and primitives and the mesh buffer it came from.
struct SCompileInfo
{
    boost::intrusive_ptr<const video::CVertexStreams> Streams;
    /// Valid during the callback only.
    const video::CPrimitiveStream* Primitives = nullptr;
    boost::intrusive_ptr<const CMeshBuffer> Source;
    /// Not held; not set by the batching driver.
    CSceneManager* SceneManager = nullptr;
};

/// Told of every piece appended to the current batch.
class ISegmentCompileCallback
{
public:
    virtual ~ISegmentCompileCallback() = default;
    /// The two pointers are unused (null); info describes the piece.
    virtual bool operator()(void* unused0, void* unused1, SCompileInfo& info) = 0;
};

/// Decides whether a draw is split into spatial clusters.
class ISplitSegmentChoiceCallback
{
public:
    virtual ~ISplitSegmentChoiceCallback() = default;
    /// True to split the draw info describes.
    virtual bool operator()(void* unused0, void* unused1, SCompileInfo& info) = 0;
};

/// Receives every closed batch.
class IEndOfBatchCallback
{
public:
    virtual ~IEndOfBatchCallback() = default;
    /// buffer holds the batch (mapped data already released); material drew it. Neither held.
    virtual void operator()(CAppendMeshBuffer* buffer, video::CMaterial* material) = 0;
};

}  // namespace ferrix::scene
