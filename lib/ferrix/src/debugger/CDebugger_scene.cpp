// The scene as the client browses it: the node tree below the root (reply 129) and one node's
// attributes (reply 130); the cached scene files (reply 139); the material renderers (replies
// 151 and 152); the live buffers (reply 140) and the monitored references (reply 160, empty).
#include "PacketReader.h"
#include "ferrix/IDevice.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/CAttributes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ferrix::debugger
{
namespace
{

/// Deeper nodes are reported without their children, so a runaway tree cannot exhaust the
/// stack.
constexpr core::u32 MAX_TREE_DEPTH = 256;
constexpr core::u32 MAX_RENDERER_ID = 0xFFFF;

}  // namespace

void CDebugger::handleSceneRequest(core::u32 type, PacketReader& reader)
{
    switch (type)
    {
        case EDMT_GET_SCENE_HIERARCHY:
            sendSceneHierarchy();
            break;
        case EDMT_GET_NODE_ATTRIBUTES:
            sendNodeAttributes(reader);
            break;
        case EDMT_GET_RES_FILES:
            sendResFiles();
            break;
        case EDMT_GET_MATERIAL_RENDERERS:
            sendMaterialRenderers();
            break;
        case EDMT_GET_MATERIAL_RENDERER:
            sendMaterialRenderer(reader);
            break;
        case EDMT_GET_BUFFERS:
            sendBuffers();
            break;
        case EDMT_GET_REFERENCES:
            // Nothing in this system registers monitored smart pointers: both lists are empty.
            beginReply(EDMT_REFERENCES);
            m_writer.write(0u);
            m_writer.write(0u);
            sendReply();
            break;
        default:
            break;
    }
}

void CDebugger::sendSceneHierarchy()
{
    const scene::CSceneManager* scene = m_device != nullptr ? m_device->getSceneManager() : nullptr;
    const scene::ISceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    beginReply(EDMT_SCENE_HIERARCHY);
    sendHierarchy(*root, 0);
    sendReply();
}

void CDebugger::sendHierarchy(const scene::ISceneNode& node, core::u32 depth)
{
    m_writer.write(node.getUID());
    // The type's four characters as they lie in memory, ending at the first zero byte.
    const auto type = static_cast<core::u32>(node.getType());
    const char code[5] = {static_cast<char>(type & 0xFF), static_cast<char>((type >> 8) & 0xFF),
                          static_cast<char>((type >> 16) & 0xFF),
                          static_cast<char>((type >> 24) & 0xFF), '\0'};
    m_writer.write(code);
    m_writer.write(node.getName());
    const bool deeper = depth < MAX_TREE_DEPTH;
    m_writer.write(deeper ? static_cast<core::s32>(node.getChildren().size()) : 0);
    for (const scene::ISceneNode& child : node.getChildren())
    {
        if (deeper)
        {
            sendHierarchy(child, depth + 1);
        }
    }
}

void CDebugger::sendNodeAttributes(PacketReader& reader)
{
    bool terminated = false;
    const std::string uid(reader.readString(terminated));
    scene::CSceneManager* scene = m_device != nullptr ? m_device->getSceneManager() : nullptr;
    if (!terminated)
    {
        os::Printer::logf(ELL_ERROR, "debugger: request %u refused: the UID lacks its zero",
                          EDMT_GET_NODE_ATTRIBUTES);
        return;
    }
    scene::ISceneNode* node = scene != nullptr ? scene->getSceneNodeFromUID(uid.c_str()) : nullptr;
    if (node == nullptr)
    {
        return;
    }
    const auto attributes = adopt<io::IAttributes>(new (memory::EMH_DEFAULT)
                                                       io::CAttributes(m_device->getVideoDriver()));
    node->serializeAttributes(attributes.get(), &m_attributeOptions);
    sendAttributes(EDMT_NODE_ATTRIBUTES, *attributes);
}

void CDebugger::sendResFiles()
{
    const collada::CResFileManager* manager =
        m_device != nullptr ? m_device->getResFileManager() : nullptr;
    if (manager == nullptr)
    {
        return;
    }
    beginReply(EDMT_RES_FILES);
    m_writer.write(static_cast<core::u32>(manager->getFiles().size()));
    for (const auto& [name, file] : manager->getFiles())
    {
        const res::File& image = file->getFile();
        // What stays in memory: the file less its trailing bytes, and less its section data
        // when the sections were not kept.
        const bool sectionsKept =
            image.getSectionCount() == 0 || image.getSectionBlock(0) != nullptr;
        const core::u64 dropped = static_cast<core::u64>(image.getTrailingByteCount()) +
                                  (sectionsKept ? 0u : image.getSectionPartSize());
        const core::u32 stored = image.getStoredSize();
        m_writer.write(name.c_str());
        m_writer.writeBool(file->isLoaded());
        m_writer.write(stored);
        m_writer.write(static_cast<core::u32>(dropped < stored ? stored - dropped : 0));
        m_writer.write(static_cast<core::u32>(file->getReferenceCount()));
    }
    sendReply();
}

void CDebugger::sendMaterialRenderers()
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const video::CMaterialRendererManager* manager =
        driver != nullptr ? driver->getMaterialRendererManager() : nullptr;
    if (manager == nullptr)
    {
        return;
    }
    std::vector<std::pair<std::string, core::u16>> byName;
    for (core::u32 id = 0; id < MAX_RENDERER_ID && byName.size() < manager->getRendererCount();
         ++id)
    {
        const video::CMaterialRenderer* renderer = manager->getRenderer(static_cast<core::u16>(id));
        if (renderer != nullptr)
        {
            byName.emplace_back(renderer->getName().c_str(), static_cast<core::u16>(id));
        }
    }
    std::sort(byName.begin(), byName.end());
    beginReply(EDMT_MATERIAL_RENDERERS);
    m_writer.write(static_cast<core::u32>(byName.size()));
    for (const auto& [name, id] : byName)
    {
        const video::CMaterialRenderer* renderer = manager->getRenderer(id);
        m_writer.write(static_cast<core::u32>(reinterpret_cast<std::uintptr_t>(renderer)));
        m_writer.write(static_cast<core::u32>(renderer->getReferenceCount()));
        m_writer.write(static_cast<core::u32>(id));
        m_writer.write(name.c_str());
    }
    sendReply();
}

void CDebugger::sendMaterialRenderer(PacketReader& reader)
{
    core::u32 id = 0;
    if (!reader.read(id) || id >= MAX_RENDERER_ID)
    {
        os::Printer::logf(ELL_ERROR, "debugger: request %u refused: needs a renderer id below %u",
                          EDMT_GET_MATERIAL_RENDERER, MAX_RENDERER_ID);
        return;
    }
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const video::CMaterialRendererManager* manager =
        driver != nullptr ? driver->getMaterialRendererManager() : nullptr;
    const video::CMaterialRenderer* renderer =
        manager != nullptr ? manager->getRenderer(static_cast<core::u16>(id)) : nullptr;
    if (renderer == nullptr)
    {
        return;
    }
    const auto attributes =
        adopt<io::IAttributes>(new (memory::EMH_DEFAULT) io::CAttributes(driver));
    renderer->serializeAttributes(attributes.get(), &m_attributeOptions);
    sendAttributes(EDMT_MATERIAL_RENDERER, *attributes);
}

}  // namespace ferrix::debugger
