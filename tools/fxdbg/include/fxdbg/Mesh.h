#pragma once

#include "fxdbg/Connection.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// One GPU buffer as the game describes it; data holds its bytes when they were sent.
struct BufferRecord
{
    bool present = false;
    std::uint32_t identity = 0;
    std::uint32_t references = 0;
    std::uint32_t address = 0;
    std::int32_t type = 0;
    std::uint32_t size = 0;
    bool localCopy = false;
    bool onGpu = false;
    std::int32_t usage = 0;
    bool hasData = false;
    std::vector<std::uint8_t> data;
};

/// One vertex stream of a draw; buffer is the index of the stream whose record carries its
/// buffer (-1 without one).
struct StreamRecord
{
    std::int32_t attribute = 0;
    std::int32_t valueType = 0;
    std::uint16_t stride = 0;
    std::int32_t offset = 0;
    std::int32_t buffer = -1;
};

using Matrix = std::array<float, 16>;

/// The mesh of a stopped draw (MESH message).
struct MeshRecord
{
    std::int32_t eventIndex = 0;
    bool hasCamera = false;
    float nearValue = 0;
    float farValue = 0;
    float aspect = 0;
    float fov = 0;
    bool orthogonal = false;
    Matrix cameraTransform{};
    bool hasFrustum = false;
    std::array<float, 24> frustumCorners{};
    std::array<Matrix, 3> transforms{};
    Matrix decode{};
    std::vector<BufferRecord> streamBuffers;
    std::uint32_t vertexCount = 0;
    std::uint32_t texCoordCount = 0;
    std::vector<StreamRecord> streams;
    std::int32_t primitiveType = 0;
    std::int32_t indexType = 0;
    std::int32_t indexOffset = 0;
    std::uint32_t primitiveCount = 0;
    std::uint32_t indexCount = 0;
    BufferRecord indexBuffer;
};

/// A MESH message; false when it is not one or is malformed (a field past the end, bytes left
/// over, a stream pointing at a stream without a buffer).
[[nodiscard]] bool decodeMesh(const Message& message, MeshRecord& mesh);
/// A BUFFERS message's records; false when it is not one or is malformed.
[[nodiscard]] bool decodeBuffers(const Message& message, std::vector<BufferRecord>& buffers);
/// The mesh's positions (three components, decoded) and its points, lines or triangles as
/// Wavefront OBJ text; false, with the cause in error, when the position stream or an index
/// lies outside the bytes sent.
[[nodiscard]] bool meshObj(const MeshRecord& mesh, std::string& obj, std::string& error);

}  // namespace fxdbg
