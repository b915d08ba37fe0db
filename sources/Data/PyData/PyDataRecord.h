#pragma once

#include "Utils/IStreamBase.h"
#include "Utils/StreamReader.h"
#include "Utils/memory/CustomAlloc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

/// The memory hint of every string buffer, value array and record array of the design data.
constexpr MemoryHintState RECORD_MEMORY_HINT = static_cast<MemoryHintState>(1);

namespace Structs
{

/// Common base of the stored design-data records. A record starts zeroed with every owned pointer
/// null, reads itself from a little-endian stream, owns its strings and arrays and releases them
/// in finalize or its destructor. Main thread only.
class Record
{
public:
    Record() = default;
    virtual ~Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    /// Releases the strings and arrays (pointers null, lengths and counts 0); scalars stay.
    virtual void finalize() {}
    /// Reads every field in stream order, replacing what the record held. False when the stream
    /// ended early or a count or length does not fit the bytes left; the fields not reached keep
    /// their earlier values and every pointer stays valid.
    [[nodiscard]] virtual bool read(IStreamBase* stream) = 0;
};

/// The member id of a field of T: the first slot of T::m_dataNames (a constant table of views
/// of NUL-terminated literals) equal to name (exact, case-sensitive), or -1. A null name gives -1.
template <class T>
std::int32_t GetMemberIDByString(const char* name)
{
    if (name == nullptr)
    {
        return -1;
    }
    const std::size_t count = std::size(T::m_dataNames);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (T::m_dataNames[i] == name)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace Structs

/// The field readers and the ownership helpers that the generated records are made of.
namespace RecordIO
{

/// Bytes before the first element of a counted block; keeps the elements aligned.
constexpr std::size_t COUNTED_BLOCK_HEADER_BYTES = alignof(std::max_align_t);

/// A block of count elements of elementBytes each, after a header holding count; hint 1. The
/// elements are not initialised. Released by FreeCountedBlock.
void* NewCountedBlock(std::uint32_t count, std::size_t elementBytes);
/// The element count a block of NewCountedBlock was made with; 0 for null.
std::uint32_t CountedBlockCount(const void* elements);
/// Releases a block of NewCountedBlock given its first element; accepts null.
void FreeCountedBlock(void* elements);

/// Reads one scalar (1, 2 or 4 bytes, little-endian); false, with the value 0, on a short read.
template <class T>
[[nodiscard]] bool ReadValue(IStreamBase* stream, T& value)
{
    return StreamReader::read(stream, value);
}

/// Releases a string buffer; sets it to null and its length to 0.
void FreeString(std::uint32_t& length, char*& buffer);
/// Reads a string (u32 length, bytes) into a new NUL-terminated buffer after releasing the old
/// one. False when the length cannot be read or passes the bytes left: the string is then empty
/// and null.
[[nodiscard]] bool ReadString(IStreamBase* stream, std::uint32_t& length, char*& buffer);

/// Releases a value array; sets it to null and its count to 0.
template <class T>
void FreeValues(std::uint32_t& count, T*& values)
{
    CustomFree(values);
    values = nullptr;
    count = 0;
}

/// Reads a value array (u32 count, values) after releasing the old one. False when the count
/// cannot be read or the values cannot fit in the bytes left (array then empty and null), or a
/// value comes short.
template <class T>
[[nodiscard]] bool ReadValues(IStreamBase* stream, std::uint32_t& count, T*& values)
{
    FreeValues(count, values);
    std::uint32_t stored = 0;
    if (!StreamReader::readCount(stream, stored, sizeof(T)))
    {
        return false;
    }
    values = static_cast<T*>(operator new[](std::size_t{stored} * sizeof(T), RECORD_MEMORY_HINT));
    std::memset(static_cast<void*>(values), 0, std::size_t{stored} * sizeof(T));
    count = stored;
    for (std::uint32_t i = 0; i < stored; ++i)
    {
        if (!ReadValue(stream, values[i]))
        {
            return false;
        }
    }
    return true;
}

/// count records of T, constructed (zeroed) in index order in one counted block; never null.
template <class T>
T* NewRecords(std::uint32_t count)
{
    T* records = static_cast<T*>(NewCountedBlock(count, sizeof(T)));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        new (records + i) T();
    }
    return records;
}

/// Destroys the records of a block of NewRecords from the last to the first, by the count the
/// block was made with, then releases the block; accepts null.
template <class T>
void DeleteRecords(T* records)
{
    if (records == nullptr)
    {
        return;
    }
    for (std::uint32_t i = CountedBlockCount(records); i > 0; --i)
    {
        records[i - 1].~T();
    }
    FreeCountedBlock(records);
}

/// Destroys a record array; sets it to null and its count to 0.
template <class T>
void FreeRecords(std::uint32_t& count, T*& records)
{
    DeleteRecords(records);
    records = nullptr;
    count = 0;
}

/// Reads a record array (u32 count, records) after destroying the old one. False when the count
/// cannot be read or that many records cannot fit in the bytes left (array then empty and null),
/// or a record comes short (the records after it stay zeroed).
template <class T>
[[nodiscard]] bool ReadRecords(IStreamBase* stream, std::uint32_t& count, T*& records)
{
    FreeRecords(count, records);
    std::uint32_t stored = 0;
    if (!StreamReader::readCount(stream, stored, T::kMinStreamBytes))
    {
        return false;
    }
    records = NewRecords<T>(stored);
    count = stored;
    for (std::uint32_t i = 0; i < stored; ++i)
    {
        if (!records[i].read(stream))
        {
            return false;
        }
    }
    return true;
}

}  // namespace RecordIO
