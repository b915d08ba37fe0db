#pragma once

#include "ferrix/core/processBuffer.h"
#include "ferrix/core/types.h"

namespace ferrix::video::detail
{

/// A work buffer from the process scratch heap, taken with the heap's excess mode switched on
/// (so a large request falls back to the general heap) and the previous mode restored at once.
/// Released when it leaves scope; get() is null when size is negative or cannot be had.
class SExcessProcessBuffer
{
public:
    explicit SExcessProcessBuffer(core::u64 size)
    {
        if (size > 0x7fffffffu)
        {
            return;
        }
        const bool excess = core::isProcessBufferHeapExcessEnabled();
        core::setProcessBufferHeapExcessEnabled(true);
        m_data = static_cast<core::u8*>(core::allocProcessBuffer(static_cast<core::s32>(size)));
        core::setProcessBufferHeapExcessEnabled(excess);
    }
    ~SExcessProcessBuffer() { core::releaseProcessBuffer(m_data); }
    SExcessProcessBuffer(const SExcessProcessBuffer&) = delete;
    SExcessProcessBuffer& operator=(const SExcessProcessBuffer&) = delete;

    core::u8* get() const { return m_data; }

private:
    core::u8* m_data = nullptr;
};

}  // namespace ferrix::video::detail
