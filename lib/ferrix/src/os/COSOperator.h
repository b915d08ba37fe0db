#pragma once

#include "ferrix/IOSOperator.h"

namespace ferrix
{

/// The OS operator of this platform. The clipboard is not supported.
class COSOperator : public IOSOperator
{
public:
    explicit COSOperator(const char* version);

    const core::stringw& getOperationSystemVersion() const override { return m_version; }
    void copyToClipboard(const char*) const override {}
    const char* getTextFromClipboard() const override { return nullptr; }
    bool getProcessorSpeedMHz(core::u32* mhz) const override;
    bool getSystemMemory(core::u32*, core::u32*) const override { return false; }

private:
    core::stringw m_version;
};

}  // namespace ferrix
