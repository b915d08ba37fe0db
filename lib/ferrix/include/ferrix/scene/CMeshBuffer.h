#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{
struct SBufferConfig;
struct SMesh;
struct SOnDemandData;
}  // namespace ferrix::collada

namespace ferrix::video
{
class CDriverBinding;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

/// One drawable part of a mesh: a vertex-stream set and a primitive stream drawn with one
/// material. Builders and the driver read and write the public fields directly. Count 0 at
/// construction. Main thread only.
class CMeshBuffer : public IReferenceCounted
{
public:
    /// A buffer over streams and primitives; no holders, no binding.
    CMeshBuffer(boost::intrusive_ptr<video::CVertexStreams> streams,
                video::CPrimitiveStream primitives, core::u8 dynamic = 0);
    /// Buffer bufferIndex of scene-file mesh. GPU buffers made for the record's data are cached
    /// in mesh (shared by every mesh buffer built from it) and refer to the file's data; with
    /// onDemand the data pointers are on-demand holders, kept loaded while this buffer lives.
    CMeshBuffer(video::IVideoDriver* driver, collada::SMesh& mesh, core::u32 bufferIndex,
                const collada::SBufferConfig& vertexConfig,
                const collada::SBufferConfig& indexConfig, bool onDemand);
    /// Deletes the binding, then releases the buffers and the holders.
    ~CMeshBuffer() override;

    /// Tells an attached binding that the buffer goes away.
    void onDelete() override;

    boost::intrusive_ptr<video::CVertexStreams> Streams;
    video::CPrimitiveStream Primitives;
    /// Attached by the driver; owned by the buffer.
    video::CDriverBinding* Binding = nullptr;
    /// 1 for buffers whose contents change (append buffers, proxies, dynamic batches).
    core::u8 Dynamic = 0;

private:
    collada::SOnDemandData* m_smallIndexHolder = nullptr;
    collada::SOnDemandData* m_largeIndexHolder = nullptr;
    collada::SOnDemandData* m_vertexHolder = nullptr;
};

}  // namespace ferrix::scene
