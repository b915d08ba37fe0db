#pragma once

#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/video/ES2DriverFixture.h"

#include <map>
#include <string>

namespace testing_support
{

inline constexpr const char* BUILDER_FRAGMENT =
    "precision mediump float;\n"
    "uniform vec4 DiffuseColor;\n"
    "uniform sampler2D texture0;\n"
    "uniform float texture0_bias;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(texture0, vec2(0.5), texture0_bias) *\n"
    "                   DiffuseColor;\n"
    "}\n";

/// Uniforms: four lights' positions (sub ids 0, 1, 2 and 9), the diffuse colour, a sampler
/// and its bias, a float array, the fog colour and the model-view-projection matrix.
inline constexpr const char* BUILDER_VERTEX =
    "attribute vec4 Vertex;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "uniform vec4 Light0Position;\n"
    "uniform vec4 Light1Position;\n"
    "uniform vec4 Light2Position;\n"
    "uniform vec4 Light9Position;\n"
    "uniform vec4 FogColor;\n"
    "uniform float Weights[3];\n"
    "void main()\n"
    "{\n"
    "    gl_Position = WorldViewProjectionMatrix * Vertex + "
    "Light0Position + Light1Position +\n"
    "        Light2Position + Light9Position + FogColor +\n"
    "        vec4(Weights[0] + Weights[1] + Weights[2]);\n"
    "}\n";

/// A driver, its manager and a shader with the uniforms above.
class RendererBuilder
{
public:
    RendererBuilder()
    {
        if (gl.ready())
        {
            manager = gl.driver->getMaterialRendererManager();
            shader = gl.makeShader("uniforms", BUILDER_VERTEX, BUILDER_FRAGMENT);
        }
    }
    bool ready() const { return manager != nullptr && shader != nullptr; }

    /// Stage 0 id of the uniform named name.
    ferrix::core::u16 uniform(const char* name) const
    {
        return ES2DriverFixture::parameterIndex(*shader, name);
    }

    /// Begins renderer name with one technique of one pass over the shader, ended with autoBind.
    ferrix::video::STemporaryID begin(const char* name, bool autoBind,
                                      ferrix::core::u16 materialLights = 0)
    {
        if (!manager->beginMaterialRenderer(name, true) || !manager->beginTechnique("t", true) ||
            !manager->addRenderPass(shader, ferrix::video::detail::renderpass::SRenderState()))
        {
            return {};
        }
        return manager->endTechnique(autoBind, materialLights);
    }

    /// What feeds each uniform of pass 0 of technique 0 of renderer id: "material <name>" or
    /// "global <name>", by uniform name.
    std::map<std::string, std::string> sources(ferrix::core::u16 id) const
    {
        std::map<std::string, std::string> out;
        ferrix::video::CMaterialRenderer* renderer = manager->getRenderer(id);
        const ferrix::video::SRenderPass* pass =
            renderer != nullptr ? renderer->getRenderPass(0, 0) : nullptr;
        if (pass == nullptr)
        {
            return out;
        }
        const ferrix::video::CGlobalMaterialParameterManager& globals =
            *gl.driver->getGlobalMaterialParameterManager();
        for (std::size_t i = 0; i < pass->Bindings.size(); ++i)
        {
            const ferrix::video::SShaderParameterBinding& binding = pass->Bindings[i];
            const std::string name = pass->Shader
                                         ->getParameterDef(binding.ShaderParameter >> 15,
                                                           binding.ShaderParameter & 0x7FFF)
                                         .Name.c_str();
            out[name] =
                i < pass->getLocalBindingCount()
                    ? "material " +
                          std::string(
                              renderer->getParameterDef(binding.SourceParameter).Name.c_str())
                    : "global " +
                          std::string(
                              globals.getParameterDef(binding.SourceParameter)->Name.c_str());
        }
        return out;
    }

    ES2DriverFixture gl;
    ferrix::video::CMaterialRendererManager* manager = nullptr;
    boost::intrusive_ptr<ferrix::video::CGLSLShader> shader;
};

}  // namespace testing_support
