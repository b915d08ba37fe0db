#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{

class IVideoDriver;

/// The shader parameters shared by all materials (dynamic lights, fog, ambient light), by id.
/// Made by the driver when none is given and deleted with it.
class CGlobalMaterialParameterManager
{
public:
    /// For driver (not held).
    explicit CGlobalMaterialParameterManager(IVideoDriver* driver) : m_driver(driver) {}

    /// Registers a parameter and returns its id. An existing name gives its id (warning);
    /// an empty name, a type or value type of 255 or a count of 0 give 0xFFFF (error).
    core::u16 addParameter(const char* name, core::u16 type, core::u8 valueType, core::u32 count,
                           core::u8 index);
    /// The id of name, or 0xFFFF.
    core::u16 getId(const char* name) const;
    /// Raise and lower the parameter's internal reference count.
    void grabInternal(core::u16 id);
    void dropInternal(core::u16 id);
    /// The internal reference count of id; 0 for an id not held.
    core::s32 getInternalReferenceCount(core::u16 id) const;
    /// Drops every parameter.
    void clearParameters() { m_parameters.clear(); }
    /// Number of parameters held.
    core::u32 getParameterCount() const { return static_cast<core::u32>(m_parameters.size()); }
    /// The definition of id, or null.
    const SShaderParameterDef* getParameterDef(core::u16 id) const
    {
        return id < m_parameters.size() ? &m_parameters[id].Def : nullptr;
    }

    /// Typed stores into element index of id: false when the id, the element or the value
    /// type do not fit.
    bool setParameter(core::u16 id, core::u32 index, const boost::intrusive_ptr<CLight>& light);
    bool setParameter(core::u16 id, core::u32 index, SColor color);
    bool setParameter(core::u16 id, core::u32 index, const SColorf& color);
    bool setParameter(core::u16 id, core::u32 index, core::f32 value);
    bool setParameter(core::u16 id, core::u32 index, const core::vector2df& value);
    /// Typed reads; false, out untouched, when the id, the element or the type do not fit.
    bool getParameter(core::u16 id, core::u32 index, boost::intrusive_ptr<CLight>& light) const;
    bool getParameter(core::u16 id, core::u32 index, SColor& color) const;
    /// The stored light of element index of light parameter id, or null when they do not fit.
    const boost::intrusive_ptr<CLight>* getLightSlot(core::u16 id, core::u32 index) const
    {
        const SValue* value = find(id, index, ESPVT_LIGHT);
        return value != nullptr ? &value->Light : nullptr;
    }
    bool getParameter(core::u16 id, core::u32 index, SColorf& color) const;
    bool getParameter(core::u16 id, core::u32 index, core::f32& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector2df& value) const;

private:
    struct SValue
    {
        boost::intrusive_ptr<CLight> Light;
        SColor Color;
        core::f32 Floats[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;
    struct SParameter
    {
        SShaderParameterDef Def;
        core::s32 InternalReferences = 0;
        Array<SValue> Values;
    };

    const SValue* find(core::u16 id, core::u32 index, core::u8 valueType) const;
    SValue* find(core::u16 id, core::u32 index, core::u8 valueType)
    {
        return const_cast<SValue*>(
            static_cast<const CGlobalMaterialParameterManager*>(this)->find(id, index, valueType));
    }

    IVideoDriver* m_driver;
    Array<SParameter> m_parameters;
};

}  // namespace ferrix::video
