#include "CPacketWriteFile.h"

namespace ferrix::debugger
{

core::s32 CPacketWriteFile::write(const void* buffer, core::u32 count)
{
    if (buffer == nullptr || count > 0x7FFFFFFFu)
    {
        return 0;
    }
    m_writer.write(buffer, count);
    return static_cast<core::s32>(count);
}

}  // namespace ferrix::debugger
