#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix::video
{

class IVideoDriver;

/// Makes and keeps the shaders of one driver. Held by the driver, which drops it.
class IShaderManager : public IReferenceCounted
{
public:
    IShaderManager() : IReferenceCounted(0) {}

    /// Binds the manager to driver (not held); with addDefaultSearchPath also adds the default
    /// shader search path.
    virtual void init(IVideoDriver* driver, bool addDefaultSearchPath) = 0;
    /// Asks every shader to free its driver objects.
    virtual void clearDriverSpecificResources() = 0;
};

}  // namespace ferrix::video
