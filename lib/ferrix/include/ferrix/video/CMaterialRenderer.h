#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/renderPassState.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{

/// Semantics of shader parameters used by the driver layer.
enum E_SHADER_PARAMETER_TYPE
{
    ESPT_TEXTURE = 2,
    ESPT_LIGHT = 17,
    ESPT_SCENE_AMBIENT_LIGHT = 27,
    ESPT_FOG_DENSITY = 28,
    ESPT_FOG_START_END = 29,
    ESPT_FOG_COLOR = 30,
    ESPT_UNKNOWN = 255
};

/// Value types of shader parameters; 255 is no type.
enum E_SHADER_PARAMETER_VALUE_TYPE
{
    ESPVT_UBYTE = 0,
    ESPVT_INT,
    ESPVT_INT2,
    ESPVT_INT3,
    ESPVT_INT4,
    ESPVT_FLOAT = 5,
    ESPVT_FLOAT2,
    ESPVT_FLOAT3,
    ESPVT_FLOAT4,
    ESPVT_FLOAT2X2,
    ESPVT_FLOAT3X3,
    ESPVT_FLOAT4X4,
    ESPVT_SAMPLER2D = 12,
    ESPVT_SAMPLER3D,
    ESPVT_SAMPLERCUBE,
    ESPVT_SAMPLERRECT,
    ESPVT_COLOR = 16,
    ESPVT_COLORF = 17,
    ESPVT_LIGHT = 18,
    ESPVT_UNKNOWN = 255
};

/// The definition of one parameter.
struct SShaderParameterDef
{
    core::stringc Name;
    /// An E_SHADER_PARAMETER_TYPE.
    core::u16 Type = ESPT_UNKNOWN;
    /// An E_SHADER_PARAMETER_VALUE_TYPE.
    core::u8 ValueType = ESPVT_UNKNOWN;
    /// Texture unit, light or plane a fixed-function parameter drives.
    core::u8 Index = 255;
    /// Element count.
    core::u32 ArraySize = 1;
    /// The GL uniform location in a GLSL shader's list; the byte offset of the value in the
    /// owner's value block in a renderer's list (laid out by the renderer).
    core::u32 Location = 0;
};

/// Byte size of one element of valueType in a value block; 0 for the samplers and lights,
/// which a material holds as references, and for unknown types.
core::u32 getShaderParameterValueSize(core::u8 valueType);

/// Feeds one shader parameter of a pass from a material's or the global manager's parameters.
struct SShaderParameterBinding
{
    /// Bit 15 the shader stage, bits 0 to 14 the index in that stage's parameter list.
    core::u16 ShaderParameter = 0;
    /// The source parameter id, below the renderer's or the global manager's parameter count.
    core::u16 SourceParameter = 0;
};

/// One pass of a technique.
struct SRenderPass
{
    /// Blending, depth, stencil and rasterisation state of the pass.
    detail::renderpass::SRenderState RenderState;
    /// Held; may be null.
    boost::intrusive_ptr<IShader> Shader;
    /// The first stage's bindings, then the second's: MaterialBindingCount material bindings
    /// committed with the material, DrawBindingCount committed at every draw, then the global
    /// parameter bindings.
    std::vector<SShaderParameterBinding, core::SAllocator<SShaderParameterBinding>> Bindings;
    core::u16 MaterialBindingCount = 0;
    core::u16 DrawBindingCount = 0;
    /// Set when the pass's state changed; the drivers clear it once they applied it.
    core::u8 Changed = 0;
};

/// How a kind of surface is drawn: named techniques of render passes plus the parameter
/// definitions the passes read. Immutable after construction; count 0 at creation.
class CMaterialRenderer : public IReferenceCounted
{
public:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    /// A named technique.
    struct STechnique
    {
        core::stringc Name;
        Array<SRenderPass> Passes;
    };

    CMaterialRenderer(const char* name, Array<SShaderParameterDef> parameters,
                      Array<STechnique> techniques)
        : IReferenceCounted(0),
          m_name(name),
          m_parameters(std::move(parameters)),
          m_techniques(std::move(techniques))
    {
        layoutValueBlock();
    }

    const core::stringc& getName() const { return m_name; }
    /// The id of the first parameter at or after first whose semantic is type; 0xFFFF for none.
    core::u16 getParameterID(core::u32 type, core::u16 first = 0) const;
    /// The index of the technique called name; 255 for none.
    core::u8 getTechniqueID(const char* name) const;
    core::u16 getParameterCount() const { return static_cast<core::u16>(m_parameters.size()); }
    /// Bytes of a material's value block: every non-reference parameter at its Location.
    core::u32 getValueBlockSize() const { return m_valueBlockSize; }
    /// The definition of id; id must be below getParameterCount.
    const SShaderParameterDef& getParameterDef(core::u16 id) const { return m_parameters[id]; }
    core::u8 getTechniqueCount() const { return static_cast<core::u8>(m_techniques.size()); }
    /// Passes of technique; 0 for a technique the renderer lacks.
    core::u8 getPassCount(core::u8 technique) const
    {
        return technique < m_techniques.size()
                   ? static_cast<core::u8>(m_techniques[technique].Passes.size())
                   : 0;
    }
    /// Pass of technique, or null.
    SRenderPass* getRenderPass(core::u8 technique, core::u8 pass)
    {
        return pass < getPassCount(technique) ? &m_techniques[technique].Passes[pass] : nullptr;
    }

private:
    /// Gives every parameter its Location in the value block and sizes the block.
    void layoutValueBlock();

    core::stringc m_name;
    Array<SShaderParameterDef> m_parameters;
    Array<STechnique> m_techniques;
    core::u32 m_valueBlockSize = 0;
};

inline core::u16 CMaterialRenderer::getParameterID(core::u32 type, core::u16 first) const
{
    for (std::size_t i = first; i < m_parameters.size(); ++i)
    {
        if (m_parameters[i].Type == type)
        {
            return static_cast<core::u16>(i);
        }
    }
    return 0xFFFF;
}

inline core::u8 CMaterialRenderer::getTechniqueID(const char* name) const
{
    for (std::size_t i = 0; i < m_techniques.size(); ++i)
    {
        if (m_techniques[i].Name == name)
        {
            return static_cast<core::u8>(i);
        }
    }
    return 255;
}

}  // namespace ferrix::video
