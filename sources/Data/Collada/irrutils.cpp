#include "Data/Collada/irrutils.h"

#include "Core/Application/Application.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/IBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

using ferrix::scene::ISceneNode;

namespace
{

const ferrix::IDevice* Device()
{
    return Singleton<Application>::s_inst.m_device.get();
}

ferrix::scene::ISceneCollisionManager* CollisionManager()
{
    const ferrix::IDevice* device = Device();
    ferrix::scene::CSceneManager* scene = device != nullptr ? device->getSceneManager() : nullptr;
    return scene != nullptr ? scene->getSceneCollisionManager() : nullptr;
}

/// Calls visit on node and its descendants, each before its children.
template <class Visit>
void VisitTree(ISceneNode* node, const Visit& visit)
{
    if (node == nullptr)
    {
        return;
    }
    visit(*node);
    for (ISceneNode& child : node->getChildren())
    {
        VisitTree(&child, visit);
    }
}

/// Moves one buffer into GPU storage, or, once it is there, lets its CPU copy go.
void FlushBuffer(ferrix::video::IBuffer& buffer)
{
    if (buffer.getUsage() == ferrix::video::EBU_CLIENT_MEMORY)
    {
        buffer.changeUsage(ferrix::video::EBU_STATIC);
    }
    if ((buffer.getFlags() & ferrix::video::IBuffer::EF_HAS_DRIVER_OBJECT) != 0)
    {
        buffer.reset(buffer.getSize(), nullptr, false);
    }
    else if (!buffer.bind(false))
    {
        ferrix::os::Printer::log("FlushMeshBuffers: a buffer could not be uploaded",
                                 ferrix::ELL_WARNING);
    }
}

}  // namespace

void setOnAnimateEnabled(ISceneNode* node, bool enabled)
{
    if (node != nullptr)
    {
        node->setAnimated(enabled);
    }
}

void RecursiveSetBoolOnNode(ISceneNode* node, bool value, void (*apply)(ISceneNode*, bool))
{
    VisitTree(node, [&](ISceneNode& visited) { apply(&visited, value); });
}

void SetNodeVisibleRecur(ISceneNode* node, bool visible)
{
    VisitTree(node, [&](ISceneNode& visited) { visited.setVisible(visible); });
}

void SetNodeToSelfIlluminated(ISceneNode* /*node*/) {}

ISceneNode* findSceneNodeRef(ISceneNode* node, const char* name)
{
    if (node == nullptr || name == nullptr)
    {
        return nullptr;
    }
    const char* own = node->getName();
    if (own != nullptr && std::strcmp(own, name) == 0)
    {
        return node;
    }
    for (ISceneNode& child : node->getChildren())
    {
        if (ISceneNode* found = findSceneNodeRef(&child, name))
        {
            return found;
        }
    }
    return nullptr;
}

void GetScreenPosFromWorldPos(const ferrix::core::vector3df& world,
                              ferrix::core::position2d<int>& out)
{
    ferrix::scene::ISceneCollisionManager* collision = CollisionManager();
    out = collision != nullptr ? collision->getScreenCoordinatesFrom3DPosition(world, nullptr)
                               : ferrix::core::position2d<int>(-1000, -1000);
}

bool GetWorldPosFromScreenPos(const Point2D<float>& screen, Point3D<float>& out, float /*unused*/)
{
    ferrix::scene::ISceneCollisionManager* collision = CollisionManager();
    if (collision == nullptr)
    {
        return false;
    }
    const ferrix::core::line3df ray = collision->getRayFromScreenCoordinates(
        ferrix::core::position2di(static_cast<int>(screen.x), static_cast<int>(screen.y)), nullptr);
    ferrix::core::vector3df direction = ray.end - ray.start;
    const float lengthSq = direction.getLengthSQ();
    if (lengthSq != 0.0f)
    {
        direction /= direction.getLength();
    }
    // A ray running along the ground (or no ray at all) meets it nowhere.
    if (direction.z == 0.0f)
    {
        return false;
    }
    const float t = ray.start.z / direction.z;
    out = Point3D<float>(ray.start.x - t * direction.x, ray.start.y - t * direction.y,
                         ray.start.z - t * direction.z);
    return true;
}

