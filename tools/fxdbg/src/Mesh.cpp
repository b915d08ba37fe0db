// The mesh of a stopped draw and the game's buffer list, decoded from their messages, and the
// mesh written as Wavefront OBJ text from the position stream and the primitives.
#include "fxdbg/Mesh.h"

#include "fxdbg/Decode.h"

#include <cstring>
#include <sstream>

namespace fxdbg
{
namespace
{

constexpr std::int32_t POSITION = 0;
constexpr std::int32_t NO_INDICES = 255;
enum Primitive : std::int32_t
{
    POINTS = 0,
    LINE_STRIP = 1,
    LINE_LOOP = 2,
    LINES = 3,
    TRIANGLE_STRIP = 4,
    TRIANGLE_FAN = 5,
    TRIANGLES = 6,
    QUADS = 8
};

bool readMatrix(PayloadReader& reader, Matrix& matrix)
{
    for (float& value : matrix)
    {
        if (!reader.f32(value))
        {
            return false;
        }
    }
    return true;
}

bool readBuffer(PayloadReader& reader, BufferRecord& buffer)
{
    buffer = BufferRecord();
    if (!reader.flag(buffer.present))
    {
        return false;
    }
    if (!buffer.present)
    {
        return true;
    }
    if (!reader.u32(buffer.identity) || !reader.u32(buffer.references) ||
        !reader.u32(buffer.address) || !reader.i32(buffer.type) || !reader.u32(buffer.size) ||
        !reader.flag(buffer.localCopy) || !reader.flag(buffer.onGpu) || !reader.i32(buffer.usage) ||
        !reader.flag(buffer.hasData))
    {
        return false;
    }
    return !buffer.hasData || reader.bytes(buffer.size, buffer.data);
}

bool readCamera(PayloadReader& reader, MeshRecord& mesh)
{
    if (!reader.flag(mesh.hasCamera))
    {
        return false;
    }
    if (!mesh.hasCamera)
    {
        return true;
    }
    if (!reader.f32(mesh.nearValue) || !reader.f32(mesh.farValue) || !reader.f32(mesh.aspect) ||
        !reader.f32(mesh.fov) || !reader.flag(mesh.orthogonal) ||
        !readMatrix(reader, mesh.cameraTransform) || !reader.flag(mesh.hasFrustum))
    {
        return false;
    }
    for (std::size_t i = 0; mesh.hasFrustum && i < mesh.frustumCorners.size(); ++i)
    {
        if (!reader.f32(mesh.frustumCorners[i]))
        {
            return false;
        }
    }
    return true;
}

bool readStreams(PayloadReader& reader, MeshRecord& mesh)
{
    std::uint32_t count = 0;
    // Each buffer record is at least one byte: a count beyond the payload is refused.
    if (!reader.u32(count) || count > reader.left())
    {
        return false;
    }
    mesh.streamBuffers.resize(count);
    for (BufferRecord& buffer : mesh.streamBuffers)
    {
        if (!readBuffer(reader, buffer))
        {
            return false;
        }
    }
    std::uint32_t again = 0;
    if (!reader.u32(mesh.vertexCount) || !reader.u32(mesh.texCoordCount) || !reader.u32(again) ||
        again != count)
    {
        return false;
    }
    mesh.streams.resize(count);
    for (StreamRecord& stream : mesh.streams)
    {
        if (!reader.i32(stream.attribute) || !reader.i32(stream.valueType) ||
            !reader.u16(stream.stride) || !reader.i32(stream.offset) ||
            !reader.i32(stream.buffer) || stream.buffer >= static_cast<std::int32_t>(count) ||
            (stream.buffer >= 0 &&
             !mesh.streamBuffers[static_cast<std::size_t>(stream.buffer)].present))
        {
            return false;
        }
    }
    return true;
}

/// Bytes of one value of a vertex value type; 0 for an unknown type.
std::size_t valueSize(std::int32_t type)
{
    static constexpr std::size_t SIZES[] = {1, 1, 2, 2, 4, 4, 4};
    return type >= 0 && type < 7 ? SIZES[type] : 0;
}

double readValue(const std::uint8_t* at, std::int32_t type)
{
    switch (type)
    {
        case 0:
            return static_cast<std::int8_t>(*at);
        case 1:
            return *at;
        case 2:
        {
            std::int16_t value = 0;
            std::memcpy(&value, at, 2);
            return value;
        }
        case 3:
        {
            std::uint16_t value = 0;
            std::memcpy(&value, at, 2);
            return value;
        }
        case 4:
        {
            std::int32_t value = 0;
            std::memcpy(&value, at, 4);
            return value;
        }
        case 5:
        {
            std::uint32_t value = 0;
            std::memcpy(&value, at, 4);
            return value;
        }
        default:
        {
            float value = 0;
            std::memcpy(&value, at, 4);
            return value;
        }
    }
}

bool writePositions(const MeshRecord& mesh, std::ostringstream& out, std::string& error)
{
    const StreamRecord* position = nullptr;
    for (const StreamRecord& stream : mesh.streams)
    {
        if (stream.attribute == POSITION && stream.buffer >= 0)
        {
            position = &stream;
            break;
        }
    }
    const std::size_t size = position != nullptr ? valueSize(position->valueType) : 0;
    if (size == 0 || position->offset < 0)
    {
        error = "the draw has no readable position stream";
        return false;
    }
    const BufferRecord& buffer = mesh.streamBuffers[static_cast<std::size_t>(position->buffer)];
    const std::uint64_t stride = position->stride != 0 ? position->stride : 3 * size;
    const std::uint64_t last = static_cast<std::uint64_t>(position->offset) +
                               (mesh.vertexCount == 0 ? 0 : (mesh.vertexCount - 1) * stride);
    if (!buffer.hasData || (mesh.vertexCount > 0 && last + 3 * size > buffer.data.size()))
    {
        error = "the position stream lies outside the bytes sent";
        return false;
    }
    const Matrix& m = mesh.decode;
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v)
    {
        const std::uint8_t* at = buffer.data.data() + position->offset + v * stride;
        const double x = readValue(at, position->valueType);
        const double y = readValue(at + size, position->valueType);
        const double z = readValue(at + 2 * size, position->valueType);
        out << "v " << x * m[0] + y * m[4] + z * m[8] + m[12] << ' '
            << x * m[1] + y * m[5] + z * m[9] + m[13] << ' '
            << x * m[2] + y * m[6] + z * m[10] + m[14] << '\n';
    }
    return true;
}

/// The draw's vertex numbers (from 0) in drawing order.
bool readIndices(const MeshRecord& mesh, std::vector<std::uint32_t>& indices, std::string& error)
{
    indices.resize(mesh.indexCount);
    if (mesh.indexType == NO_INDICES)
    {
        for (std::uint32_t i = 0; i < mesh.indexCount; ++i)
        {
            indices[i] = i;
        }
    }
    else
    {
        const std::size_t size = mesh.indexType == 0   ? 1
                                 : mesh.indexType == 1 ? 2
                                 : mesh.indexType == 2 ? 4
                                                       : 0;
        const std::vector<std::uint8_t>& data = mesh.indexBuffer.data;
        const std::uint64_t end = static_cast<std::uint64_t>(mesh.indexOffset) +
                                  static_cast<std::uint64_t>(mesh.indexCount) * size;
        if (size == 0 || mesh.indexOffset < 0 || !mesh.indexBuffer.hasData || end > data.size())
        {
            error = "the indices lie outside the bytes sent";
            return false;
        }
        for (std::uint32_t i = 0; i < mesh.indexCount; ++i)
        {
            std::uint32_t value = 0;
            std::memcpy(&value, data.data() + mesh.indexOffset + i * size, size);
            indices[i] = value;
        }
    }
    for (const std::uint32_t index : indices)
    {
        if (index >= mesh.vertexCount)
        {
            error = "an index names a vertex beyond the vertex count";
            return false;
        }
    }
    return true;
}

void writeElements(const MeshRecord& mesh, const std::vector<std::uint32_t>& indices,
                   std::ostringstream& out)
{
    const auto element = [&out](const char* kind, std::initializer_list<std::uint32_t> corners)
    {
        out << kind;
        for (const std::uint32_t corner : corners)
        {
            out << ' ' << corner + 1;
        }
        out << '\n';
    };
    const std::size_t n = indices.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        switch (mesh.primitiveType)
        {
            case POINTS:
                element("p", {indices[i]});
                break;
            case LINES:
                if (i % 2 == 1)
                {
                    element("l", {indices[i - 1], indices[i]});
                }
                break;
            case LINE_STRIP:
            case LINE_LOOP:
                if (i > 0)
                {
                    element("l", {indices[i - 1], indices[i]});
                }
                if (mesh.primitiveType == LINE_LOOP && i + 1 == n && n > 2)
                {
                    element("l", {indices[i], indices[0]});
                }
                break;
            case TRIANGLES:
                if (i % 3 == 2)
                {
                    element("f", {indices[i - 2], indices[i - 1], indices[i]});
                }
                break;
            case TRIANGLE_STRIP:
                // Every other triangle of a strip is turned to keep the winding.
                if (i >= 2)
                {
                    element("f", i % 2 == 0 ? std::initializer_list<std::uint32_t>{indices[i - 2],
                                                                                   indices[i - 1],
                                                                                   indices[i]}
                                            : std::initializer_list<std::uint32_t>{
                                                  indices[i - 1], indices[i - 2], indices[i]});
                }
                break;
            case TRIANGLE_FAN:
                if (i >= 2)
                {
                    element("f", {indices[0], indices[i - 1], indices[i]});
                }
                break;
            case QUADS:
                if (i % 4 == 3)
                {
                    element("f", {indices[i - 3], indices[i - 2], indices[i - 1], indices[i]});
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

bool decodeMesh(const Message& message, MeshRecord& mesh)
{
    PayloadReader reader(message.payload);
    mesh = MeshRecord();
    bool complete = message.type == MESH && reader.i32(mesh.eventIndex) && readCamera(reader, mesh);
    for (Matrix& transform : mesh.transforms)
    {
        complete = complete && readMatrix(reader, transform);
    }
    return complete && readMatrix(reader, mesh.decode) && readStreams(reader, mesh) &&
           reader.i32(mesh.primitiveType) && reader.i32(mesh.indexType) &&
           reader.i32(mesh.indexOffset) && reader.u32(mesh.primitiveCount) &&
           reader.u32(mesh.indexCount) && readBuffer(reader, mesh.indexBuffer) && reader.atEnd();
}

bool decodeBuffers(const Message& message, std::vector<BufferRecord>& buffers)
{
    PayloadReader reader(message.payload);
    std::uint32_t count = 0;
    if (message.type != BUFFERS || !reader.u32(count) || count > reader.left())
    {
        return false;
    }
    buffers.resize(count);
    for (BufferRecord& buffer : buffers)
    {
        if (!readBuffer(reader, buffer))
        {
            return false;
        }
    }
    return reader.atEnd();
}

bool meshObj(const MeshRecord& mesh, std::string& obj, std::string& error)
{
    std::ostringstream out;
    out << "# event " << mesh.eventIndex << ": " << mesh.vertexCount << " vertices, "
        << mesh.primitiveCount << " primitives of type " << mesh.primitiveType << '\n';
    std::vector<std::uint32_t> indices;
    if (!writePositions(mesh, out, error) || !readIndices(mesh, indices, error))
    {
        return false;
    }
    writeElements(mesh, indices, out);
    obj = out.str();
    return true;
}

}  // namespace fxdbg
