#pragma once

#include "ferrix/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdarg>

namespace ferrix
{

class IEventReceiver;

namespace debugger
{
class CDebugger;
}

/// Log levels; ELL_NONE lets nothing through.
enum ELOG_LEVEL
{
    /// Per-frame detail, below what a logger at information level writes.
    ELL_DEBUG = 0,
    ELL_INFORMATION = 1,
    ELL_WARNING = 2,
    ELL_ERROR = 3,
    ELL_NONE = 4
};

/// The engine logger that ferrix::os::Printer forwards to. A line is written when its level is
/// at least the logger's level.
class ILogger : public IReferenceCounted
{
public:
    explicit ILogger(core::s32 initialReferenceCount = 1) : IReferenceCounted(initialReferenceCount)
    {
    }

    virtual ELOG_LEVEL getLogLevel() const = 0;
    virtual void setLogLevel(ELOG_LEVEL level) = 0;
    virtual void log(const char* text, ELOG_LEVEL level) = 0;
    virtual void log(const char* text, const char* hint, ELOG_LEVEL level) = 0;
    /// The receiver that also gets every line written as a log event; not owned, may be null.
    virtual void setReceiver(IEventReceiver* receiver) = 0;
    /// The debugger that also gets every line written; not owned, null detaches it.
    virtual void setDebugger(debugger::CDebugger* debugger) = 0;
    virtual void logv(ELOG_LEVEL level, const char* format, std::va_list args) = 0;
};

/// A logger writing to the error output, passing lines to its receiver, held by the returned
/// pointer.
[[nodiscard]] boost::intrusive_ptr<ILogger> createLogger(ELOG_LEVEL level = ELL_INFORMATION);

}  // namespace ferrix
