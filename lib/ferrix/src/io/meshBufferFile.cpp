#include "ferrix/io/meshBufferFile.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Design note: writer and reader walk the vertex data the same way (per vertex, per header:
// fill up to the component size, then the components), so every layout round-trips; records
// whose first stream has the largest component size are plain vertex arrays and are read in
// one piece when not swapped. The reader checks every count, type and size against the bytes
// left in the file before it creates a buffer.

namespace ferrix::io
{

static_assert(std::endian::native == std::endian::little,
              "vertex and index data are copied as stored on a little-endian host");

namespace
{

constexpr core::u32 HEADER_BYTES = 12;
constexpr core::u32 PRIMITIVE_HEADER_BYTES = 24;
constexpr core::u32 MAX_COMPONENTS = 16;

// ---- Byte order ----

template <class T>
T swapped(T value)
{
    core::u8 bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

/// Reverses count components of size bytes in place (1-byte components stay).
void swapComponents(core::u8* data, core::u32 size, core::u32 count)
{
    if (size < 2)
    {
        return;
    }
    for (core::u32 c = 0; c < count; ++c)
    {
        std::reverse(data + c * size, data + (c + 1) * size);
    }
}

template <class T>
bool writeNumber(IWriteFile* file, T value, bool swap)
{
    if (swap)
    {
        value = swapped(value);
    }
    return file->write(&value, sizeof(T)) == static_cast<core::s32>(sizeof(T));
}

template <class T>
bool readNumber(IReadFile* file, T& value, bool swap)
{
    if (file->read(&value, sizeof(T)) != static_cast<core::s32>(sizeof(T)))
    {
        return false;
    }
    if (swap)
    {
        value = swapped(value);
    }
    return true;
}

bool readBytes(IReadFile* file, void* data, core::u32 count)
{
    return count == 0 || file->read(data, count) == static_cast<core::s32>(count);
}

core::u64 bytesLeft(const IReadFile* file)
{
    const long left = file->getSize() - file->getPos();
    return left > 0 ? static_cast<core::u64>(left) : 0u;
}

void refuse(const IReadFile* file, const char* what)
{
    os::Printer::logf(ELL_ERROR, "mesh buffer record %s: %s", file->getFileName(), what);
}

// ---- Vertex layout ----

core::u32 roundUp(core::u32 value, core::u32 multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}

/// Walks the record's vertex data: calls visit(vertex, header, fill bytes) for each header of
/// each vertex, then returns the bytes of the whole data including the final fill.
template <class Visit>
core::u64 walkVertexData(const SVertexStreamHeader* headers, core::u32 count, core::u32 vertexCount,
                         Visit&& visit)
{
    core::u64 position = 0;
    for (core::u32 v = 0; v < vertexCount; ++v)
    {
        for (core::u32 h = 0; h < count; ++h)
        {
            const core::u32 size = video::getValueTypeSize(headers[h].ValueType);
            const core::u64 fill = (size - position % size) % size;
            if (!visit(v, h, static_cast<core::u32>(fill)))
            {
                return 0;
            }
            position += fill + static_cast<core::u64>(size) * headers[h].ComponentCount;
        }
    }
    const core::u32 stride = count != 0 ? headers[0].Stride : 0u;
    if (stride != 0)
    {
        position += (stride - position % stride) % stride;
    }
    return position;
}

/// Headers and stride of the streams with a buffer; returns the header count.
core::u32 buildHeaders(const video::CVertexStreams& streams, SVertexStreamHeader* headers)
{
    core::u32 count = 0;
    core::u32 running = 0;
    core::u32 firstSize = 0;
    for (const video::SVertexStream& s : streams)
    {
        if (!s.Buffer)
        {
            continue;
        }
        const core::u32 size = video::getValueTypeSize(s.ValueType);
        if (count == 0)
        {
            firstSize = size;
        }
        running = roundUp(running, size);
        headers[count].Offset = running;
        headers[count].Attribute = s.Attribute;
        headers[count].ValueType = s.ValueType;
        headers[count].ComponentCount = s.ComponentCount;
        running += size * s.ComponentCount;
        ++count;
    }
    const core::u32 stride = roundUp(running, firstSize);
    for (core::u32 h = 0; h < count; ++h)
    {
        headers[h].Stride = static_cast<core::u16>(stride);
    }
    return count;
}

bool writeVector(IWriteFile* file, const core::vector3df& v, bool swap)
{
    return writeNumber(file, v.x, swap) && writeNumber(file, v.y, swap) &&
           writeNumber(file, v.z, swap);
}

bool readVector(IReadFile* file, core::vector3df& v, bool swap)
{
    return readNumber(file, v.x, swap) && readNumber(file, v.y, swap) &&
           readNumber(file, v.z, swap);
}

}  // namespace

core::u32 getVertexStreamsStride(const video::CVertexStreams& streams)
{
    SVertexStreamHeader headers[video::EVA_COUNT];
    return buildHeaders(streams, headers) != 0 ? headers[0].Stride : 0u;
}

// ---- Writing ----

long save(const video::CVertexStreams& streams, IWriteFile* file, bool swap)
{
    SVertexStreamHeader headers[video::EVA_COUNT];
    const core::u32 count = buildHeaders(streams, headers);
    bool ok = writeNumber(file, count, swap);
    for (core::u32 h = 0; ok && h < count; ++h)
    {
        ok = writeNumber(file, headers[h].Offset, swap) &&
             writeNumber(file, headers[h].Attribute, swap) &&
             writeNumber(file, headers[h].ValueType, swap) &&
             writeNumber(file, headers[h].ComponentCount, swap) &&
             writeNumber(file, headers[h].Stride, swap);
    }
    for (core::u32 entry = 0; ok && entry <= streams.getTexCoordCount(); ++entry)
    {
        ok = writeVector(file, streams.getDequantizationScale(entry), swap) &&
             writeVector(file, streams.getDequantizationOffset(entry), swap);
    }
    const core::u32 vertexCount = streams.getVertexCount();
    ok = ok && writeNumber(file, vertexCount, swap);

    // Cursors into every stream's data, mapped for the walk.
    const core::u8* cursors[video::EVA_COUNT] = {};
    const video::SVertexStream* sources[video::EVA_COUNT] = {};
    core::u32 mapped = 0;
    for (const video::SVertexStream& s : streams)
    {
        if (!s.Buffer)
        {
            continue;
        }
        sources[mapped] = &s;
        const auto* bytes = static_cast<const core::u8*>(s.Buffer->map(video::EBRMA_READ_LOCAL));
        cursors[mapped] = bytes != nullptr ? bytes + s.Offset : nullptr;
        ok = ok && bytes != nullptr;
        ++mapped;
    }
    static constexpr core::u8 ZEROS[8] = {};
    core::u8 value[MAX_COMPONENTS * 4];
    const core::u64 total =
        !ok ? 0u
            : walkVertexData(
                  headers, count, vertexCount,
                  [&](core::u32 v, core::u32 h, core::u32 fill)
                  {
                      const core::u32 size = video::getValueTypeSize(headers[h].ValueType);
                      const core::u32 bytes = size * headers[h].ComponentCount;
                      std::memcpy(value,
                                  cursors[h] + static_cast<std::size_t>(v) * sources[h]->Stride,
                                  bytes);
                      if (swap)
                      {
                          swapComponents(value, size, headers[h].ComponentCount);
                      }
                      return (fill == 0 ||
                              file->write(ZEROS, fill) == static_cast<core::s32>(fill)) &&
                             file->write(value, bytes) == static_cast<core::s32>(bytes);
                  });
    if (ok && vertexCount != 0)
    {
        ok = total != 0;
        // The fill after the last vertex.
        core::u64 written = 0;
        (void)walkVertexData(headers, count, vertexCount,
                             [&](core::u32, core::u32 h, core::u32 fill)
                             {
                                 written +=
                                     fill + video::getValueTypeSize(headers[h].ValueType) *
                                                static_cast<core::u64>(headers[h].ComponentCount);
                                 return true;
                             });
        const core::u32 tail = static_cast<core::u32>(total - written);
        ok = ok && (tail == 0 || file->write(ZEROS, tail) == static_cast<core::s32>(tail));
    }
    for (core::u32 h = 0; h < mapped; ++h)
    {
        if (cursors[h] != nullptr)
        {
            sources[h]->Buffer->unmap();
        }
    }
    if (!ok)
    {
        return -1;
    }
    return 4 + HEADER_BYTES * count + 24 + 24 * streams.getTexCoordCount() + 4;
}

long save(const video::CPrimitiveStream& primitives, IWriteFile* file, bool swap)
{
    const core::u32 numbers[6] = {primitives.PrimitiveType, primitives.IndexType,
                                  primitives.Count,         primitives.getPrimitiveCount(),
                                  primitives.VertexStart,   primitives.VertexEnd};
    bool ok = true;
    for (const core::u32 n : numbers)
    {
        ok = ok && writeNumber(file, n, swap);
    }
    const core::u32 size = video::getIndexTypeSize(primitives.IndexType);
    if (ok && primitives.IndexBuffer && size != 0 && primitives.Count != 0)
    {
        video::CPrimitiveStream::SMapBuffer<const core::u8> map(primitives,
                                                                video::EBRMA_READ_LOCAL);
        const core::u8* in = map.get();
        const core::u32 bytes = primitives.Count * size;
        ok = in != nullptr;
        if (ok && (!swap || size == 1))
        {
            ok = file->write(in, bytes) == static_cast<core::s32>(bytes);
        }
        for (core::u32 i = 0; ok && swap && size > 1 && i < primitives.Count; ++i)
        {
            core::u8 index[4];
            std::memcpy(index, in + i * size, size);
            std::reverse(index, index + size);
            ok = file->write(index, size) == static_cast<core::s32>(size);
        }
    }
    return ok ? static_cast<long>(PRIMITIVE_HEADER_BYTES) : -1;
}

bool save(const scene::CMeshBuffer& buffer, IWriteFile* file, bool swap,
          unsigned long* vertexHeaderSize, unsigned long* primitiveHeaderSize)
{
    if (file->write(&buffer.Dynamic, 1) != 1)
    {
        return false;
    }
    const long vertexHeader = save(*buffer.Streams, file, swap);
    const long primitiveHeader = vertexHeader < 0 ? -1 : save(buffer.Primitives, file, swap);
    if (vertexHeader < 0 || primitiveHeader < 0)
    {
        return false;
    }
    if (vertexHeaderSize != nullptr)
    {
        *vertexHeaderSize = 1 + static_cast<unsigned long>(vertexHeader);
    }
    if (primitiveHeaderSize != nullptr)
    {
        *primitiveHeaderSize = static_cast<unsigned long>(primitiveHeader);
    }
    return true;
}

// ---- Reading ----

namespace
{

/// Reads the stream count and headers into headers; false (logged) when truncated or when a
/// header is impossible. mask gets the attributes the headers name.
bool readStreamHeaders(IReadFile* file, bool swap, SVertexStreamHeader* headers, core::u32& count,
                       core::u32& mask)
{
    if (!readNumber(file, count, swap))
    {
        refuse(file, "truncated stream count");
        return false;
    }
    if (count == 0 || count > video::EVA_COUNT ||
        static_cast<core::u64>(count) * HEADER_BYTES > bytesLeft(file))
    {
        refuse(file, "impossible stream count");
        return false;
    }
    mask = 0;
    for (core::u32 h = 0; h < count; ++h)
    {
        SVertexStreamHeader& header = headers[h];
        if (!readNumber(file, header.Offset, swap) || !readNumber(file, header.Attribute, swap) ||
            !readNumber(file, header.ValueType, swap) ||
            !readNumber(file, header.ComponentCount, swap) ||
            !readNumber(file, header.Stride, swap))
        {
            refuse(file, "truncated stream header");
            return false;
        }
        const core::u32 size = video::getValueTypeSize(header.ValueType);
        const bool ascending = h == 0 || header.Attribute > headers[h - 1].Attribute;
        if (header.Attribute >= video::EVA_COUNT || !ascending ||
            header.ValueType > video::EVAVT_FLOAT || header.ComponentCount == 0 ||
            header.ComponentCount > MAX_COMPONENTS || header.Stride == 0 ||
            header.Stride != headers[0].Stride ||
            static_cast<core::u64>(header.Offset) + size * header.ComponentCount > header.Stride)
        {
            refuse(file, "bad stream header");
            return false;
        }
        mask |= 1u << header.Attribute;
    }
    return true;
}

/// Reads vertexCount vertices of the stored layout (dataBytes in the file) into out, whose
/// vertexCount × stride bytes are zeroed first; false when the file ends early.
bool readVertexData(IReadFile* file, bool swap, const SVertexStreamHeader* headers, core::u32 count,
                    core::u32 vertexCount, core::u64 dataBytes, core::u8* out, core::u32 size)
{
    // Fill bytes between values stay zero rather than uninitialised.
    std::memset(out, 0, size);
    if (!swap && dataBytes == size && headers[0].Offset == 0 &&
        video::getValueTypeSize(headers[0].ValueType) >=
            video::getValueTypeSize(headers[count - 1].ValueType))
    {
        return readBytes(file, out, size);
    }
    const bool ok =
        walkVertexData(headers, count, vertexCount,
                       [&](core::u32 v, core::u32 h, core::u32 fill)
                       {
                           const core::u32 valueSize =
                               video::getValueTypeSize(headers[h].ValueType);
                           core::u8* value = out + static_cast<std::size_t>(v) * headers[h].Stride +
                                             headers[h].Offset;
                           if (fill != 0 && !file->seek(fill, true))
                           {
                               return false;
                           }
                           if (!readBytes(file, value, valueSize * headers[h].ComponentCount))
                           {
                               return false;
                           }
                           if (swap)
                           {
                               swapComponents(value, valueSize, headers[h].ComponentCount);
                           }
                           return true;
                       }) == dataBytes;
    // The fill after the last vertex.
    core::u64 walked = 0;
    (void)walkVertexData(headers, count, vertexCount,
                         [&](core::u32, core::u32 h, core::u32 fill)
                         {
                             walked += fill + video::getValueTypeSize(headers[h].ValueType) *
                                                  static_cast<core::u64>(headers[h].ComponentCount);
                             return true;
                         });
    return ok && (dataBytes == walked || file->seek(static_cast<long>(dataBytes - walked), true));
}

/// Points the streams the headers name into buffer, marks the quantised ones and sets the
/// vertex count.
void attachStreams(video::CVertexStreams& streams,
                   const boost::intrusive_ptr<video::IBuffer>& buffer,
                   const SVertexStreamHeader* headers, core::u32 count, core::u32 vertexCount)
{
    for (core::u32 h = 0; h < count; ++h)
    {
        video::SVertexStreamData data;
        data.Buffer = buffer;
        data.Offset = headers[h].Offset;
        data.ValueType = headers[h].ValueType;
        data.ComponentCount = headers[h].ComponentCount;
        data.Stride = headers[h].Stride;
        *streams.getStream(headers[h].Attribute) = data;
    }
    streams.updateHomogeneityInternal(false);
    core::u16 flags = streams.getFlags();
    for (core::u32 entry = 0; entry <= streams.getTexCoordCount(); ++entry)
    {
        const video::SVertexStream& s = streams.begin()[entry];
        if (s.Buffer && s.ValueType != video::EVAVT_FLOAT)
        {
            flags =
                static_cast<core::u16>(flags | (video::CVertexStreams::EF_QUANTIZED_BASE << entry));
        }
    }
    streams.setFlags(flags);
    streams.setVertexCount(vertexCount);
}

}  // namespace

boost::intrusive_ptr<video::CVertexStreams> loadVS(IReadFile* file, bool swap,
                                                   video::IVideoDriver* driver)
{
    SVertexStreamHeader headers[video::EVA_COUNT];
    core::u32 count = 0;
    core::u32 mask = 0;
    if (!readStreamHeaders(file, swap, headers, count, mask))
    {
        return nullptr;
    }
    boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask);
    for (core::u32 entry = 0; entry <= streams->getTexCoordCount(); ++entry)
    {
        if (!readVector(file, streams->getDequantizationScale(entry), swap) ||
            !readVector(file, streams->getDequantizationOffset(entry), swap))
        {
            refuse(file, "truncated dequantisation vectors");
            return nullptr;
        }
    }
    core::u32 vertexCount = 0;
    if (!readNumber(file, vertexCount, swap))
    {
        refuse(file, "truncated vertex count");
        return nullptr;
    }
    // Every vertex holds at least its components' bytes: a count the file cannot hold is
    // refused before walking the data vertex by vertex.
    core::u64 vertexBytes = 0;
    for (core::u32 h = 0; h < count; ++h)
    {
        vertexBytes += static_cast<core::u64>(video::getValueTypeSize(headers[h].ValueType)) *
                       headers[h].ComponentCount;
    }
    if (vertexBytes * vertexCount > bytesLeft(file))
    {
        refuse(file, "vertex data larger than the file");
        return nullptr;
    }
    const core::u64 dataBytes = walkVertexData(
        headers, count, vertexCount, [](core::u32, core::u32, core::u32) { return true; });
    const core::u64 bufferBytes = static_cast<core::u64>(vertexCount) * headers[0].Stride;
    if (dataBytes > bytesLeft(file) || bufferBytes > 0x7FFFFFFFu)
    {
        refuse(file, "vertex data larger than the file");
        return nullptr;
    }

