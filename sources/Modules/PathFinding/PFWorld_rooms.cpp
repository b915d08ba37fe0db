// Rooms loaded from level models. Until the navigation meshes arrive, a room is the box of the
// model's floor meshes (widened in height, as floors are); its ground rectangle gives it one
// open floor at the top of its first floor mesh.
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/scene/ISceneNode.h"

#include <cstring>

namespace
{

/// The text found in the names of a model's floor meshes.
constexpr const char* FLOOR_MARK = "floor";
/// How far a floor's box reaches above and below its mesh, in world units.
constexpr float FLOOR_BOX_REACH = 1000.0f;

/// The node's own name, or its parent's when it has none.
const char* EffectiveName(const ferrix::scene::ISceneNode* node)
{
    const char* name = node->getName();
    if ((name == nullptr || name[0] == '\0') && node->getParent() != nullptr)
    {
        return node->getParent()->getName();
    }
    return name != nullptr ? name : "";
}

}  // namespace

void PFRoom::AddToBox(const ferrix::core::aabbox3d<float>& box)
{
    m_box.addInternalBox(box);
    m_minX = m_box.minEdge.x;
    m_minY = m_box.minEdge.y;
    m_maxX = m_box.maxEdge.x;
    m_maxY = m_box.maxEdge.y;
}

PFRoom* PFWorld::LoadRoom(ferrix::scene::ISceneNode* node, std::uint32_t id, const char* name)
{
    if (node == nullptr)
    {
        ReportAssertFailure("node", __FILE__, __LINE__);
        return nullptr;
    }
    const MemoryContext booked(MemoryContext::PF_LOAD_ROOM);
    node->updateAbsolutePosition(true);
    ferrix::scene::ISceneNode::NodeArray meshes;
    node->getSceneNodesFromType(ferrix::collada::ESNT_COLLADA_MESH, meshes);
    node->getSceneNodesFromType(ferrix::scene::ESNT_MESH, meshes);
    PFRoom room;
    room.m_name = name != nullptr ? name : "";
    room.m_id = id;
    room.m_world = this;
    room.m_floorsLoaded = true;
    bool hasFloor = false;
    for (ferrix::scene::ISceneNode* mesh : meshes)
    {
        if (std::strstr(EffectiveName(mesh), FLOOR_MARK) == nullptr)
        {
            continue;
        }
        ferrix::core::aabbox3d<float> box = mesh->getTransformedBoundingBox();
        if (!hasFloor)
        {
            room.m_floor.m_height = box.maxEdge.z;
        }
        box.minEdge.z -= FLOOR_BOX_REACH;
        box.maxEdge.z += FLOOR_BOX_REACH;
        if (hasFloor)
        {
            room.AddToBox(box);
        }
        else
        {
            room.m_box = box;
            room.AddToBox(box);
        }
        hasFloor = true;
    }
    if (!hasFloor)
    {
        return nullptr;
    }
    PFRoom& added = m_rooms.emplace_back(std::move(room));
    if (m_hasBox)
    {
        m_box.addInternalBox(added.m_box);
    }
    else
    {
        m_box = added.m_box;
        m_hasBox = true;
    }
    return &added;
}
