#include "PacketReader.h"

#include "ferrix/os/Printer.h"

#include "base/LittleEndian.h"

#include <cstring>

namespace ferrix::debugger
{

bool PacketReader::read(core::u32& value)
{
    if (remaining() < 4)
    {
        return false;
    }
    value = ReadU32Le(Cursor);
    Cursor += 4;
    return true;
}

bool PacketReader::readBool32(bool& value)
{
    core::u32 word = 0;
    if (!read(word))
    {
        return false;
    }
    value = word != 0;
    return true;
}

bool PacketReader::read(core::f32& value)
{
    core::u32 bits = 0;
    if (!read(bits))
    {
        return false;
    }
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

std::string_view PacketReader::readString(bool& terminated)
{
    const auto* zero = static_cast<const core::u8*>(std::memchr(Cursor, 0, remaining()));
    terminated = zero != nullptr;
    const core::u8* stop = terminated ? zero : End;
    const std::string_view text(reinterpret_cast<const char*>(Cursor),
                                static_cast<std::size_t>(stop - Cursor));
    Cursor = terminated ? zero + 1 : End;
    return text;
}

void refuseRequest(core::u32 type, const char* why)
{
    os::Printer::logf(ELL_ERROR, "debugger: request %u refused: %s", type, why);
}

std::string printable(std::string_view text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\')
        {
            out += "\\\\";
        }
        else if (byte >= 0x20 && byte < 0x7F)
        {
            out += c;
        }
        else
        {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        }
    }
    return out;
}

}  // namespace ferrix::debugger
