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

#include <functional>
#include <map>
#include <vector>

namespace ferrix::video
{

class IVideoDriver;

/// The shader parameters shared by all materials (dynamic lights, fog, ambient light), by id.
/// Plain values lie in one byte block at their definitions' Locations; lights are references
/// kept beside it. Parameters are never removed. Made by the driver when none is given and
/// deleted with it. Main thread only.
class CGlobalMaterialParameterManager
{
public:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    /// For driver (not held).
    explicit CGlobalMaterialParameterManager(IVideoDriver* driver) : m_driver(driver) {}

    /// Registers a parameter with zeroed values after the others in the value block and returns
    /// its id. An existing name gives its id (warning); an empty name, a type or value type of
    /// 255 or a count of 0 give 0xFFFF (error).
    core::u16 addParameter(const char* name, core::u16 type, core::u8 valueType, core::u32 count,
                           core::u8 index);
    /// The id of name, or 0xFFFF.
    core::u16 getId(const char* name) const;
    /// Raise and lower the parameter's internal reference count; a count reaching zero or
    /// below removes nothing.
    void grabInternal(core::u16 id);
    void dropInternal(core::u16 id);
    /// The internal reference count of id; 0 for an id not held.
    core::s32 getInternalReferenceCount(core::u16 id) const;
    /// Releases the lights every parameter holds, in name order; definitions, ids and the
    /// plain values stay.
    void clearParameters();
    /// Releases the lights of parameter id (its elements become empty); other types keep their
    /// values. False for an id not held.
    bool dropParameter(core::u16 id);
    /// Number of parameters held.
    core::u32 getParameterCount() const { return static_cast<core::u32>(m_parameters.size()); }
    /// The definition of id (Location is its byte offset in the value block), or null.
    const SShaderParameterDef* getParameterDef(core::u16 id) const
    {
        return id < m_parameters.size() ? &m_parameters[id].Def : nullptr;
    }
    /// Bytes of the value block.
    core::u32 getValueBlockSize() const { return static_cast<core::u32>(m_values.size()); }
    /// The value block; addresses into it do not survive an addParameter.
    const Array<core::u8>& getParameterValues() const { return m_values; }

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
    const boost::intrusive_ptr<CLight>* getLightSlot(core::u16 id, core::u32 index) const;
    bool getParameter(core::u16 id, core::u32 index, SColorf& color) const;
    bool getParameter(core::u16 id, core::u32 index, core::f32& value) const;
    bool getParameter(core::u16 id, core::u32 index, core::vector2df& value) const;

private:
    struct SParameter
    {
        SShaderParameterDef Def;
        core::s32 InternalReferences = 0;
        /// One per element of a light parameter; empty for the other types.
        Array<boost::intrusive_ptr<CLight>> Lights;
    };
    using NameIndex = std::map<core::stringc, core::u16, std::less<>,
                               core::SAllocator<std::pair<const core::stringc, core::u16>>>;

    /// Whether id is a parameter of valueType with an element index.
    bool holds(core::u16 id, core::u32 index, core::u8 valueType) const;
    /// Copy one element of valueType into / out of the value block; false when !holds.
    bool store(core::u16 id, core::u32 index, core::u8 valueType, const void* value);
    bool load(core::u16 id, core::u32 index, core::u8 valueType, void* value) const;

    IVideoDriver* m_driver;
    Array<SParameter> m_parameters;
    NameIndex m_names;
    Array<core::u8> m_values;
};

}  // namespace ferrix::video
