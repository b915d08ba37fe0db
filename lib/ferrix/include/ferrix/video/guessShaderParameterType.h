#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IMaterialParameters.h"

namespace ferrix::video
{

/// The semantic a uniform's name stands for: the name without bracketed parts and digits,
/// lower-cased, looked up among the known names (Light[0].Position gives Light Position,
/// WorldViewProjection Model View Projection Matrix); ESPT_UNKNOWN when none matches.
E_SHADER_PARAMETER_TYPE guessShaderParameterType(const char* name);

/// The number (modulo 256) of the first run of digits after the first key in the lower-cased
/// name (u_light2_pos with "light" gives 2); 255 without the key or a digit after it.
core::u8 guessSubIdFromName(const char* name, const char* key);

/// The sub id of a parameter of semantic named name: the light, clip plane, bone-quaternion
/// set, fog set or texture unit its name numbers. Without a number 0 for those semantics except
/// the bone quaternions (255); 255 for every other semantic.
core::u8 guessSubIdFromName(const char* name, E_SHADER_PARAMETER_TYPE semantic);

/// Moves the automatic parameters (semantics 33 to 61) of parameters[0, count) to the front,
/// keeping the order within both groups; returns how many there are.
core::u16 sortParameters(SShaderParameterDef* parameters, core::u16 count);

/// The light a light uniform's name addresses: "light" followed by the first digits after the
/// first "light" in the lower-cased name (Light0Position gives light0, lightPosition light);
/// empty when the name holds no "light".
core::stringc getLightParameterName(const char* name);

}  // namespace ferrix::video
