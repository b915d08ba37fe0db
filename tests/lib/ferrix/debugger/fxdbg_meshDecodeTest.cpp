// The client's reading of mesh, buffer-list and scene-file-list messages from a game it does not
// trust: every count and size is held to the bytes present, and an OBJ is refused when the
// positions or indices lie outside what was sent. Hostile messages run in a child with a hard
// memory limit.
#include "support/MemoryLimitedChild.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Mesh.h"
#include "fxdbg/Scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

void u32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void f32(Bytes& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    u32(out, bits);
}

void matrix(Bytes& out)
{
    for (int i = 0; i < 16; ++i)
    {
        f32(out, i % 5 == 0 ? 1.0f : 0.0f);
    }
}

/// A buffer record with data: size announced, data bytes actually present.
void buffer(Bytes& out, std::uint32_t size, const Bytes& data)
{
    out.push_back(1);
    for (std::uint32_t field : {1u, 1u, 0x1000u, 0u, size})
    {
        u32(out, field);
    }
    out.push_back(1);
    out.push_back(0);
    u32(out, 0);
    out.push_back(1);
    out.insert(out.end(), data.begin(), data.end());
}

struct SMeshFields
{
    std::uint32_t streamCount = 1;
    std::uint32_t vertexCount = 1;
    std::uint32_t vertexBytes = 12;
    std::int32_t carrier = 0;
    std::uint32_t indexCount = 0;
    std::int32_t indexType = 255;
};

/// A mesh message without a camera: one float position stream, no index buffer.
fxdbg::Message mesh(const SMeshFields& fields)
{
    Bytes out;
    u32(out, 7);
    out.push_back(0);
    for (int i = 0; i < 4; ++i)
    {
        matrix(out);
    }
    u32(out, fields.streamCount);
    buffer(out, fields.vertexBytes, Bytes(12, 0));
    u32(out, fields.vertexCount);
    u32(out, 0);
    u32(out, fields.streamCount);
    u32(out, 0);
    u32(out, 6);
    out.push_back(0);
    out.push_back(0);
    u32(out, 0);
    u32(out, static_cast<std::uint32_t>(fields.carrier));
    u32(out, 0);
    u32(out, static_cast<std::uint32_t>(fields.indexType));
    u32(out, 0);
    u32(out, 0);
    u32(out, fields.indexCount);
    out.push_back(0);
    return {fxdbg::MESH, out};
}

TEST(fxdbg_meshDecodeTest, HostileMessagesAreRefusedWithinTheirBytes)
{
    struct Case
    {
        const char* what;
        fxdbg::Message message;
        const char* expected;
    };
    SMeshFields manyStreams;
    manyStreams.streamCount = 0xFFFFFFF0u;
    SMeshFields hugeBuffer;
    hugeBuffer.vertexBytes = 0xFFFFFFFFu;
    SMeshFields badCarrier;
    badCarrier.carrier = 5;
    SMeshFields manyVertices;
    manyVertices.vertexCount = 0xFFFFFFFFu;
    SMeshFields unindexedBeyond;
    unindexedBeyond.indexCount = 4;
    Bytes manyBuffers;
    u32(manyBuffers, 0xFFFFFFFFu);
    // One scene file: its name, loaded, file size, resident size, references.
    Bytes oneFile;
    u32(oneFile, 1);
    for (const char c : std::string("crypt.bdae"))
    {
        oneFile.push_back(static_cast<std::uint8_t>(c));
    }
    oneFile.push_back(0);
    oneFile.push_back(1);
    for (std::uint32_t field : {900u, 800u, 2u})
    {
        u32(oneFile, field);
    }
    Bytes manyFiles = oneFile;
    manyFiles[3] = 0xFF;
    const Bytes cutFile(oneFile.begin(), oneFile.end() - 2);
    const std::vector<Case> cases = {
        {"a sound mesh", mesh(SMeshFields()), "decoded obj"},
        {"a stream count beyond the payload", mesh(manyStreams), "refused"},
        {"a buffer size beyond the payload", mesh(hugeBuffer), "refused"},
        {"a stream pointing past the streams", mesh(badCarrier), "refused"},
        {"vertices beyond the bytes sent", mesh(manyVertices), "decoded no obj"},
        {"draw indices beyond the vertices", mesh(unindexedBeyond), "decoded no obj"},
        {"a buffer list counting past its payload", {fxdbg::BUFFERS, manyBuffers}, "refused"},
        {"an empty mesh message", {fxdbg::MESH, {}}, "refused"},
        {"a sound scene-file list", {fxdbg::RES_FILES, oneFile}, "decoded"},
        {"a scene-file list counting past its payload", {fxdbg::RES_FILES, manyFiles}, "refused"},
        {"a scene-file record cut short", {fxdbg::RES_FILES, cutFile}, "refused"},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&c]() -> std::string
            {
                if (c.message.type == fxdbg::RES_FILES)
                {
                    std::vector<fxdbg::SceneFileRecord> files;
                    return fxdbg::decodeSceneFiles(c.message, files) ? "decoded" : "refused";
                }
                if (c.message.type == fxdbg::BUFFERS)
                {
                    std::vector<fxdbg::BufferRecord> buffers;
                    return fxdbg::decodeBuffers(c.message, buffers) ? "decoded" : "refused";
                }
                fxdbg::MeshRecord record;
                if (!fxdbg::decodeMesh(c.message, record))
                {
                    return "refused";
                }
                std::string obj;
                std::string error;
                return fxdbg::meshObj(record, obj, error) ? "decoded obj" : "decoded no obj";
            });
        EXPECT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected) << c.what;
    }
}

}  // namespace
