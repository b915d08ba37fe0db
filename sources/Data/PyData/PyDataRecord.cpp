#include "Data/PyData/PyDataRecord.h"

namespace RecordIO
{

namespace
{

std::byte* BlockStart(const void* elements)
{
    return static_cast<std::byte*>(const_cast<void*>(elements)) - COUNTED_BLOCK_HEADER_BYTES;
}

}  // namespace

void* NewCountedBlock(std::uint32_t count, std::size_t elementBytes)
{
    void* block = operator new[](COUNTED_BLOCK_HEADER_BYTES + count * elementBytes,
                                 RECORD_MEMORY_HINT);
    std::memcpy(block, &count, sizeof(count));
    return static_cast<std::byte*>(block) + COUNTED_BLOCK_HEADER_BYTES;
}

std::uint32_t CountedBlockCount(const void* elements)
{
    if (elements == nullptr)
    {
        return 0;
    }
    std::uint32_t count = 0;
    std::memcpy(&count, BlockStart(elements), sizeof(count));
    return count;
}

void FreeCountedBlock(void* elements)
{
    if (elements != nullptr)
    {
        CustomFree(BlockStart(elements));
    }
}

void FreeString(std::uint32_t& length, char*& buffer)
{
    CustomFree(buffer);
    buffer = nullptr;
    length = 0;
}

bool ReadString(IStreamBase* stream, std::uint32_t& length, char*& buffer)
{
    FreeString(length, buffer);
    std::uint32_t stored = 0;
    if (!StreamReader::readCount(stream, stored, 1))
    {
        return false;
    }
    buffer = static_cast<char*>(operator new[](std::size_t{stored} + 1, RECORD_MEMORY_HINT));
    const bool complete = StreamReader::readStringEx(stream, buffer, stored);
    if (!complete)
    {
        // Only a failing file can deliver less than the bytes it reported left.
        std::memset(buffer, 0, stored);
    }
    buffer[stored] = '\0';
    length = stored;
    return complete;
}

}  // namespace RecordIO
