#pragma once

#include "ferrix/IClipboard.h"

#include <string>

namespace platform
{

/// The window system's clipboard through SDL; usable once SDL's video is up.
class SdlClipboard : public ferrix::IClipboard
{
public:
    void setText(const char* text) override;
    /// A copy of SDL's text (SDL hands out memory of its own), null when the clipboard holds
    /// no text.
    const char* getText() override;

private:
    std::string m_text;
};

}  // namespace platform
