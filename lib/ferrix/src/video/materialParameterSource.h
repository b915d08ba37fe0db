#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

// Reading the parameters a pass binds, alike from a material and from the global parameters.

namespace ferrix::video::detail
{

/// Reads element index of parameter id of source when source offers an accessor of T's type;
/// false (value untouched) otherwise.
template <class TSource, class T>
bool readElement(const TSource& source, core::u16 id, core::u32 index, T& value)
{
    if constexpr (requires { source.getParameter(id, index, value); })
    {
        return source.getParameter(id, index, value);
    }
    else
    {
        return false;
    }
}

/// The definition of parameter id of the material's renderer; null without one.
inline const SShaderParameterDef* sourceDefinition(const CMaterial& material, core::u16 id)
{
    const CMaterialRenderer* renderer = material.getRenderer().get();
    return renderer != nullptr && id < renderer->getParameterCount()
               ? &renderer->getParameterDef(id)
               : nullptr;
}

/// The definition of global parameter id; null without one.
inline const SShaderParameterDef* sourceDefinition(const CGlobalMaterialParameterManager& manager,
                                                   core::u16 id)
{
    return manager.getParameterDef(id);
}

}  // namespace ferrix::video::detail
