#include "ferrix/video/CGlobalMaterialParameterManager.h"

#include "ferrix/os/Printer.h"

#include <cstring>
#include <string_view>

namespace ferrix::video
{

// ---- Definitions ----

core::u16 CGlobalMaterialParameterManager::addParameter(const char* name, core::u16 type,
                                                        core::u8 valueType, core::u32 count,
                                                        core::u8 index)
{
    if (name == nullptr || name[0] == '\0')
    {
        os::Printer::log("addParameter", "invalid parameter name", ELL_ERROR);
        return 0xFFFF;
    }
    const core::u16 existing = getId(name);
    if (existing != 0xFFFF)
    {
        os::Printer::log("Global parameter exists already", name, ELL_WARNING);
        return existing;
    }
    if (type == ESPT_UNKNOWN)
    {
        os::Printer::log(name, "unknown parameter type", ELL_ERROR);
        return 0xFFFF;
    }
    if (valueType == ESPVT_UNKNOWN)
    {
        os::Printer::log(name, "unknown parameter value type", ELL_ERROR);
        return 0xFFFF;
    }
    if (count == 0)
    {
        os::Printer::log(name, "null array size", ELL_ERROR);
        return 0xFFFF;
    }
    // Ids are u16 with 0xFFFF meaning none, and the block's offsets are u32.
    const std::size_t bytes =
        static_cast<std::size_t>(count) * getShaderParameterValueSize(valueType);
    if (m_parameters.size() >= 0xFFFF || bytes > 0xFFFFFFFFu - m_values.size())
    {
        os::Printer::log(name, "too many global parameters", ELL_ERROR);
        return 0xFFFF;
    }
    SParameter parameter;
    parameter.Def.Name = name;
    parameter.Def.Type = type;
    parameter.Def.ValueType = valueType;
    parameter.Def.Index = index;
    parameter.Def.ArraySize = count;
    parameter.Def.Location = static_cast<core::u32>(m_values.size());
    if (valueType == ESPVT_LIGHT)
    {
        parameter.Lights.resize(count);
    }
    m_values.resize(m_values.size() + bytes, 0);
    const auto id = static_cast<core::u16>(m_parameters.size());
    m_names.emplace(parameter.Def.Name, id);
    m_parameters.push_back(std::move(parameter));
    return id;
}

core::u16 CGlobalMaterialParameterManager::getId(const char* name) const
{
    if (name == nullptr)
    {
        return 0xFFFF;
    }
    const auto found = m_names.find(std::string_view(name));
    return found != m_names.end() ? found->second : 0xFFFF;
}

void CGlobalMaterialParameterManager::grabInternal(core::u16 id)
{
    if (id < m_parameters.size())
    {
        ++m_parameters[id].InternalReferences;
    }
}

void CGlobalMaterialParameterManager::dropInternal(core::u16 id)
{
    if (id < m_parameters.size())
    {
        --m_parameters[id].InternalReferences;
    }
}

core::s32 CGlobalMaterialParameterManager::getInternalReferenceCount(core::u16 id) const
{
    return id < m_parameters.size() ? m_parameters[id].InternalReferences : 0;
}

// ---- Values ----

void CGlobalMaterialParameterManager::clearParameters()
{
    for (const auto& entry : m_names)
    {
        (void)dropParameter(entry.second);
    }
}

bool CGlobalMaterialParameterManager::dropParameter(core::u16 id)
{
    if (id >= m_parameters.size())
    {
        return false;
    }
    for (boost::intrusive_ptr<CLight>& light : m_parameters[id].Lights)
    {
        light.reset();
    }
    return true;
}

bool CGlobalMaterialParameterManager::holds(core::u16 id, core::u32 index, core::u8 valueType) const
{
    return id < m_parameters.size() && m_parameters[id].Def.ValueType == valueType &&
           index < m_parameters[id].Def.ArraySize;
}

bool CGlobalMaterialParameterManager::store(core::u16 id, core::u32 index, core::u8 valueType,
                                            const void* value)
{
    if (!holds(id, index, valueType))
    {
        return false;
    }
    const core::u32 size = getShaderParameterValueSize(valueType);
    std::memcpy(m_values.data() + m_parameters[id].Def.Location + index * size, value, size);
    return true;
}

bool CGlobalMaterialParameterManager::load(core::u16 id, core::u32 index, core::u8 valueType,
                                           void* value) const
{
    if (!holds(id, index, valueType))
    {
        return false;
    }
    const core::u32 size = getShaderParameterValueSize(valueType);
    std::memcpy(value, m_values.data() + m_parameters[id].Def.Location + index * size, size);
    return true;
}

const boost::intrusive_ptr<CLight>* CGlobalMaterialParameterManager::getLightSlot(
    core::u16 id, core::u32 index) const
{
    return holds(id, index, ESPVT_LIGHT) ? &m_parameters[id].Lights[index] : nullptr;
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index,
                                                   const boost::intrusive_ptr<CLight>& light)
{
    if (!holds(id, index, ESPVT_LIGHT))
    {
        return false;
    }
    m_parameters[id].Lights[index] = light;
    return true;
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   boost::intrusive_ptr<CLight>& light) const
{
    const boost::intrusive_ptr<CLight>* slot = getLightSlot(id, index);
    return slot != nullptr && (light = *slot, true);
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index, SColor color)
{
    return store(id, index, ESPVT_COLOR, &color.color);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   SColor& color) const
{
    return load(id, index, ESPVT_COLOR, &color.color);
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index,
                                                   const SColorf& color)
{
    const core::f32 rgba[4] = {color.r, color.g, color.b, color.a};
    return store(id, index, ESPVT_COLORF, rgba);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   SColorf& color) const
{
    core::f32 rgba[4];
    if (!load(id, index, ESPVT_COLORF, rgba))
    {
        return false;
    }
    color = SColorf(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index, core::f32 f)
{
    return store(id, index, ESPVT_FLOAT, &f);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   core::f32& f) const
{
    return load(id, index, ESPVT_FLOAT, &f);
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index,
                                                   const core::vector2df& v)
{
    const core::f32 xy[2] = {v.x, v.y};
    return store(id, index, ESPVT_FLOAT2, xy);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   core::vector2df& v) const
{
    core::f32 xy[2];
    if (!load(id, index, ESPVT_FLOAT2, xy))
    {
        return false;
    }
    v = core::vector2df(xy[0], xy[1]);
    return true;
}

}  // namespace ferrix::video
