#pragma once

#include "zell/DecoderInterface.h"
#include "zell/ZellMemory.h"

#include <algorithm>
#include <cstring>

namespace zell_test
{

/// A decoder whose cursors claim more samples than they produce: every Decode call gives at most
/// 6 bytes of one value, 60 bytes in all, out of the 200 its mono 16-bit track promises. The
/// byte is the factory parameter's (an int), 0x5A without one.
class ShortDecoder : public zell::DecoderInterface
{
public:
    explicit ShortDecoder(int fill) : m_fill(fill) {}

    class Cursor : public zell::DecoderCursorInterface
    {
    public:
        Cursor(DecoderInterface* decoder, zell::StreamCursorInterface* stream, int fill)
            : DecoderCursorInterface(decoder, stream), m_fill(fill)
        {
            m_trackParams = {1, 32000, 16, 100};
        }
        int Decode(void* buffer, int bytes) override
        {
            const int count = std::min({bytes, 6, 60 - m_given});
            std::memset(buffer, m_fill, static_cast<std::size_t>(count));
            m_given += count;
            return count;
        }
        bool HasData() override { return m_given < 60; }
        int Seek(unsigned int frame) override
        {
            m_given = static_cast<int>(frame) * 2;
            return 0;
        }

    private:
        int m_fill;
        int m_given = 0;
    };

    zell::DecoderCursorInterface* CreateNewCursor(zell::StreamCursorInterface* stream) override
    {
        return zell::ZellNew<Cursor>(this, stream, m_fill);
    }
    int GetType() override { return 9; }
    void* GetParam() override { return &m_fill; }

private:
    int m_fill;
};

inline zell::DecoderInterface* ShortDecoderFactory(void* param)
{
    return zell::ZellNew<ShortDecoder>(param != nullptr ? *static_cast<int*>(param) : 0x5A);
}

}  // namespace zell_test
