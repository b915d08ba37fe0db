// What a stopped frame tells about its event, written to files a developer opens: the draw's
// mesh as OBJ and the render states as attribute documents; and the game's buffer list.
#include "Commands.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Mesh.h"
#include "fxdbg/Scene.h"
#include "fxdbg/Tweak.h"

#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fxdbg
{
namespace
{

/// The file each kind of stop record is saved to.
const std::map<std::uint32_t, const char*> STATE_FILES = {{DRIVER_STATE, "driver.xml"},
                                                          {MATERIAL_RENDERER_STATE, "renderer.xml"},
                                                          {MATERIAL_STATE, "material.xml"},
                                                          {LIGHTS_STATE, "lights.xml"}};

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "fxdbg: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

/// Asks with request and payload for one attribute document of type and writes it to path;
/// 1 when the game sends none (it names nothing of that key).
int saveDocument(Connection& connection, std::uint32_t request,
                 const std::vector<std::uint8_t>& payload, std::uint32_t type,
                 const std::string& path, int timeoutMs)
{
    std::vector<Message> answers;
    std::string text;
    if (!collectUntilAnswered(connection, request, payload, type, answers, timeoutMs) ||
        answers.empty())
    {
        std::fprintf(stderr, "fxdbg: the game sent no document (nothing of that name)\n");
        return 1;
    }
    if (!documentText(answers.front().payload, text))
    {
        std::fprintf(stderr, "fxdbg: the document is not text\n");
        return 1;
    }
    return writeText(path, text) ? 0 : 1;
}

}  // namespace

bool readNumber(const std::string& text, std::uint32_t max, std::uint32_t& value)
{
    const char* end = text.c_str() + text.size();
    const auto [at, error] = std::from_chars(text.c_str(), end, value);
    return error == std::errc() && at == end && value <= max;
}

bool receiveHit(Connection& connection, int timeoutMs, std::vector<Message>& records, Message& hit)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !connection.receive(hit, static_cast<int>(left.count())))
        {
            return false;
        }
        if (hit.type == BREAKPOINT_HIT)
        {
            return true;
        }
        if (hit.type == MESH || STATE_FILES.count(hit.type) != 0)
        {
            records.push_back(std::move(hit));
        }
    }
}

bool saveStopRecords(const std::string& folder, const std::vector<Message>& records)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "fxdbg: cannot create the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    bool saved = true;
    for (const Message& message : records)
    {
        if (message.type == MESH)
        {
            MeshRecord mesh;
            std::string obj;
            std::string error;
            if (!decodeMesh(message, mesh))
            {
                std::fprintf(stderr, "fxdbg: the mesh message is malformed\n");
                saved = false;
            }
            else if (!meshObj(mesh, obj, error))
            {
                std::fprintf(stderr, "fxdbg: the mesh is not written: %s\n", error.c_str());
                saved = false;
            }
            else
            {
                std::printf("mesh of event %d: %u vertices, %zu streams, %u primitives\n",
                            mesh.eventIndex, mesh.vertexCount, mesh.streams.size(),
                            mesh.primitiveCount);
                saved = writeText(folder + "/mesh.obj", obj) && saved;
            }
            continue;
        }
        std::string text;
        if (!documentText(message.payload, text))
        {
            std::fprintf(stderr, "fxdbg: state %u is not a document\n", message.type);
            saved = false;
            continue;
        }
        saved = writeText(folder + "/" + STATE_FILES.at(message.type), text) && saved;
    }
    return saved;
}

