#pragma once

#include "ferrix/debugger/CPacketWriter.h"
#include "ferrix/io/IWriteFile.h"

namespace ferrix::debugger
{

/// A write file that appends everything written to the message being assembled, so engine
/// writers (XML documents) can fill a debugger message directly. Seeking is refused.
class CPacketWriteFile : public io::IWriteFile
{
public:
    /// Appends to writer (not held; it outlives the file).
    explicit CPacketWriteFile(CPacketWriter& writer) : m_writer(writer) {}

    core::s32 write(const void* buffer, core::u32 count) override;
    void flush() override {}
    bool seek(long, bool) override { return false; }
    long getPos() const override { return static_cast<long>(m_writer.Length); }
    const char* getFileName() const override { return "<debugger message>"; }
    const char* getFullPath() const override { return "<debugger message>"; }

private:
    CPacketWriter& m_writer;
};

}  // namespace ferrix::debugger
