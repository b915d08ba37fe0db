#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/IMaterialParameters.h"
#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>

namespace ferrix::io
{
class IAttributes;
}  // namespace ferrix::io

namespace ferrix::video::detail
{

/// The references a parameter owner keeps beside its value block, element by element. An
/// empty function, like an empty result, writes an empty reference.
struct SParameterReferences
{
    std::function<boost::intrusive_ptr<ITexture>(core::u16 id, core::u32 index)> Texture;
    std::function<boost::intrusive_ptr<CLight>(core::u16 id, core::u32 index)> Light;
};

/// Writes every parameter of definitions in id order as a group named after it: "Type" and
/// "Value Type" (enumerations), "Array Size", then its elements ("value" for one, "[i]" for
/// several) read from values at the definitions' Locations and from references. "ubyte",
/// "float2x2" and "float3x3" elements are not written; nor is an element values does not hold.
void writeParameterAttributes(io::IAttributes* out, const IMaterialParameters& definitions,
                              const IMaterialParameters::Array<core::u8>& values,
                              const SParameterReferences& references);

}  // namespace ferrix::video::detail
