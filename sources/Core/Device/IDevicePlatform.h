#pragma once

#include <cstddef>

/// What the system tells Device about the machine. The Linux build has a stand-in; tests and
/// ports install their own through Device::SetPlatform. Main thread.
class IDevicePlatform
{
public:
    virtual ~IDevicePlatform() = default;

    /// The device's model name ("iPhone Simulator", "iPod touch", ...); never null.
    virtual const char* GetModelName() const = 0;
    /// The kernel's machine name ("iPhone3,1", ...); never null.
    virtual const char* GetMachineName() const = 0;
    /// The system version as dotted numbers ("4.2.1"); never null.
    virtual const char* GetSystemVersion() const = 0;
    /// The main screen's current mode in pixels; false when the screen cannot report one.
    virtual bool GetScreenModePx(int& widthPx, int& heightPx) const = 0;
    /// The running video driver's type bits (ferrix::video::E_DRIVER_TYPE), 0 without a driver.
    virtual int GetVideoDriverType() const = 0;
    /// True when the Game Center framework is present.
    virtual bool HasGameCenter() const = 0;
    /// True when Bluetooth play can be offered at all on this platform.
    virtual bool HasBluetooth() const = 0;
    /// Copies the user's first preferred language code ("en", "zh-Hans") into buffer with its
    /// terminator, cut to fit bufferSize; nothing when bufferSize is 0.
    virtual void GetPreferredLanguage(char* buffer, std::size_t bufferSize) const = 0;
};
