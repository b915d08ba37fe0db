#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IBatchBaker.h"
#include "ferrix/video/IMaterialParameters.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::io
{
class IAttributes;
}  // namespace ferrix::io

namespace ferrix::video
{

class IVideoDriver;

/// The two stages of a shader program.
enum E_SHADER_STAGE
{
    ESS_VERTEX = 0,
    ESS_FRAGMENT = 1,
    ESS_COUNT = 2
};

/// One vertex attribute a shader reads.
struct SShaderVertexAttribute
{
    /// The attribute's name in the program; empty for an attribute the engine does not know.
    core::stringc Name;
    /// An E_VERTEX_ATTRIBUTE; 255 for an attribute the engine does not know.
    core::u16 Attribute = 255;
    /// The attribute location in the GL program; 0xFFFF where the pipeline has no locations.
    core::u16 Location = 0xFFFF;
};

/// A shader program of a render pass with what it consumes: the vertex attributes it reads and,
/// per E_SHADER_STAGE, its parameters, the automatic ones (semantics 33 to 61) first. In a
/// shader's tables a definition's Location is the shader's own index of the parameter (the GL
/// uniform location of a GLSL program). Count 0 at creation; main thread only.
class IShader : public IReferenceCounted
{
public:
    /// An anonymous shader of id 0 with no driver.
    IShader();
    /// A shader registered (or to be) under id with a copy of name, for driver (not held; told
    /// when the shader dies). No attributes or parameters, mask 0, lowest light index 255, valid.
    IShader(core::u16 id, const char* name, IVideoDriver* driver);
    /// Tells the driver (onShaderDestroyed).
    ~IShader() override;

    /// The id under which the driver's shader manager registered the shader; 0xFFFF invalid.
    core::u16 getID() const { return m_id; }
    const char* getName() const { return m_name.c_str(); }
    /// False when building the shader failed (a GLSL program that did not link).
    bool isValid() const { return m_valid; }
    /// Bit a set for every E_VERTEX_ATTRIBUTE a the shader reads.
    core::u32 getVertexAttributeMask() const { return m_vertexAttributeMask; }
    /// The smallest sub id among the light-property parameters (semantics 18 to 26); 255 when
    /// there are none.
    core::u8 getLowestLightIndex() const { return m_lowestLightIndex; }
    IVideoDriver* getDriver() const { return m_driver; }

    /// The attribute entries, in program order.
    core::u8 getVertexAttributeCount() const { return static_cast<core::u8>(m_attributes.size()); }
    /// Entry index; index must be below getVertexAttributeCount.
    const SShaderVertexAttribute& getVertexAttribute(core::u8 index) const
    {
        return m_attributes[index];
    }

    /// The number of parameters of stage (0 or 1); 0 for any other stage.
    virtual core::u16 getParameterCount(core::u8 stage) const
    {
        return stage < ESS_COUNT ? m_stages[stage].Count : 0;
    }
    /// How many of the first parameters of stage are automatic; 0 for any other stage.
    core::u16 getAutomaticParameterCount(core::u8 stage) const
    {
        return stage < ESS_COUNT ? m_stages[stage].AutomaticCount : 0;
    }
    /// The parameters of stage, getParameterCount(stage) of them; null when there are none.
    const SShaderParameterDef* getParameters(core::u8 stage) const;
    /// Parameter index of stage; both must be in range.
    const SShaderParameterDef& getParameterDef(core::u8 stage, core::u16 index) const
    {
        return getParameters(stage)[index];
    }
    /// Gives parameter index of stage the semantic a material binding asked for; false (nothing
    /// changed) for an index out of range.
    [[nodiscard]] bool setParameterType(core::u8 stage, core::u16 index, core::u16 semantic)
    {
        if (index >= getParameterCount(stage))
        {
            return false;
        }
        m_parameters[m_stages[stage].First + index].Type = semantic;
        return true;
    }
    /// The first parameter of stage at or after start named name; 0xFFFF when there is none.
    core::u16 getParameterID(const char* name, core::u8 stage, core::u16 start = 0) const;
    /// The first parameter of stage at or after start with semantic; 0xFFFF when there is none.
    core::u16 getParameterID(E_SHADER_PARAMETER_TYPE semantic, core::u8 stage,
                             core::u16 start = 0) const;

    /// The baker that batches draws with this shader: the one kept in the shader's entry of the
    /// driver's shader manager, made there on first request; null for a shader that is not
    /// registered or cannot be batched.
    virtual boost::intrusive_ptr<IBatchBaker> getBatchBaker();
    /// Drops the baker kept for this shader, if any.
    void removeBatchBaker();

    /// Writes the name, the attribute entries, the mask and both stages' parameters.
    virtual void serializeAttributes(io::IAttributes* out) const;
    /// Reads back what serializeAttributes wrote into the entries the shader already has.
    virtual void deserializeAttributes(io::IAttributes* in);
    /// Frees whatever the shader holds in the graphics library; the tables stay. The base holds
    /// nothing.
    virtual void releaseDriverSpecificResources() {}

protected:
    using AttributeArray =
        std::vector<SShaderVertexAttribute, core::SAllocator<SShaderVertexAttribute>>;
    using ParameterArray = std::vector<SShaderParameterDef, core::SAllocator<SShaderParameterDef>>;

    /// Where a stage's parameters sit in m_parameters.
    struct SStage
    {
        core::u16 First = 0;
        core::u16 AutomaticCount = 0;
        core::u16 Count = 0;
    };

    /// Replaces the tables: attributes (the mask is rebuilt from them), then stage 0's
    /// parameters (automaticCount0 of them automatic and first) and stage 1's.
    void setTables(AttributeArray attributes, ParameterArray stage0, core::u16 automaticCount0,
                   ParameterArray stage1 = {}, core::u16 automaticCount1 = 0);
    /// Empties the tables and the mask.
    void clearTables();

    core::stringc m_name;
    AttributeArray m_attributes;
    /// Stage 0's parameters, then stage 1's.
    ParameterArray m_parameters;
    SStage m_stages[ESS_COUNT];
    core::u32 m_vertexAttributeMask = 0;
    core::u8 m_lowestLightIndex = 255;
    bool m_valid = true;
    core::u16 m_id = 0;
    IVideoDriver* m_driver = nullptr;
};

}  // namespace ferrix::video
