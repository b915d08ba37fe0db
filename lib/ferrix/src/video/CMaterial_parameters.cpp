#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CMaterial.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

// Typed access to the parameter values a material keeps beside its textures. Plain values live
// in one byte block laid out by the renderer (SShaderParameterDef::Location); they are copied
// in and out with memcpy, so the block needs no alignment of its own. Lights are references
// and are kept per parameter, like the textures.

namespace ferrix::video
{

namespace
{

// Layout of a stored 4×4 matrix: sixteen floats, then the definitely-identity mark as a word.
constexpr std::size_t MATRIX4_ELEMENTS_SIZE = 16u * sizeof(core::f32);

}  // namespace

CMaterial::SParameterValues::SParameterValues(const CMaterialRenderer* renderer)
{
    if (renderer == nullptr)
    {
        return;
    }
    // A new material starts from its renderer's default values and lights.
    Bytes = renderer->getParameterValues();
    const core::u16 count = renderer->getParameterCount();
    Lights.resize(count);
    for (core::u16 id = 0; id < count; ++id)
    {
        Lights[id] = renderer->getLightDefaults(id);
    }
}

boost::intrusive_ptr<CMaterial> CMaterial::clone(const char* name) const
{
    return new (memory::EMH_DEFAULT) CMaterial(*this, name);
}

const core::u8* CMaterial::findValue(core::u16 id, core::u32 index, core::u8 valueType) const
{
    if (!m_renderer || id >= m_renderer->getParameterCount())
    {
        return nullptr;
    }
    const SShaderParameterDef& def = m_renderer->getParameterDef(id);
    if (def.ValueType != valueType || index >= def.ArraySize)
    {
        return nullptr;
    }
    const std::size_t offset =
        def.Location + static_cast<std::size_t>(index) * getShaderParameterValueSize(valueType);
    return m_parameterValues.Bytes.data() + offset;
}

template <class T>
bool CMaterial::readValue(core::u16 id, core::u32 index, core::u8 valueType, T& value) const
{
    static_assert(std::is_trivially_copyable_v<T>);
    const core::u8* bytes = findValue(id, index, valueType);
    if (bytes == nullptr)
    {
        return false;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

template <class T>
bool CMaterial::writeValue(core::u16 id, core::u32 index, core::u8 valueType, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    core::u8* bytes = const_cast<core::u8*>(findValue(id, index, valueType));
    if (bytes == nullptr)
    {
        return false;
    }
    if (std::memcmp(bytes, &value, sizeof(T)) != 0)
    {
        std::memcpy(bytes, &value, sizeof(T));
        markChanged();
    }
    return true;
}

// ---- Setters ----

bool CMaterial::setParameter(core::u16 id, core::u32 index, core::s32 value)
{
    return writeValue(id, index, ESPVT_INT, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::vector2d<core::s32>& value)
{
    return writeValue(id, index, ESPVT_INT2, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::vector3d<core::s32>& value)
{
    return writeValue(id, index, ESPVT_INT3, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::vector4d<core::s32>& value)
{
    return writeValue(id, index, ESPVT_INT4, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, core::f32 value)
{
    return writeValue(id, index, ESPVT_FLOAT, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::vector2df& value)
{
    return writeValue(id, index, ESPVT_FLOAT2, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::vector3df& value)
{
    return writeValue(id, index, ESPVT_FLOAT3, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::vector4df& value)
{
    return writeValue(id, index, ESPVT_FLOAT4, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const core::matrix4& value)
{
    struct SStoredMatrix
    {
        core::f32 Elements[16];
        core::u32 Identity;
    } stored{};
    static_assert(sizeof(SStoredMatrix) == MATRIX4_ELEMENTS_SIZE + sizeof(core::u32));
    std::memcpy(stored.Elements, value.pointer(), MATRIX4_ELEMENTS_SIZE);
    stored.Identity = value.getDefinitelyIdentityMatrix() ? 1u : 0u;
    return writeValue(id, index, ESPVT_FLOAT4X4, stored);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, SColor value)
{
    return writeValue(id, index, ESPVT_COLOR, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, const SColorf& value)
{
    return writeValue(id, index, ESPVT_COLORF, value);
}

bool CMaterial::setParameter(core::u16 id, core::u32 index,
                             const boost::intrusive_ptr<CLight>& light)
{
    if (id >= m_parameterValues.Lights.size() || index >= m_parameterValues.Lights[id].size())
    {
        return false;
    }
    boost::intrusive_ptr<CLight>& slot = m_parameterValues.Lights[id][index];
    if (slot != light)
    {
        slot = light;
        markChanged();
    }
    return true;
}

bool CMaterial::setParameter(core::u16 id, core::u32 index, std::nullptr_t)
{
    return setParameter(id, index, boost::intrusive_ptr<ITexture>()) ||
           setParameter(id, index, boost::intrusive_ptr<CLight>());
}

// ---- Getters ----

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::s32& value) const
{
    return readValue(id, index, ESPVT_INT, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::vector2d<core::s32>& value) const
{
    return readValue(id, index, ESPVT_INT2, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::vector3d<core::s32>& value) const
{
    return readValue(id, index, ESPVT_INT3, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::vector4d<core::s32>& value) const
{
    return readValue(id, index, ESPVT_INT4, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::f32& value) const
{
    return readValue(id, index, ESPVT_FLOAT, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::vector2df& value) const
{
    return readValue(id, index, ESPVT_FLOAT2, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::vector3df& value) const
{
    return readValue(id, index, ESPVT_FLOAT3, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::vector4df& value) const
{
    return readValue(id, index, ESPVT_FLOAT4, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, core::matrix4& value) const
{
    const core::u8* bytes = findValue(id, index, ESPVT_FLOAT4X4);
    if (bytes == nullptr)
    {
        return false;
    }
    core::u32 identity = 0;
    std::memcpy(&identity, bytes + MATRIX4_ELEMENTS_SIZE, sizeof identity);
    if (identity != 0)
    {
        value.makeIdentity();
    }
    else
    {
        std::memcpy(value.pointer(), bytes, MATRIX4_ELEMENTS_SIZE);
    }
    return true;
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, SColor& value) const
{
    return readValue(id, index, ESPVT_COLOR, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index, SColorf& value) const
{
    return readValue(id, index, ESPVT_COLORF, value);
}

bool CMaterial::getParameter(core::u16 id, core::u32 index,
                             boost::intrusive_ptr<CLight>& light) const
{
    if (id >= m_parameterValues.Lights.size() || index >= m_parameterValues.Lights[id].size())
    {
        return false;
    }
    light = m_parameterValues.Lights[id][index];
    return true;
}

}  // namespace ferrix::video
