#pragma once

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"

namespace testing_support
{

/// A device without a window for tests: every window operation does nothing and the device
/// always runs. Subclasses give it the driver they test with.
class WindowlessDevice : public ferrix::IDevice
{
public:
    /// With params (their window and driver fields are not used), which may name the address
    /// the debugger listens on.
    explicit WindowlessDevice(const ferrix::SCreationParameters& params = {}) : IDevice(params) {}

    void yield() override {}
    void sleep(ferrix::core::u32, bool) override {}
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    void closeDevice() override {}
    void setResizeAble(bool) override {}
    bool runImpl() override { return true; }
};

}  // namespace testing_support
