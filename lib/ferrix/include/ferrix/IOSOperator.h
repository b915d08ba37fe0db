#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{

/// Operating-system queries of the device.
class IOSOperator : public IReferenceCounted
{
public:
    /// The operating-system version text.
    virtual const core::stringw& getOperationSystemVersion() const = 0;
    virtual void copyToClipboard(const char* text) const = 0;
    /// Clipboard text, or null when there is none.
    virtual const char* getTextFromClipboard() const = 0;
    /// Stores the processor clock rate through mhz (when not null); false when unknown.
    virtual bool getProcessorSpeedMHz(core::u32* mhz) const = 0;
    /// Stores total and available memory in KiB; false when unknown.
    virtual bool getSystemMemory(core::u32* totalKiB, core::u32* availableKiB) const = 0;
};

/// The OS operator for a system version text (null gives an empty version), held by the
/// returned pointer.
[[nodiscard]] boost::intrusive_ptr<IOSOperator> createOSOperator(const char* version);

}  // namespace ferrix
