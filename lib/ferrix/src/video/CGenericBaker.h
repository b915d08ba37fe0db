#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IBatchBaker.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class IShader;

/// The batch baker of a programmable shader: draws join a batch when their materials feed the
/// shader the same values through the same render state; their vertices are moved into world
/// space (positions and normals), so that the batch draws with an identity world
/// transformation. Held in the shader's entry of its shader manager.
class CGenericBaker : public IBatchBaker
{
public:
    /// For shader (not held: the baker lives in the shader's own registry entry).
    explicit CGenericBaker(const IShader* shader) : m_shader(shader) {}

    boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material,
                                                     core::u8 technique) override;
    void configureAppendBuffer(scene::CAppendMeshBuffer* buffer) override;
    bool isCompatible(CMaterial* material, core::u8 technique) override;
    void bake(const boost::intrusive_ptr<const CVertexStreams>& source,
              const CPrimitiveStream& primitives, CMaterial* material, core::u8 technique,
              const core::u8* attributeMap, CMaterial* batchMaterial, CVertexStreams& destination,
              CPrimitiveStream& destinationPrimitives, IVideoDriver* driver, core::u32 vertexStart,
              core::u32 vertexEnd, core::u32 firstPrimitive, core::u32 primitiveCount,
              core::u32 destinationVertex, core::u32 destinationTriangle, core::u32 flags) override;
    /// Null: the append buffer's streams carry their attributes.
    boost::intrusive_ptr<CMaterialVertexAttributeMap> getVertexAttributeMap(
        const boost::intrusive_ptr<const CVertexStreams>& streams,
        const CPrimitiveStream& primitives, CDriverBinding** binding) override;

private:
    const IShader* m_shader;
    boost::intrusive_ptr<CMaterial> m_batchMaterial;
};

}  // namespace ferrix::video
