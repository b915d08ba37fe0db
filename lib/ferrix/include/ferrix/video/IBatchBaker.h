#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class CAppendMeshBuffer;
}  // namespace ferrix::scene

namespace ferrix::video
{

class CDriverBinding;
class CMaterial;
class CMaterialVertexAttributeMap;
class CPrimitiveStream;
class CVertexStreams;
class IVideoDriver;

/// Copies small draws of compatible materials into an append buffer so that they draw as one.
/// Count 0 at creation.
class IBatchBaker : public IReferenceCounted
{
public:
    IBatchBaker() : IReferenceCounted(0) {}

    /// The material that draws a batch started with material and technique.
    virtual boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material,
                                                             core::u8 technique) = 0;
    /// Prepares the baker for a new append buffer (not held).
    virtual void configureAppendBuffer(scene::CAppendMeshBuffer* buffer) = 0;
    /// Whether material with technique can join the current batch.
    virtual bool isCompatible(CMaterial* material, core::u8 technique) = 0;
    /// Appends a draw to an append buffer: the vertices vertexStart to vertexEnd − 1 of source
    /// (fed to the material's attributes by attributeMap, 30 entries), converted to the
    /// destination layout from vertex destinationVertex on, and primitiveCount primitives from
    /// firstPrimitive rewritten as triangles from triangle destinationTriangle on, rebased to
    /// destinationVertex. The destination data is mapped by the caller; flags select optional
    /// work (all bits set: everything).
    virtual void bake(const boost::intrusive_ptr<const CVertexStreams>& source,
                      const CPrimitiveStream& primitives, CMaterial* material, core::u8 technique,
                      const core::u8* attributeMap, CMaterial* batchMaterial,
                      CVertexStreams& destination, CPrimitiveStream& destinationPrimitives,
                      IVideoDriver* driver, core::u32 vertexStart, core::u32 vertexEnd,
                      core::u32 firstPrimitive, core::u32 primitiveCount,
                      core::u32 destinationVertex, core::u32 destinationTriangle,
                      core::u32 flags) = 0;
    /// The attribute map a batch made by this baker is drawn with; null for the streams' own.
    virtual boost::intrusive_ptr<CMaterialVertexAttributeMap> getVertexAttributeMap(
        const boost::intrusive_ptr<const CVertexStreams>& streams,
        const CPrimitiveStream& primitives, CDriverBinding** binding) = 0;
};

}  // namespace ferrix::video
