#include "ferrix/debugger/CPacketWriter.h"

#include "CNetSocket.h"
#include "ferrix/os/Printer.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace ferrix::debugger
{
void CPacketWriter::write(const void* bytes, core::u32 count)
{
    if (count == 0)
    {
        return;
    }
    // A message longer than its 32-bit length field can say is cut (and refused by the
    // client) rather than written past the buffer.
    if (count > std::numeric_limits<core::u32>::max() - Length)
    {
        os::Printer::logf(ELL_ERROR, "debugger: message type %u outgrows 4 GiB; %u bytes dropped",
                          Type, count);
        return;
    }
    if (Length + count > Buffer.size())
    {
        Buffer.resize(Length + count);
    }
    std::memcpy(Buffer.data() + Length, bytes, count);
    Length += count;
}

void CPacketWriter::write(const char* text)
{
    const char* value = text != nullptr ? text : "";
    write(value, static_cast<core::u32>(std::strlen(value)) + 1);
}

void CPacketWriter::write(const core::matrix4& matrix)
{
    for (core::u32 i = 0; i < 16; ++i)
    {
        write(matrix[i]);
    }
}

void CPacketWriter::write(core::f32 value)
{
    core::u32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    writeLittleEndian(bits, 4);
}

void CPacketWriter::writeLittleEndian(core::u64 value, core::u32 byteCount)
{
    core::u8 bytes[8];
    for (core::u32 i = 0; i < byteCount; ++i)
    {
        bytes[i] = static_cast<core::u8>(value >> (8 * i));
    }
    write(bytes, byteCount);
}

bool CPacketWriter::flush(CNetSocket* socket)
{
    if (socket == nullptr || !socket->isOpen())
    {
        return false;
    }
    core::u8 header[8];
    for (core::u32 i = 0; i < 4; ++i)
    {
        header[i] = static_cast<core::u8>(Length >> (8 * i));
        header[4 + i] = static_cast<core::u8>(Type >> (8 * i));
    }
    if (!socket->write(header, sizeof(header)) ||
        (Length != 0 && !socket->write(Buffer.data(), Length)))
    {
        os::Printer::logf(ELL_ERROR, "debugger: message type %u of %u bytes not sent; %s", Type,
                          static_cast<core::u32>(sizeof(header)) + Length,
                          socket->getError() == ENOBUFS ? "the client is not reading and is dropped"
                                                        : "the connection is lost");
        return false;
    }
    return true;
}

}  // namespace ferrix::debugger
