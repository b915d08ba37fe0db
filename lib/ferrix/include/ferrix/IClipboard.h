#pragma once

namespace ferrix
{

/// The window system's clipboard, offered by the platform beneath the engine where a display
/// exists. Texts are UTF-8. Main thread only.
class IClipboard
{
public:
    virtual ~IClipboard() = default;

    /// Puts text (null: empty) on the clipboard.
    virtual void setText(const char* text) = 0;
    /// The clipboard's text, valid until the next call; null when it holds none.
    virtual const char* getText() = 0;
};

}  // namespace ferrix
