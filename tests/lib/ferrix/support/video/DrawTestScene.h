#pragma once

#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CVertexStreams.h"
#include "support/video/PipelineStubGLDriver.h"

#include <initializer_list>
#include <vector>

namespace testing_support
{

/// Materials, streams and primitives for the tests of the GL draw loop.
namespace draw_scene
{

using PassState = ferrix::video::detail::renderpass::SRenderState;

/// A stub shader of program with 2 automatic and 4 plain parameters.
inline boost::intrusive_ptr<StubShader> makeShader(ferrix::core::u32 program = 0)
{
    boost::intrusive_ptr<StubShader> shader = new (ferrix::memory::EMH_DEFAULT) StubShader(program);
    shader->setParameterCounts(2, 4);
    return shader;
}

/// A pass of shader and state with four bindings: one committed with the material, one at
/// every draw, two global.
inline ferrix::video::SRenderPass makePass(boost::intrusive_ptr<StubShader> shader,
                                           const PassState& state = PassState())
{
    ferrix::video::SRenderPass pass;
    pass.RenderState = state;
    pass.Shader = std::move(shader);
    pass.Bindings.resize(4);
    pass.MaterialBindingCount = 1;
    pass.DrawBindingCount = 1;
    return pass;
}

/// A material of one technique made of passes (none for an empty list), with parameters.
inline boost::intrusive_ptr<ferrix::video::CMaterial> makeMaterial(
    std::initializer_list<ferrix::video::SRenderPass> passes,
    ferrix::video::CMaterialRenderer::Array<ferrix::video::SShaderParameterDef> parameters = {})
{
    using ferrix::video::CMaterialRenderer;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "only";
    for (const ferrix::video::SRenderPass& pass : passes)
    {
        techniques[0].Passes.push_back(pass);
    }
    boost::intrusive_ptr<CMaterialRenderer> renderer = new (ferrix::memory::EMH_DEFAULT)
        CMaterialRenderer("renderer", std::move(parameters), std::move(techniques));
    return ferrix::video::CMaterial::allocate(renderer, "material", 0);
}

/// Float positions (x, y, z per vertex) in a client-memory buffer of driver, as the only stream.
/// positions must outlive the streams.
inline boost::intrusive_ptr<ferrix::video::CVertexStreams> makeStreams(
    ferrix::video::IVideoDriver& driver, std::vector<float>& positions)
{
    using namespace ferrix::video;
    const auto vertices = static_cast<ferrix::core::u32>(positions.size() / 3);
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(0u);
    SVertexStreamData data;
    data.Buffer =
        driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, vertices * 12, positions.data(), false);
    data.ValueType = EVAVT_FLOAT;
    data.ComponentCount = 3;
    data.Stride = 12;
    streams->setStream(0u, data, false);
    streams->setVertexCount(vertices);
    return streams;
}

/// An indexed primitive stream of type over indices (16-bit) in a buffer of usage, starting
/// offsetBytes into it; vertices 0 to vertexEnd − 1.
inline ferrix::video::CPrimitiveStream makeIndexed(ferrix::video::IVideoDriver& driver,
                                                   ferrix::video::E_PRIMITIVE_TYPE type,
                                                   std::vector<ferrix::core::u16>& indices,
                                                   ferrix::video::E_BUFFER_USAGE usage,
                                                   ferrix::core::u32 offsetBytes = 0,
                                                   ferrix::core::u32 vertexEnd = 64)
{
    using namespace ferrix::video;
    const auto bytes = static_cast<ferrix::core::u32>(indices.size() * 2);
    CPrimitiveStream primitives(type,
                                driver.createBuffer(EBT_INDEX, usage, bytes, indices.data(), false),
                                static_cast<ferrix::core::s32>(offsetBytes), EIT_16BIT);
    primitives.Count = (bytes - offsetBytes) / 2;
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexEnd;
    return primitives;
}

}  // namespace draw_scene

}  // namespace testing_support
