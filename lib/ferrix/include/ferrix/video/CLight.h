#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix::video
{

/// A light, held through boost::intrusive_ptr: the count starts at 0 and releasing the last
/// reference destroys it. Only its identity is used outside the material subsystem.
class CLight : public IReferenceCounted
{
public:
    CLight() : IReferenceCounted(0) {}
};

}  // namespace ferrix::video
