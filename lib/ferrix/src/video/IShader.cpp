#include "ferrix/video/IShader.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IShaderManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>

namespace ferrix::video
{

IShader::IShader() : IReferenceCounted(0) {}

IShader::IShader(core::u16 id, const char* name, IVideoDriver* driver)
    : IReferenceCounted(0), m_name(name ? name : ""), m_id(id), m_driver(driver)
{
}

IShader::~IShader()
{
    if (m_driver != nullptr)
    {
        m_driver->onShaderDestroyed(this);
    }
}

const SShaderParameterDef* IShader::getParameters(core::u8 stage) const
{
    if (stage >= ESS_COUNT || m_stages[stage].Count == 0)
    {
        return nullptr;
    }
    return m_parameters.data() + m_stages[stage].First;
}

core::u16 IShader::getParameterID(const char* name, core::u8 stage, core::u16 start) const
{
    const SShaderParameterDef* parameters = getParameters(stage);
    if (name == nullptr || parameters == nullptr)
    {
        return 0xFFFF;
    }
    for (core::u16 i = start; i < m_stages[stage].Count; ++i)
    {
        if (parameters[i].Name == name)
        {
            return i;
        }
    }
    return 0xFFFF;
}

core::u16 IShader::getParameterID(E_SHADER_PARAMETER_TYPE semantic, core::u8 stage,
                                  core::u16 start) const
{
    const SShaderParameterDef* parameters = getParameters(stage);
    if (parameters == nullptr)
    {
        return 0xFFFF;
    }
    for (core::u16 i = start; i < m_stages[stage].Count; ++i)
    {
        if (parameters[i].Type == semantic)
        {
            return i;
        }
    }
    return 0xFFFF;
}

boost::intrusive_ptr<IBatchBaker> IShader::getBatchBaker()
{
    IShaderManager* manager = m_driver != nullptr ? m_driver->getShaderManager() : nullptr;
    if (manager == nullptr || manager->getShader(m_id) != this)
    {
        return nullptr;
    }
    return manager->getBatchBaker(m_id);
}

void IShader::removeBatchBaker()
{
    IShaderManager* manager = m_driver != nullptr ? m_driver->getShaderManager() : nullptr;
    if (manager != nullptr && manager->getShader(m_id) == this)
    {
        manager->removeBatchBaker(m_id);
    }
}

void IShader::setTables(AttributeArray attributes, ParameterArray stage0, core::u16 automaticCount0,
                        ParameterArray stage1, core::u16 automaticCount1)
{
    m_attributes = std::move(attributes);
    m_vertexAttributeMask = 0;
    for (const SShaderVertexAttribute& attribute : m_attributes)
    {
        if (attribute.Attribute < 32)
        {
            m_vertexAttributeMask |= 1u << attribute.Attribute;
        }
    }
    m_stages[0] = {0, automaticCount0, static_cast<core::u16>(stage0.size())};
    m_stages[1] = {static_cast<core::u16>(stage0.size()), automaticCount1,
                   static_cast<core::u16>(stage1.size())};
    m_parameters = std::move(stage0);
    m_parameters.insert(m_parameters.end(), stage1.begin(), stage1.end());
}

void IShader::clearTables()
{
    m_attributes.clear();
    m_parameters.clear();
    m_stages[0] = SStage();
    m_stages[1] = SStage();
    m_vertexAttributeMask = 0;
}

// ---- Attributes ----

namespace
{

/// "Stage 0" with the stage's digit.
void stageGroupName(char (&buffer)[8], core::u8 stage)
{
    std::memcpy(buffer, "Stage 0", sizeof(buffer));
    buffer[6] = static_cast<char>('0' + stage % 10);
}

}  // namespace

void IShader::serializeAttributes(io::IAttributes* out) const
{
    if (out == nullptr)
    {
        return;
    }
    const char* const* attributeNames =
        getStringsInternal(static_cast<E_VERTEX_ATTRIBUTE*>(nullptr));
    const char* const* semanticNames =
        getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
    const char* const* valueTypeNames =
        getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
    out->addString("Name", m_name.c_str(), true);
    out->push("Vertex Attributes");
    for (const SShaderVertexAttribute& attribute : m_attributes)
    {
        out->push(attribute.Name.c_str());
        out->addEnum("Type", attribute.Attribute, attributeNames, false);
        out->addInt("Index", attribute.Location, false);
        out->pop();
    }
    out->pop();
    out->addInt("VertexAttributeMask", static_cast<core::s32>(m_vertexAttributeMask), true);
    for (core::u8 stage = 0; stage < ESS_COUNT; ++stage)
    {
        char group[8];
        stageGroupName(group, stage);
        out->push(group);
        out->addInt("ParameterCount", m_stages[stage].Count, true);
        out->push("Parameters");
        const SShaderParameterDef* parameters = getParameters(stage);
        for (core::u16 i = 0; i < m_stages[stage].Count; ++i)
        {
            const SShaderParameterDef& def = parameters[i];
            out->push(def.Name.c_str());
            out->addEnum("Type", def.Type, semanticNames, false);
            out->addEnum("ValueType", def.ValueType, valueTypeNames, true);
            out->addInt("SubID", def.Index, false);
            out->addInt("ArraySize", static_cast<core::s32>(def.ArraySize), true);
            out->addInt("Index", static_cast<core::s32>(def.Location), true);
            out->pop();
        }
        out->pop();
        out->pop();
    }
}

void IShader::deserializeAttributes(io::IAttributes* in)
{
    if (in == nullptr)
    {
        return;
    }
    const char* const* attributeNames =
        getStringsInternal(static_cast<E_VERTEX_ATTRIBUTE*>(nullptr));
    const char* const* semanticNames =
        getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
    m_name = in->getString("Name");
    in->push("Vertex Attributes");
    m_vertexAttributeMask = 0;
    for (SShaderVertexAttribute& attribute : m_attributes)
    {
        in->push(attribute.Name.c_str());
        attribute.Attribute = static_cast<core::u16>(in->getEnum("Type", attributeNames));
        attribute.Location = static_cast<core::u16>(in->getInt("Index"));
        in->pop();
        if (attribute.Attribute < 32)
        {
            m_vertexAttributeMask |= 1u << attribute.Attribute;
        }
    }
    in->pop();
    for (core::u8 stage = 0; stage < ESS_COUNT; ++stage)
    {
        char group[8];
        stageGroupName(group, stage);
        in->push(group);
        if (!m_parameters.empty())
        {
            in->push("Parameters");
            SShaderParameterDef* parameters = m_parameters.data() + m_stages[stage].First;
            for (core::u16 i = 0; i < m_stages[stage].Count; ++i)
            {
                in->push(parameters[i].Name.c_str());
                parameters[i].Type = static_cast<core::u16>(in->getEnum("Type", semanticNames));
                parameters[i].Index = static_cast<core::u8>(in->getInt("SubID"));
                in->pop();
            }
            in->pop();
        }
        in->pop();
    }
    m_vertexAttributeMask = static_cast<core::u32>(in->getInt("VertexAttributeMask"));
}

}  // namespace ferrix::video
