#pragma once

namespace ferrix::video
{

/// The text of the engine's own GLSL file fileName (as "LitVS.glsl"), compiled into the
/// library; null for a name it does not have.
const char* getBuiltInGLSLSource(const char* fileName);

}  // namespace ferrix::video
