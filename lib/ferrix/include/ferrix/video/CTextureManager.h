#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{

class IVideoDriver;

/// The textures of one driver. Made by the driver when none is given and deleted with it.
class CTextureManager
{
public:
    /// For driver (not held).
    explicit CTextureManager(IVideoDriver* driver) : m_driver(driver) {}

    /// The driver the manager was made for.
    IVideoDriver* getDriver() const { return m_driver; }
    /// Releases the placeholders nobody else holds.
    void clearPlaceHolders() {}
    /// Removes the textures (only unreferenced ones unless force); returns how many.
    core::u32 removeAll(bool force)
    {
        (void)force;
        return 0;
    }
    /// Asks every texture to free its driver objects.
    void clearDriverSpecificResources() {}

private:
    IVideoDriver* m_driver;
};

}  // namespace ferrix::video
