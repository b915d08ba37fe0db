#pragma once

#include "ferrix/IClipboard.h"
#include "ferrix/IOSOperator.h"

namespace ferrix
{

/// The OS operator of this platform. The clipboard is the platform's where it offers one;
/// without it copying does nothing and no text is found.
class COSOperator : public IOSOperator
{
public:
    /// clipboard is not owned and may be null.
    COSOperator(const char* version, IClipboard* clipboard);

    const core::stringw& getOperationSystemVersion() const override { return m_version; }
    void copyToClipboard(const char* text) const override
    {
        if (m_clipboard != nullptr)
            m_clipboard->setText(text);
    }
    const char* getTextFromClipboard() const override
    {
        return m_clipboard != nullptr ? m_clipboard->getText() : nullptr;
    }
    bool getProcessorSpeedMHz(core::u32* mhz) const override;
    bool getSystemMemory(core::u32*, core::u32*) const override { return false; }

private:
    core::stringw m_version;
    IClipboard* m_clipboard;
};

}  // namespace ferrix
