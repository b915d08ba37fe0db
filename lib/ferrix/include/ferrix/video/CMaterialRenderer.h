#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IMaterialParameters.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/renderPassState.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ferrix::io
{
class IAttributes;
struct SAttributeReadWriteOptions;
}  // namespace ferrix::io

namespace ferrix::video
{

class IVideoDriver;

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
    /// MaterialBindingCount plain material bindings committed with the material, then
    /// DrawBindingCount bindings of textures, texture biases and lights committed at every draw,
    /// then the global parameter bindings.
    std::vector<SShaderParameterBinding, core::SAllocator<SShaderParameterBinding>> Bindings;
    core::u16 MaterialBindingCount = 0;
    core::u16 DrawBindingCount = 0;
    /// Set when the pass's state changed; the drivers clear it once they applied it.
    core::u8 Changed = 0;

    /// The bindings of the material's own parameters: the plain and the per-draw group.
    std::size_t getLocalBindingCount() const
    {
        return std::min<std::size_t>(std::size_t(MaterialBindingCount) + DrawBindingCount,
                                     Bindings.size());
    }

    /// Writes a group "Render States"; with the editor flag in options (may be null), the
    /// shader in a group "Shader" first.
    void serializeAttributes(io::IAttributes* out,
                             const io::SAttributeReadWriteOptions* options = nullptr) const;
};

/// How a kind of surface is drawn: named techniques of render passes plus the parameter
/// definitions the passes read, with their default values. Only the defaults change after
/// construction; count 0 at creation.
class CMaterialRenderer : public IReferenceCounted, public detail::IMaterialParameters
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
          detail::IMaterialParameters(std::move(parameters)),
          m_name(name),
          m_techniques(std::move(techniques))
    {
    }
    /// Releases the global bindings counted with the driver.
    ~CMaterialRenderer() override;
    CMaterialRenderer(const CMaterialRenderer&) = delete;
    CMaterialRenderer& operator=(const CMaterialRenderer&) = delete;

    const core::stringc& getName() const { return m_name; }
    /// The driver the renderer was made for (not held), told when a material over it dies;
    /// null for renderers made outside a driver.
    IVideoDriver* getDriver() const { return m_driver; }
    /// Moves the renderer to driver: every global parameter binding of its passes stops being
    /// counted as a use with the previous driver's global parameters and counts with driver's.
    void setDriver(IVideoDriver* driver);
    /// The id of the first parameter at or after first whose semantic is type; 0xFFFF for none.
    core::u16 getParameterID(core::u32 type, core::u16 first = 0) const;
    /// The id of the first parameter at or after first called name; 0xFFFF for none or null.
    core::u16 getParameterID(const char* name, core::u16 first) const;
    /// The index of the technique called name; 255 for none or null.
    core::u8 getTechniqueID(const char* name) const;
    core::u8 getTechniqueCount() const { return static_cast<core::u8>(m_techniques.size()); }
    /// The name of technique, or the empty text for a technique the renderer lacks.
    const char* getTechniqueName(core::u8 technique) const
    {
        return technique < m_techniques.size() ? m_techniques[technique].Name.c_str() : "";
    }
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
    /// Replaces the state of an existing pass and marks it changed, unless it is the same.
    void setRenderState(core::u8 technique, core::u8 pass,
                        const detail::renderpass::SRenderState& state);
    /// The distinct material parameters of semantic Light that an existing pass binds, in
    /// either stage; global bindings do not count.
    core::u16 getBindedLightCount(core::u8 technique, core::u8 pass) const;
    /// Writes "Name", a group "Parameter Defaults" with the default values, then a group
    /// "Techniques" with a group per technique named after it, holding one group "Pass %u" per
    /// pass (options, may be null, are handed to the passes).
    void serializeAttributes(io::IAttributes* out,
                             const io::SAttributeReadWriteOptions* options = nullptr) const;

private:
    /// Raises (grab) or lowers the use count of every global a pass binds, once per binding.
    void countGlobalBindings(bool grab) const;

    core::stringc m_name;
    IVideoDriver* m_driver = nullptr;
    Array<STechnique> m_techniques;
};

inline core::u16 CMaterialRenderer::getParameterID(core::u32 type, core::u16 first) const
{
    for (core::u32 i = first; i < getParameterCount(); ++i)
    {
        if (getParameterDef(static_cast<core::u16>(i)).Type == type)
        {
            return static_cast<core::u16>(i);
        }
    }
    return 0xFFFF;
}

inline core::u16 CMaterialRenderer::getParameterID(const char* name, core::u16 first) const
{
    for (core::u32 i = first; name != nullptr && i < getParameterCount(); ++i)
    {
        if (getParameterDef(static_cast<core::u16>(i)).Name == name)
        {
            return static_cast<core::u16>(i);
        }
    }
    return 0xFFFF;
}

inline core::u8 CMaterialRenderer::getTechniqueID(const char* name) const
{
    for (std::size_t i = 0; name != nullptr && i < m_techniques.size(); ++i)
    {
        if (m_techniques[i].Name == name)
        {
            return static_cast<core::u8>(i);
        }
    }
    return 255;
}

}  // namespace ferrix::video
