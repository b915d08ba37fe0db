#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix
{
class IDevice;
}  // namespace ferrix

namespace ferrix::collada
{

/// The device's binary scene-file manager, as far as the device needs it: one per device,
/// reachable as Inst while it lives. Count 1 at construction, held by the device.
class CResFileManager : public IReferenceCounted
{
public:
    /// The manager of device (not held); becomes Inst.
    explicit CResFileManager(IDevice* device);
    /// Stops being Inst when it is.
    ~CResFileManager() override;

    /// The device it was made for; non-owning.
    IDevice* getDevice() const { return m_device; }

    /// The single instance, or null; not owned here.
    static CResFileManager* Inst;

private:
    IDevice* m_device;
};

}  // namespace ferrix::collada
