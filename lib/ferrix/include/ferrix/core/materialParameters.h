#pragma once

#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class CMaterial;
}  // namespace ferrix::video

namespace ferrix::core
{

/// Copies the smaller of the two array sizes of elements of source's parameter sourceIndex into
/// destination's parameter destinationIndex through the typed accessors of the source's value
/// type; "ubyte", "float2x2" and "float3x3" are not copied. Both indices must name parameters
/// of their materials' renderers. Always true.
[[nodiscard]] bool copyParameter(const boost::intrusive_ptr<video::CMaterial>& destination,
                                 u16 destinationIndex,
                                 const boost::intrusive_ptr<const video::CMaterial>& source,
                                 u16 sourceIndex);

/// Copies the parameters bound by the first render pass of source's current technique into the
/// ones bound at the same places by the first pass of destination's current technique, over the
/// destination shader's parameter counts of both stages. Pairs whose ids are not parameters of
/// their renderers are skipped; nothing happens for null materials.
void copyMaterialParameters(const boost::intrusive_ptr<video::CMaterial>& destination,
                            const boost::intrusive_ptr<const video::CMaterial>& source);

/// Whether parameter indexA of a and parameter indexB of b hold the same values: false when
/// their array sizes or value types differ, true for size 0; floats and integers compare
/// exactly, "colorf" channels within 0.000001, "float4x4" as both identity-marked or sixteen
/// exact floats, textures and lights by object, "ubyte", "float2x2" and "float3x3" are equal
/// unread. Both indices must name parameters of their materials' renderers.
bool compareParameter(const boost::intrusive_ptr<const video::CMaterial>& a, u16 indexA,
                      const boost::intrusive_ptr<const video::CMaterial>& b, u16 indexB);

}  // namespace ferrix::core
