#pragma once

#include "ferrix/core/types.h"

#include <string>
#include <string_view>

namespace ferrix::debugger
{

/// Walks the payload of one client message. Every read checks End first: a field that does
/// not fit fails and leaves Cursor where it was.
struct PacketReader
{
    const core::u8* Cursor;
    const core::u8* End;

    core::u32 remaining() const { return static_cast<core::u32>(End - Cursor); }
    [[nodiscard]] bool read(core::u32& value);
    /// Any non-zero u32 is true.
    [[nodiscard]] bool readBool32(bool& value);
    [[nodiscard]] bool read(core::f32& value);
    /// A text up to its zero byte, which is consumed; one without a zero byte runs to End and
    /// sets terminated to false.
    std::string_view readString(bool& terminated);
};

/// Logs that request type was refused and why (one error line); the request changes nothing.
void refuseRequest(core::u32 type, const char* why);

/// text as it may appear in a log line: printable ASCII as it stands, '\\' doubled, every other
/// byte as \xHH, so a client's text cannot forge or garble log lines.
std::string printable(std::string_view text);

}  // namespace ferrix::debugger