void OptimizeStatic(ISceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    // The relative transforms stay as they are: were they replaced by the world ones, the next
    // update of the tree (the path finder reading a room, a forced position update) would apply
    // each parent's transform twice, and a scaled node's turn read back from its world matrix
    // would be wrong.
    node->updateAbsolutePosition(true);
    RecursiveSetBoolOnNode(node, false, &setOnAnimateEnabled);
}

boost::intrusive_ptr<ferrix::scene::IMeshSceneNode> CopyMeshSceneNode(
    ferrix::scene::IMeshSceneNode* node)
{
    const ferrix::IDevice* device = Device();
    ferrix::scene::CSceneManager* scene = device != nullptr ? device->getSceneManager() : nullptr;
    const boost::intrusive_ptr<ferrix::scene::IMesh> mesh =
        node != nullptr ? node->getMesh() : nullptr;
    if (mesh == nullptr || node->getParent() == nullptr || scene == nullptr)
    {
        ferrix::os::Printer::log("CopyMeshSceneNode: needs a mesh node with a mesh and a parent",
                                 ferrix::ELL_WARNING);
        return nullptr;
    }
    const boost::intrusive_ptr<ferrix::scene::IMesh> copy =
        ferrix::scene::createMeshCopy(mesh.get(), device->getVideoDriver(), 0xFFFFFFFFu, 0u);
    ferrix::scene::IMeshSceneNode* added =
        copy != nullptr ? scene->addMeshSceneNode(copy, nullptr, -1, node->getPosition(),
                                                  node->getRotation(), node->getScale())
                        : nullptr;
    if (added == nullptr)
    {
        return nullptr;
    }
    // The scene made it under its root; the caller is its only holder.
    boost::intrusive_ptr<ferrix::scene::IMeshSceneNode> result(added);
    added->remove();
    result->setName(node->getParent()->getName());
    return result;
}

void FlushMeshBuffers(ferrix::scene::IMesh* mesh, bool vertexBuffers, bool indexBuffer,
                      bool includeRunTime)
{
    // Interleaved streams share one buffer: each buffer is treated once a call.
    std::vector<ferrix::video::IBuffer*> treated;
    const auto treat = [&treated](ferrix::video::IBuffer* buffer)
    {
        if (buffer != nullptr && std::find(treated.begin(), treated.end(), buffer) == treated.end())
        {
            treated.push_back(buffer);
            FlushBuffer(*buffer);
        }
    };
    for (ferrix::core::u32 i = 0; mesh != nullptr && i < mesh->getMeshBufferCount(); ++i)
    {
        const boost::intrusive_ptr<ferrix::scene::CMeshBuffer> buffer = mesh->getMeshBuffer(i);
        if (buffer == nullptr || (buffer->Dynamic != 0 && !includeRunTime))
        {
            continue;
        }
        if (vertexBuffers && buffer->Streams != nullptr)
        {
            for (ferrix::video::SVertexStream& stream : *buffer->Streams)
            {
                treat(stream.Buffer.get());
            }
        }
        if (indexBuffer)
        {
            treat(buffer->Primitives.IndexBuffer.get());
        }
    }
}

std::string DBG_GetDetailedNodeName(ISceneNode* node)
{
    std::string text = "Node Info : ";
    if (node == nullptr)
    {
        return text;
    }
    const ferrix::IDevice* device = Device();
    const char* uid = node->getUID() != nullptr ? node->getUID() : "";
    text += "File: ";
    text += device != nullptr && device->getFileSystem() != nullptr
                ? device->getFileSystem()->getFileBasename(uid, true).c_str()
                : uid;
    text += "\n";
    if (node->getChildren().empty())
    {
        return text;
    }
    ISceneNode& first = node->getChildren().front();
    text += "Object: ";
    text += first.getName() != nullptr ? first.getName() : "";
    text += "\n";
    if (!first.getChildren().empty() && first.getChildren().front().getMaterialCount() > 0)
    {
        text += "Textures: ";
    }
    return text;
}
