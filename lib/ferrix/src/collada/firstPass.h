#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{
class CMaterial;
class IShader;
}  // namespace ferrix::video

namespace ferrix::collada
{

/// The shader of the first pass of material's current technique; null when material, its
/// renderer or the pass has none. Not held.
const video::IShader* getFirstPassShader(const video::CMaterial* material);

/// The attributes that shader reads, restricted to mask; mask itself without a shader (the
/// deformed streams are then all provided).
core::u32 getFirstPassAttributes(const video::CMaterial* material, core::u32 mask);

}  // namespace ferrix::collada
