#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CFixedGLShader.h"
#include "ferrix/video/IMaterialParameters.h"
#include "video/batchBaking.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

struct SRenderPass;

/// What the two fixed-function batch bakers share: texture matrices folded into the
/// coordinates, colour streams where the colours carry the draws' diffuse colours, and the
/// parameter walks that compare and copy a draw's values.
class CFixedGLBaker : public CShaderBaker
{
public:
    /// For shader (not held: the baker lives in the shader's own registry entry).
    explicit CFixedGLBaker(const CFixedGLShader* shader)
        : CShaderBaker(shader, true), m_shader(shader)
    {
    }

protected:
    /// Bit per semantic (E_SHADER_PARAMETER_TYPE) a parameter walk passes over.
    using SemanticMask = core::u64;
    static constexpr SemanticMask bit(E_SHADER_PARAMETER_TYPE semantic)
    {
        return SemanticMask(1) << semantic;
    }

    /// Without lights, or with colour material: the colours are in the vertices.
    bool bakesColor() const override;
    /// Whether every material parameter of batchPass, outside skipped semantics, has a
    /// parameter bound to the same shader parameter in drawPass with equal values.
    bool parametersMatch(const SRenderPass& batchPass, const CMaterial& draw,
                         const SRenderPass& drawPass, SemanticMask skipped) const;
    /// Sets the batch material's parameters of batchPass: texture matrices to the identity,
    /// diffuse colours to white when whiteDiffuse, skipped semantics left alone, every other
    /// one copied from the draw where it binds the same shader parameter.
    void copyParameters(const SRenderPass& batchPass, const CMaterial& draw,
                        const SRenderPass& drawPass, bool whiteDiffuse, SemanticMask skipped);

    const CFixedGLShader* m_shader;
};

/// The baker of a fixed-function shader without lights: draws differing only in their diffuse
/// colour or texture matrices join one batch, those values baked into the vertices.
class CFixedGLNoLightBaker : public CFixedGLBaker
{
public:
    using CFixedGLBaker::CFixedGLBaker;

    boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material,
                                                     core::u8 technique) override;
    bool isCompatible(CMaterial* material, core::u8 technique) override;
};

/// The baker of a lit fixed-function shader: the batch renderer has a technique without and
/// one with colour material, so that draws whose colours differ can still join when the
/// colours are in the vertices.
class CFixedGLLightBaker : public CFixedGLBaker
{
public:
    using CFixedGLBaker::CFixedGLBaker;

    boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material,
                                                     core::u8 technique) override;
    bool isCompatible(CMaterial* material, core::u8 technique) override;
    /// The baker's shader when its colour material setting is colorMaterial, else the same
    /// configuration with it switched (made once); null when that cannot be made.
    const CFixedGLShader* getShaderVariant(bool colorMaterial);

private:
    boost::intrusive_ptr<IShader> m_variant;
};

}  // namespace ferrix::video
