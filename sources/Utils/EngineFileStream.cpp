#include "Utils/EngineFileStream.h"

#include "Utils/StreamBuffer.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace
{

// Engine positions are signed longs: every 32-bit stream position must fit one unchanged.
static_assert(sizeof(long) > sizeof(std::uint32_t));

/// The most bytes one engine read or write moves: its count comes back as a signed 32-bit value.
constexpr std::uint32_t MAX_ENGINE_TRANSFER = std::numeric_limits<std::int32_t>::max();

std::uint32_t Clamped(long value)
{
    if (value <= 0)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<unsigned long>(
        static_cast<unsigned long>(value), std::numeric_limits<std::uint32_t>::max()));
}

/// Moves n bytes in steps the engine's signed counts can report, through move(offset, count),
/// which returns the engine's count moved; stops at the first short step. The total moved.
template <class Move>
std::uint32_t MoveInSteps(std::uint32_t n, Move move)
{
    std::uint32_t total = 0;
    while (total < n)
    {
        const std::uint32_t step = std::min(n - total, MAX_ENGINE_TRANSFER);
        const ferrix::core::s32 moved = move(total, step);
        total += moved > 0 ? static_cast<std::uint32_t>(moved) : 0;
        if (moved <= 0 || static_cast<std::uint32_t>(moved) < step)
        {
            break;
        }
    }
    return total;
}

}  // namespace

EngineFileStream::EngineFileStream(boost::intrusive_ptr<ferrix::io::IReadFile> file,
                                   boost::intrusive_ptr<ferrix::io::IWriteFile> writer)
    : m_file(std::move(file)), m_writer(std::move(writer)), m_size(Clamped(m_file->getSize()))
{
}

EngineFileStream::~EngineFileStream() = default;

std::uint32_t EngineFileStream::readBounded(void* dst, std::uint32_t n) const
{
    const std::uint32_t position = tell();
    const std::uint32_t wanted = std::min(n, m_size - std::min(position, m_size));
    if (dst == nullptr || wanted == 0)
    {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(dst);
    const std::uint32_t total = MoveInSteps(wanted, [&](std::uint32_t offset, std::uint32_t step)
                                            { return m_file->read(out + offset, step); });
    if (total < wanted && !m_shortReadLogged)
    {
        m_shortReadLogged = true;
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "file \"%s\": %u of %u bytes read at position %u of %u",
                                  m_file->getFileName(), total, wanted, position, m_size);
    }
    return total;
}

std::uint32_t EngineFileStream::peek(void* dst, std::uint32_t n) const
{
    const long position = m_file->getPos();
    const std::uint32_t got = readBounded(dst, n);
    (void)m_file->seek(position);
    return got;
}

std::uint32_t EngineFileStream::read(void* dst, std::uint32_t n)
{
    return readBounded(dst, n);
}

std::uint32_t EngineFileStream::write(const void* src, std::uint32_t n)
{
    if (m_writer == nullptr || src == nullptr)
    {
        return 0;
    }
    // Between a read and a write on one stdio stream a positioning call is required, and again
    // between the write and the next read.
    (void)m_writer->seek(0, true);
    const auto* in = static_cast<const std::uint8_t*>(src);
    const std::uint32_t total = MoveInSteps(n, [&](std::uint32_t offset, std::uint32_t step)
                                            { return m_writer->write(in + offset, step); });
    (void)m_writer->seek(0, true);
    m_size = std::max(m_size, Clamped(m_writer->getPos()));
    return total;
}

void EngineFileStream::seek(std::uint32_t pos)
{
    (void)m_file->seek(static_cast<long>(std::min(pos, m_size)));
}

std::uint32_t EngineFileStream::tell() const
{
    return Clamped(m_file->getPos());
}

void EngineFileStream::skip(std::uint32_t n)
{
    seek(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{tell()} + n, std::uint64_t{m_size})));
}

std::unique_ptr<IStreamBase> ReadWholeFile(boost::intrusive_ptr<ferrix::io::IReadFile> file)
{
    if (file == nullptr)
    {
        return nullptr;
    }
    // Records read a few bytes at a time: parsing from memory keeps a large table file inside one
    // frame's budget, where a file read per field would not.
    EngineFileStream fileStream(std::move(file));
    return std::make_unique<StreamBuffer>(&fileStream);
}
