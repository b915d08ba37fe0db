#pragma once

#include "ferrix/IClipboard.h"

#include <string>

namespace testing_support
{

/// A clipboard in memory standing in for the window system's.
class MemoryClipboard : public ferrix::IClipboard
{
public:
    void setText(const char* text) override
    {
        held = true;
        contents = text != nullptr ? text : "";
    }
    const char* getText() override { return held ? contents.c_str() : nullptr; }

    bool held = false;
    std::string contents;
};

}  // namespace testing_support
