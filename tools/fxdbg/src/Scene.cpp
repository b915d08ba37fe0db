// The scene tree and the material renderer list as the game sends them.
#include "fxdbg/Scene.h"

#include "fxdbg/Decode.h"

namespace fxdbg
{
namespace
{

/// The smallest node record: three empty texts and a child count.
constexpr std::size_t MIN_NODE_BYTES = 3 + 4;

}  // namespace

bool decodeHierarchy(const Message& message, std::vector<SceneNodeRecord>& nodes)
{
    PayloadReader reader(message.payload);
    nodes.clear();
    if (message.type != SCENE_HIERARCHY)
    {
        return false;
    }
    // Children still to read at each open level, walked without recursion.
    std::vector<std::int32_t> pending{1};
    while (!pending.empty())
    {
        if (pending.back() == 0)
        {
            pending.pop_back();
            continue;
        }
        --pending.back();
        SceneNodeRecord node;
        node.depth = static_cast<std::uint32_t>(pending.size() - 1);
        if (!reader.str(node.uid) || !reader.str(node.type) || !reader.str(node.name) ||
            !reader.i32(node.childCount) || node.childCount < 0 ||
            static_cast<std::size_t>(node.childCount) > reader.left() / MIN_NODE_BYTES)
        {
            return false;
        }
        pending.push_back(node.childCount);
        nodes.push_back(std::move(node));
    }
    return reader.atEnd();
}

bool decodeRenderers(const Message& message, std::vector<RendererRecord>& renderers)
{
    PayloadReader reader(message.payload);
    std::uint32_t count = 0;
    // A record is at least 13 bytes: three words and an empty name.
    if (message.type != MATERIAL_RENDERERS || !reader.u32(count) || count > reader.left() / 13)
    {
        return false;
    }
    renderers.resize(count);
    for (RendererRecord& renderer : renderers)
    {
        if (!reader.u32(renderer.address) || !reader.u32(renderer.references) ||
            !reader.u32(renderer.id) || !reader.str(renderer.name))
        {
            return false;
        }
    }
    return reader.atEnd();
}

bool decodeSceneFiles(const Message& message, std::vector<SceneFileRecord>& files)
{
    PayloadReader reader(message.payload);
    std::uint32_t count = 0;
    // A record is at least 14 bytes: an empty name, the status byte and three words.
    if (message.type != RES_FILES || !reader.u32(count) || count > reader.left() / 14)
    {
        return false;
    }
    files.resize(count);
    for (SceneFileRecord& file : files)
    {
        std::uint8_t status = 0;
        if (!reader.str(file.name) || !reader.u8(status) || !reader.u32(file.fileSize) ||
            !reader.u32(file.residentSize) || !reader.u32(file.references))
        {
            return false;
        }
        file.loaded = status != 0;
    }
    return reader.atEnd();
}

}  // namespace fxdbg
