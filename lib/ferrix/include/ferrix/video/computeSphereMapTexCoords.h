#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"

namespace ferrix::video
{

/// Sphere-map texture coordinates of count vertices, computed in software: positions (three
/// floats) go through modelView with its translation, normals (three floats) through the 3 × 3
/// part of normalMatrix (normalised), or of modelView when normalMatrix is null (not
/// normalised). Writes two floats per vertex to texCoords; strides are in bytes.
void computeSphereMapTexCoords(const core::matrix4& modelView, const core::matrix4* normalMatrix,
                               core::u32 count, const void* positions, core::u32 positionStride,
                               const void* normals, core::u32 normalStride, void* texCoords,
                               core::u32 texCoordStride);

}  // namespace ferrix::video
