#pragma once

namespace ferrix::debugger
{

/// The debugger's memory monitor, as far as the device needs it.
class CMemoryMonitor
{
public:
    /// Stamps the monitor's base time when a monitor exists; none exists in this build, so it
    /// does nothing.
    static void initBaseTime() {}
};

}  // namespace ferrix::debugger