    const core::u32 size = static_cast<core::u32>(bufferBytes);
    boost::intrusive_ptr<video::IBuffer> buffer =
        driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_MEMORY, size,
                             size != 0 ? FerrixAlloc(size, memory::EMH_DEFAULT) : nullptr, true);
    auto* out = buffer && size != 0 ? static_cast<core::u8*>(buffer->map(video::EBMA_WRITE_LOCAL))
                                    : nullptr;
    bool ok = size == 0 || out != nullptr;
    if (ok && size != 0)
    {
        ok = readVertexData(file, swap, headers, count, vertexCount, dataBytes, out, size);
    }
    if (out != nullptr)
    {
        buffer->unmap();
    }
    if (!ok)
    {
        refuse(file, "vertex data could not be read");
        return nullptr;
    }
    attachStreams(*streams, buffer, headers, count, vertexCount);
    return streams;
}

bool loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver,
            video::CPrimitiveStream& primitives)
{
    core::u32 n[6];
    for (core::u32& number : n)
    {
        if (!readNumber(file, number, swap))
        {
            refuse(file, "truncated primitive stream");
            return false;
        }
    }
    const core::u32 primitiveType = n[0];
    const core::u32 indexType = n[1];
    const core::u32 count = n[2];
    const core::u32 first = n[4];
    const core::u32 end = n[5];
    const core::u32 size = video::getIndexTypeSize(indexType);
    if (primitiveType > video::EPT_QUADS || (size == 0 && indexType != video::EIT_NONE) ||
        end < first)
    {
        refuse(file, "bad primitive stream header");
        return false;
    }
    if (indexType == video::EIT_NONE)
    {
        primitives = video::CPrimitiveStream(static_cast<video::E_PRIMITIVE_TYPE>(primitiveType),
                                             first, end);
        return true;
    }
    const core::u64 bytes = static_cast<core::u64>(count) * size;
    if (bytes > bytesLeft(file))
    {
        refuse(file, "index data larger than the file");
        return false;
    }
    const core::u32 byteCount = static_cast<core::u32>(bytes);
    boost::intrusive_ptr<video::IBuffer> buffer = driver->createBuffer(
        video::EBT_INDEX, video::EBU_CLIENT_MEMORY, byteCount,
        byteCount != 0 ? FerrixAlloc(byteCount, memory::EMH_DEFAULT) : nullptr, true);
    auto* out = buffer && byteCount != 0
                    ? static_cast<core::u8*>(buffer->map(video::EBMA_WRITE_LOCAL))
                    : nullptr;
    bool ok = byteCount == 0 || (out != nullptr && readBytes(file, out, byteCount));
    for (core::u32 i = 0; ok && i < count; ++i)
    {
        if (swap)
        {
            swapComponents(out + i * size, size, 1);
        }
        core::u32 index = 0;
        std::memcpy(&index, out + i * size, size);
        ok = index < end;
    }
    if (out != nullptr)
    {
        buffer->unmap();
    }
    if (!ok)
    {
        refuse(file, "index data could not be read or leaves the vertex range");
        return false;
    }
    video::CPrimitiveStream result(static_cast<video::E_PRIMITIVE_TYPE>(primitiveType), buffer, 0,
                                   static_cast<video::E_INDEX_TYPE>(indexType));
    result.Count = count;
    result.VertexStart = first;
    result.VertexEnd = end;
    primitives = std::move(result);
    return true;
}

boost::intrusive_ptr<scene::CMeshBuffer> loadMB(IReadFile* file, bool swap,
                                                video::IVideoDriver* driver)
{
    core::u8 dynamic = 0;
    if (!readBytes(file, &dynamic, 1))
    {
        refuse(file, "empty record");
        return nullptr;
    }
    boost::intrusive_ptr<video::CVertexStreams> streams = loadVS(file, swap, driver);
    if (!streams)
    {
        return nullptr;
    }
    video::CPrimitiveStream primitives(video::EPT_TRIANGLES, 0, 0);
    if (!loadPS(file, swap, driver, primitives))
    {
        return nullptr;
    }
    if (primitives.VertexEnd > streams->getVertexCount())
    {
        refuse(file, "primitives reach past the vertices");
        return nullptr;
    }
    return new (memory::EMH_DEFAULT) scene::CMeshBuffer(streams, std::move(primitives), dynamic);
}

}  // namespace ferrix::io
