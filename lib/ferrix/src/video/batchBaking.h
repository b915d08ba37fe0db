#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBatchBaker.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class CAppendMeshBuffer;
}  // namespace ferrix::scene

namespace ferrix::video
{

class CMaterial;
class CMaterialRenderer;
class IShader;
class IVideoDriver;
struct SRenderPass;

namespace detail::baking
{

/// Pass 0 of technique when it is the technique's only pass; null otherwise.
const SRenderPass* onlyPass(const CMaterial& material, core::u8 technique);

/// Resets buffer and gives it one float layout per attribute of shader (three floats for
/// positions and directions, two for coordinates, four bytes for colours); with addColor a
/// colour stream is appended when shader reads none.
void configureAppendBuffer(const IShader& shader, scene::CAppendMeshBuffer* buffer, bool addColor);

/// What one baked draw is: where its vertices and primitives come from and go to.
struct SBakeRange
{
    core::u32 VertexStart;
    core::u32 VertexEnd;
    core::u32 FirstPrimitive;
    core::u32 PrimitiveCount;
    core::u32 DestinationVertex;
    core::u32 DestinationTriangle;
    /// The attributes that may be written (bit per attribute).
    core::u32 Flags;
};

/// Appends the draw of source under material to destination: indices as a triangle list,
/// positions and directions moved into driver's world space, missing colours from the
/// material's diffuse colour (white without one). With textureMatrices the material's texture
/// matrices are folded into the coordinates; withColor bakes a colour the shader does not read.
void bakeDraw(const IShader& shader, const CVertexStreams* source,
              const CPrimitiveStream& primitives, const CMaterial* material,
              const core::u8* attributeMap, CVertexStreams& destination,
              CPrimitiveStream& destinationPrimitives, const IVideoDriver* driver,
              const SBakeRange& range, bool textureMatrices, bool withColor);

/// Makes the batch renderer of one technique per shader (names[i] with shaders[i]) under the
/// render state of pass, parameters bound on their own with as many material lights as the
/// draws bind (materialLights) and set to identity (to the fixed pipeline's initial values with
/// fixedFunction); the material instance of it, or null (logged by the manager).
boost::intrusive_ptr<CMaterial> makeBatchMaterial(const IShader* const* shaders,
                                                  const char* const* names, core::u32 count,
                                                  const SRenderPass& pass, core::u16 materialLights,
                                                  bool fixedFunction);

/// Gives every pass of batch's renderer the render state of pass when it differs.
void takeRenderState(CMaterial& batch, const SRenderPass& pass);

}  // namespace detail::baking

/// What every batch baker does from its shader alone: the append buffer's layout, the baking
/// of a draw, and no attribute map of its own.
class CShaderBaker : public IBatchBaker
{
public:
    /// For shader (not held: the baker lives in the shader's own registry entry); with
    /// textureMatrices the draws' texture matrices are folded into their coordinates.
    CShaderBaker(const IShader* shader, bool textureMatrices)
        : m_baseShader(shader), m_textureMatrices(textureMatrices)
    {
    }

    void configureAppendBuffer(scene::CAppendMeshBuffer* buffer) override;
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

protected:
    /// Whether batches carry a colour stream the shader may not read.
    virtual bool bakesColor() const { return false; }

    boost::intrusive_ptr<CMaterial> m_batchMaterial;

private:
    const IShader* m_baseShader;
    bool m_textureMatrices;
};

}  // namespace ferrix::video
