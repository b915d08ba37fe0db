#pragma once

#include "ferrix/ILogger.h"
#include "ferrix/os/Printer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support
{

/// A logger that keeps every line, installed in the printer for the lifetime of the object.
class CapturingLogger : public ferrix::ILogger
{
public:
    CapturingLogger() : ILogger(1) { ferrix::os::Printer::Logger = this; }
    ~CapturingLogger() override { ferrix::os::Printer::Logger = nullptr; }

    ferrix::ELOG_LEVEL getLogLevel() const override { return m_level; }
    void setLogLevel(ferrix::ELOG_LEVEL level) override { m_level = level; }
    void log(const char* text, ferrix::ELOG_LEVEL level) override
    {
        lines.push_back({text, level});
    }
    void log(const char* text, const char* hint, ferrix::ELOG_LEVEL level) override
    {
        lines.push_back({std::string(text) + ": " + hint, level});
    }
    void setReceiver(ferrix::IEventReceiver*) override {}
    void setDebugger(ferrix::debugger::CDebugger*) override {}
    void logv(ferrix::ELOG_LEVEL level, const char* format, std::va_list args) override
    {
        char line[512];
        std::vsnprintf(line, sizeof(line), format, args);
        lines.push_back({line, level});
    }

    /// Every line kept so far, each ended by a line break.
    std::string text() const
    {
        std::string joined;
        for (const Line& line : lines)
        {
            joined += line.text + "\n";
        }
        return joined;
    }

    struct Line
    {
        std::string text;
        ferrix::ELOG_LEVEL level;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;

private:
    ferrix::ELOG_LEVEL m_level = ferrix::ELL_INFORMATION;
};

}  // namespace testing_support
