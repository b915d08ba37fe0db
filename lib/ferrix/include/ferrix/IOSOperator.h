#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/engineString.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{

class IClipboard;

/// Operating-system queries of the device.
class IOSOperator : public IReferenceCounted
{
public:
    /// The operating-system version text.
    virtual const core::stringw& getOperationSystemVersion() const = 0;
    /// Puts UTF-8 text on the clipboard; does nothing without one.
    virtual void copyToClipboard(const char* text) const = 0;
    /// Clipboard text (UTF-8, valid until the next clipboard call), or null when there is none.
    virtual const char* getTextFromClipboard() const = 0;
    /// Stores the processor clock rate through mhz (when not null); false when unknown.
    virtual bool getProcessorSpeedMHz(core::u32* mhz) const = 0;
    /// Stores total and available memory in KiB; false when unknown.
    virtual bool getSystemMemory(core::u32* totalKiB, core::u32* availableKiB) const = 0;
};

/// The OS operator for a system version text (null gives an empty version), held by the
/// returned pointer. Its clipboard is clipboard (not owned; it must outlive the operator), or
/// none when null: copying then does nothing and no text is ever found.
[[nodiscard]] boost::intrusive_ptr<IOSOperator> createOSOperator(const char* version,
                                                                 IClipboard* clipboard = nullptr);

}  // namespace ferrix
