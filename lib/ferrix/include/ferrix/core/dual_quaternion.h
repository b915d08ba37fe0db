#pragma once

#include "ferrix/core/quaternion.h"

namespace ferrix::core
{

/// A rigid transformation as a rotation quaternion and its dual part (half the translation
/// composed with the rotation). A plain value.
struct dual_quaternion
{
    quaternion Real;
    quaternion Dual{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ferrix::core
