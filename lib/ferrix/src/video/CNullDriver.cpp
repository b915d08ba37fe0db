#include "video/CNullDriver.h"

namespace ferrix::video
{

CNullDriver::CNullDriver(core::s32 widthPx, core::s32 heightPx) : m_screen(0, 0, widthPx, heightPx)
{
}

void CNullDriver::setOption(core::u32 options, bool enable)
{
    m_options = enable ? (m_options | options) : (m_options & ~options);
}

}  // namespace ferrix::video
