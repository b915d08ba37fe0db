#include "WholeData.h"

#include "zell/DecoderInterface.h"
#include "zell/StreamInterface.h"

#include <cstring>

namespace zell
{
namespace
{

template <typename Step>
int FillWhole(unsigned char* buffer, int bytes, Step step)
{
    int filled = 0;
    while (filled < bytes)
    {
        const int got = step(buffer + filled, bytes - filled);
        if (got <= 0)
        {
            break;
        }
        filled += got;
    }
    if (filled < bytes)
    {
        std::memset(buffer + filled, 0, static_cast<std::size_t>(bytes - filled));
    }
    return filled;
}

}  // namespace

ScopedCursors::ScopedCursors(StreamInterface* stream, DecoderInterface* decoder)
    : m_stream(stream), m_decoder(decoder)
{
    if (m_stream == nullptr)
    {
        return;
    }
    m_streamCursor = m_stream->CreateNewCursor();
    if (m_streamCursor != nullptr && m_decoder != nullptr)
    {
        m_decoderCursor = m_decoder->CreateNewCursor(m_streamCursor);
    }
}

ScopedCursors::~ScopedCursors()
{
    if (m_decoder != nullptr)
    {
        m_decoder->DestroyCursor(m_decoderCursor);
    }
    if (m_stream != nullptr)
    {
        m_stream->DestroyCursor(m_streamCursor);
    }
}

bool ScopedCursors::IsOpen() const
{
    return m_streamCursor != nullptr && (m_decoder == nullptr || m_decoderCursor != nullptr);
}

int ReadWhole(StreamCursorInterface& cursor, unsigned char* buffer, int bytes)
{
    return FillWhole(buffer, bytes,
                     [&cursor](unsigned char* at, int count) { return cursor.Read(at, count); });
}

int DecodeWhole(DecoderCursorInterface& cursor, unsigned char* buffer, int bytes)
{
    return FillWhole(buffer, bytes,
                     [&cursor](unsigned char* at, int count) { return cursor.Decode(at, count); });
}

}  // namespace zell
