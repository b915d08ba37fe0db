#pragma once

#include "ferrix/core/overridePrimitiveStream.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IBatchBaker.h"
#include "ferrix/video/IShader.h"

#include <cstring>

namespace testing_support
{

/// A batch baker that appends float positions and rewritten 16-bit triangles; every material
/// is compatible and draws its own batch. bakes counts the appended draws.
class PositionBaker : public ferrix::video::IBatchBaker
{
public:
    boost::intrusive_ptr<ferrix::video::CMaterial> getBatchMaterial(
        ferrix::video::CMaterial* material, ferrix::core::u8) override
    {
        return material;
    }
    void configureAppendBuffer(ferrix::scene::CAppendMeshBuffer* buffer) override
    {
        if (buffer != nullptr)
        {
            buffer->reset();
            buffer->configureStream(0, 0, ferrix::video::EVAVT_FLOAT, 3);
            buffer->adjustStride(12);
        }
    }
    bool isCompatible(ferrix::video::CMaterial*, ferrix::core::u8) override { return true; }
    void bake(const boost::intrusive_ptr<const ferrix::video::CVertexStreams>& source,
              const ferrix::video::CPrimitiveStream& primitives, ferrix::video::CMaterial*,
              ferrix::core::u8, const ferrix::core::u8*, ferrix::video::CMaterial*,
              ferrix::video::CVertexStreams& destination,
              ferrix::video::CPrimitiveStream& destinationPrimitives, ferrix::video::IVideoDriver*,
              ferrix::core::u32 vertexStart, ferrix::core::u32 vertexEnd,
              ferrix::core::u32 firstPrimitive, ferrix::core::u32 primitiveCount,
              ferrix::core::u32 destinationVertex, ferrix::core::u32 destinationTriangle,
              ferrix::core::u32) override
    {
        ++bakes;
        destination.begin()->copyStream(*source->begin(), vertexStart, vertexEnd,
                                        destinationVertex);
        ferrix::core::overridePrimitiveStream(primitives, firstPrimitive,
                                              firstPrimitive + primitiveCount,
                                              destinationPrimitives, destinationTriangle,
                                              static_cast<ferrix::core::s32>(destinationVertex) -
                                                  static_cast<ferrix::core::s32>(vertexStart));
    }
    boost::intrusive_ptr<ferrix::video::CMaterialVertexAttributeMap> getVertexAttributeMap(
        const boost::intrusive_ptr<const ferrix::video::CVertexStreams>&,
        const ferrix::video::CPrimitiveStream&, ferrix::video::CDriverBinding**) override
    {
        return nullptr;
    }

    int bakes = 0;
};

/// A shader that hands out one baker.
class BakingShader : public ferrix::video::IShader
{
public:
    boost::intrusive_ptr<ferrix::video::IBatchBaker> getBatchBaker() override { return baker; }
    boost::intrusive_ptr<PositionBaker> baker = new PositionBaker();
};

/// A material over a one-pass renderer whose shader bakes positions.
inline boost::intrusive_ptr<ferrix::video::CMaterial> makeBakingMaterial(
    const boost::intrusive_ptr<BakingShader>& shader)
{
    using ferrix::video::CMaterialRenderer;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "t";
    techniques[0].Passes.resize(1);
    techniques[0].Passes[0].Shader = shader;
    boost::intrusive_ptr<CMaterialRenderer> renderer =
        new CMaterialRenderer("baking", {}, std::move(techniques));
    return ferrix::video::CMaterial::allocate(renderer, "m", 0);
}

}  // namespace testing_support
