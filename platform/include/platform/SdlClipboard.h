#pragma once

#include <string>

namespace platform
{

/// The window system's clipboard through SDL, texts in UTF-8; usable once SDL's video is up.
/// Main thread only.
class SdlClipboard
{
public:
    /// Puts text (null: empty) on the clipboard; a failure is logged.
    void setText(const char* text);
    /// A copy of SDL's text (SDL hands out memory of its own), valid until the next call; null
    /// when the clipboard holds no text.
    const char* getText();

private:
    std::string m_text;
};

}  // namespace platform
