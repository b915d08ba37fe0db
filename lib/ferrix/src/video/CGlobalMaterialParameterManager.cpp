#include "ferrix/video/CGlobalMaterialParameterManager.h"

#include "ferrix/os/Printer.h"

namespace ferrix::video
{

core::u16 CGlobalMaterialParameterManager::addParameter(const char* name, core::u16 type,
                                                        core::u8 valueType, core::u32 count,
                                                        core::u8 index)
{
    if (name == nullptr || name[0] == '\0')
    {
        os::Printer::log("invalid parameter name", ELL_ERROR);
        return 0xFFFF;
    }
    const core::u16 existing = getId(name);
    if (existing != 0xFFFF)
    {
        os::Printer::log("Global parameter exists already", name, ELL_WARNING);
        return existing;
    }
    if (type == 255)
    {
        os::Printer::log("unknown parameter type", name, ELL_ERROR);
        return 0xFFFF;
    }
    if (valueType == 255)
    {
        os::Printer::log("unknown parameter value type", name, ELL_ERROR);
        return 0xFFFF;
    }
    if (count == 0)
    {
        os::Printer::log("null array size", name, ELL_ERROR);
        return 0xFFFF;
    }
    SParameter parameter;
    parameter.Def.Name = name;
    parameter.Def.Type = type;
    parameter.Def.ValueType = valueType;
    parameter.Def.Index = index;
    parameter.Def.ArraySize = count;
    parameter.Values.resize(count);
    m_parameters.push_back(std::move(parameter));
    return static_cast<core::u16>(m_parameters.size() - 1);
}

core::u16 CGlobalMaterialParameterManager::getId(const char* name) const
{
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
    {
        if (m_parameters[i].Def.Name == name)
        {
            return static_cast<core::u16>(i);
        }
    }
    return 0xFFFF;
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

const CGlobalMaterialParameterManager::SValue* CGlobalMaterialParameterManager::find(
    core::u16 id, core::u32 index, core::u8 valueType) const
{
    if (id >= m_parameters.size() || m_parameters[id].Def.ValueType != valueType ||
        index >= m_parameters[id].Values.size())
    {
        return nullptr;
    }
    return &m_parameters[id].Values[index];
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index,
                                                   const boost::intrusive_ptr<CLight>& light)
{
    SValue* value = find(id, index, ESPVT_LIGHT);
    return value != nullptr && (value->Light = light, true);
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index, SColor color)
{
    SValue* value = find(id, index, ESPVT_COLOR);
    return value != nullptr && (value->Color = color, true);
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index,
                                                   const SColorf& color)
{
    SValue* value = find(id, index, ESPVT_COLORF);
    if (value == nullptr)
    {
        return false;
    }
    value->Floats[0] = color.r;
    value->Floats[1] = color.g;
    value->Floats[2] = color.b;
    value->Floats[3] = color.a;
    return true;
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index, core::f32 f)
{
    SValue* value = find(id, index, ESPVT_FLOAT);
    return value != nullptr && (value->Floats[0] = f, true);
}

bool CGlobalMaterialParameterManager::setParameter(core::u16 id, core::u32 index,
                                                   const core::vector2df& v)
{
    SValue* value = find(id, index, ESPVT_FLOAT2);
    if (value == nullptr)
    {
        return false;
    }
    value->Floats[0] = v.x;
    value->Floats[1] = v.y;
    return true;
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   boost::intrusive_ptr<CLight>& light) const
{
    const SValue* value = find(id, index, ESPVT_LIGHT);
    return value != nullptr && (light = value->Light, true);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   SColor& color) const
{
    const SValue* value = find(id, index, ESPVT_COLOR);
    return value != nullptr && (color = value->Color, true);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   SColorf& color) const
{
    const SValue* value = find(id, index, ESPVT_COLORF);
    if (value == nullptr)
    {
        return false;
    }
    color = SColorf(value->Floats[0], value->Floats[1], value->Floats[2], value->Floats[3]);
    return true;
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   core::f32& f) const
{
    const SValue* value = find(id, index, ESPVT_FLOAT);
    return value != nullptr && (f = value->Floats[0], true);
}

bool CGlobalMaterialParameterManager::getParameter(core::u16 id, core::u32 index,
                                                   core::vector2df& v) const
{
    const SValue* value = find(id, index, ESPVT_FLOAT2);
    if (value == nullptr)
    {
        return false;
    }
    v = core::vector2df(value->Floats[0], value->Floats[1]);
    return true;
}

}  // namespace ferrix::video