int runBuffers(Connection& connection, int timeoutMs)
{
    Message message;
    std::vector<BufferRecord> buffers;
    if (!connection.send(GET_BUFFERS, {}) || !connection.receiveType(BUFFERS, message, timeoutMs) ||
        !decodeBuffers(message, buffers))
    {
        std::fprintf(stderr, "fxdbg: no buffer list came back\n");
        return 1;
    }
    std::printf("%zu buffers\n", buffers.size());
    for (const BufferRecord& buffer : buffers)
    {
        std::printf("%08" PRIx32 " %s %" PRIu32 " bytes, usage %" PRId32 ", %" PRIu32
                    " references%s%s\n",
                    buffer.address, buffer.type == 0 ? "vertex" : "index", buffer.size,
                    buffer.usage, buffer.references, buffer.localCopy ? ", local copy" : "",
                    buffer.onGpu ? ", on the GPU" : "");
    }
    return 0;
}

int runScene(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    if (arguments.size() == 1)
    {
        std::fprintf(stderr, "fxdbg: scene takes nothing or a UID and a file\n");
        return 2;
    }
    if (arguments.size() == 2)
    {
        std::vector<std::uint8_t> uid(arguments[0].begin(), arguments[0].end());
        uid.push_back(0);
        return saveDocument(connection, GET_NODE_ATTRIBUTES, uid, NODE_ATTRIBUTES, arguments[1],
                            timeoutMs);
    }
    Message message;
    std::vector<SceneNodeRecord> nodes;
    if (!connection.send(GET_SCENE_HIERARCHY, {}) ||
        !connection.receiveType(SCENE_HIERARCHY, message, timeoutMs) ||
        !decodeHierarchy(message, nodes))
    {
        std::fprintf(stderr, "fxdbg: no scene tree came back\n");
        return 1;
    }
    for (const SceneNodeRecord& node : nodes)
    {
        std::printf("%*s%s \"%s\" uid %s\n", static_cast<int>(2 * node.depth), "",
                    node.type.c_str(), node.name.c_str(), node.uid.c_str());
    }
    return 0;
}

int runRenderers(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    if (arguments.size() == 1)
    {
        std::fprintf(stderr, "fxdbg: renderers takes nothing or an id and a file\n");
        return 2;
    }
    if (arguments.size() == 2)
    {
        std::uint32_t id = 0;
        if (!readNumber(arguments[0], 0xFFFFFFFFu, id))
        {
            std::fprintf(stderr, "fxdbg: renderers needs a decimal renderer id\n");
            return 2;
        }
        return saveDocument(connection, GET_MATERIAL_RENDERER, u32Payload({id}), MATERIAL_RENDERER,
                            arguments[1], timeoutMs);
    }
    Message message;
    std::vector<RendererRecord> renderers;
    if (!connection.send(GET_MATERIAL_RENDERERS, {}) ||
        !connection.receiveType(MATERIAL_RENDERERS, message, timeoutMs) ||
        !decodeRenderers(message, renderers))
    {
        std::fprintf(stderr, "fxdbg: no renderer list came back\n");
        return 1;
    }
    for (const RendererRecord& renderer : renderers)
    {
        std::printf("%u %s (%u references)\n", renderer.id, renderer.name.c_str(),
                    renderer.references);
    }
    return 0;
}

int runFiles(Connection& connection, int timeoutMs)
{
    std::vector<Message> messages;
    if (!collectUntilAnswered(connection, GET_RES_FILES, {}, RES_FILES, messages, timeoutMs))
    {
        std::fprintf(stderr, "fxdbg: the game did not answer\n");
        return 1;
    }
    if (messages.empty())
    {
        std::printf("no scene-file manager\n");
        return 0;
    }
    std::vector<SceneFileRecord> files;
    if (!decodeSceneFiles(messages.back(), files))
    {
        std::fprintf(stderr, "fxdbg: the scene-file list is malformed\n");
        return 1;
    }
    std::printf("%zu scene files\n", files.size());
    for (const SceneFileRecord& file : files)
    {
        std::printf("%s %s %u bytes, %u resident (%u references)\n", file.name.c_str(),
                    file.loaded ? "loaded" : "not loaded", file.fileSize, file.residentSize,
                    file.references);
    }
    return 0;
}

}  // namespace fxdbg
