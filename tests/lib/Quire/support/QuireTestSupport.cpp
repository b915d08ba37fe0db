// The game-side services a player test program supplies: the allocation hooks over the system
// heap with a count of live blocks and bytes, files in memory and a log that keeps its messages.
#include "support/QuireTestSupport.h"

#include "quire/allocHooks.h"
#include "quire/log.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <malloc.h>

namespace quire_test
{

namespace
{

long s_liveBlocks = 0;
std::size_t s_liveBytes = 0;
std::size_t s_peakBytes = 0;
bool s_failAllocations = false;
std::vector<std::string> s_errors;
std::vector<std::string> s_messages;

struct MemoryRecord
{
    std::vector<std::uint8_t> bytes;
    int chunk = 0;
    int position = 0;
};

MemoryRecord* Record(const void* data)
{
    return static_cast<MemoryRecord*>(const_cast<void*>(data));
}

int MemoryRead(void* destination, int count, void* data)
{
    MemoryRecord* record = Record(data);
    const int available = static_cast<int>(record->bytes.size()) - record->position;
    int n = count < available ? count : available;
    if (record->chunk > 0 && n > record->chunk)
    {
        n = record->chunk;
    }
    if (n <= 0)
    {
        return 0;
    }
    std::memcpy(destination, record->bytes.data() + record->position, static_cast<size_t>(n));
    record->position += n;
    return n;
}

int MemoryWrite(const void*, int, void*)
{
    return 0;
}

int MemorySeek(int position, void* data)
{
    MemoryRecord* record = Record(data);
    if (position >= 0 && position <= static_cast<int>(record->bytes.size()))
    {
        record->position = position;
    }
    return 0;
}

int MemorySeekToEnd(void* data)
{
    Record(data)->position = static_cast<int>(Record(data)->bytes.size());
    return 0;
}

int MemoryTell(const void* data)
{
    return Record(data)->position;
}

bool MemoryEof(void* data)
{
    return Record(data)->position >= static_cast<int>(Record(data)->bytes.size());
}

int MemoryClose(void* data)
{
    delete Record(data);
    return 0;
}

void KeepMessage(bool error, const char* text)
{
    (error ? s_errors : s_messages).emplace_back(text);
}

}  // namespace

long LiveBlocks()
{
    return s_liveBlocks;
}

std::size_t PeakBytes()
{
    return s_peakBytes;
}

void ResetPeakBytes()
{
    s_peakBytes = s_liveBytes;
}

void FailAllocations()
{
    s_failAllocations = true;
}

std::unique_ptr<quire::qu_file> MakeMemoryFile(std::vector<std::uint8_t> bytes, int chunk)
{
    auto* record = new MemoryRecord{std::move(bytes), chunk};
    return std::make_unique<quire::qu_file>(record, MemoryRead, MemoryWrite, MemorySeek,
                                            MemorySeekToEnd, MemoryTell, MemoryEof, MemoryClose);
}

std::unique_ptr<quire::qu_file> MakeMemorySink(std::vector<std::uint8_t>* bytes)
{
    auto append = [](const void* source, int count, void* data)
    {
        const auto* from = static_cast<const std::uint8_t*>(source);
        static_cast<std::vector<std::uint8_t>*>(data)->insert(
            static_cast<std::vector<std::uint8_t>*>(data)->end(), from, from + count);
        return count;
    };
    auto tell = [](const void* data)
    { return static_cast<int>(static_cast<const std::vector<std::uint8_t>*>(data)->size()); };
    return std::make_unique<quire::qu_file>(
        bytes, [](void*, int, void*) { return 0; }, append, [](int, void*) { return 0; },
        [](void*) { return 0; }, tell, [](void*) { return true; }, [](void*) { return 0; });
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

LogCapture::LogCapture()
{
    s_errors.clear();
    s_messages.clear();
    quire::register_log_callback(KeepMessage);
}

LogCapture::~LogCapture()
{
    quire::register_log_callback(quire::standard_logger);
}

const std::vector<std::string>& LogCapture::Errors() const
{
    return s_errors;
}

const std::vector<std::string>& LogCapture::Messages() const
{
    return s_messages;
}

}  // namespace quire_test

void* SwfAlloc(std::size_t size, swf::MemHint)
{
    if (quire_test::s_failAllocations)
    {
        return nullptr;
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        std::abort();
    }
    ++quire_test::s_liveBlocks;
    quire_test::s_liveBytes += malloc_usable_size(block);
    if (quire_test::s_liveBytes > quire_test::s_peakBytes)
    {
        quire_test::s_peakBytes = quire_test::s_liveBytes;
    }
    return block;
}

void SwfFree(void* ptr)
{
    if (ptr != nullptr)
    {
        --quire_test::s_liveBlocks;
        quire_test::s_liveBytes -= malloc_usable_size(ptr);
        std::free(ptr);
    }
}
