#pragma once

#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/CEmptySceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "scene/TriangleMeshSupport.h"
#include "video/CNullDriver.h"

#include <string>
#include <vector>

namespace testing_support
{

/// A ground rectangle at height z, split into square cells of cell units.
struct FloorRect
{
    float minX, minY, maxX, maxY, z, cell;
};

/// A scene-file node's stand-in: a named node with the user-property text of a scene file.
class PropertyNode : public ferrix::scene::CEmptySceneNode
{
public:
    explicit PropertyNode(std::string properties)
        : CEmptySceneNode(-1), m_properties(std::move(properties))
    {
    }
    const char* getUserPropertyStr() const override
    {
        return m_properties.empty() ? nullptr : m_properties.c_str();
    }

private:
    std::string m_properties;
};

/// Floor meshes built as a scene file lays them out (an unnamed mesh node under a named node
/// with user properties) in a scene over a null driver, loaded into the navigation world.
class NavigationScene
{
public:
    NavigationScene() { Singleton<PFWorld>::s_inst.Flush(); }
    ~NavigationScene() { Singleton<PFWorld>::s_inst.Flush(); }

    /// An empty model node to put floors under.
    ferrix::scene::ISceneNode* Model() { return m_scene->addEmptySceneNode(); }

    /// The triangles of rects, two per cell.
    static std::vector<ferrix::core::triangle3df> Triangles(const std::vector<FloorRect>& rects)
    {
        std::vector<ferrix::core::triangle3df> out;
        for (const FloorRect& r : rects)
        {
            for (float x = r.minX; x < r.maxX; x += r.cell)
            {
                for (float y = r.minY; y < r.maxY; y += r.cell)
                {
                    const ferrix::core::vector3df a(x, y, r.z), b(x + r.cell, y, r.z),
                        c(x + r.cell, y + r.cell, r.z), d(x, y + r.cell, r.z);
                    out.emplace_back(a, b, c);
                    out.emplace_back(a, c, d);
                }
            }
        }
        return out;
    }

    /// Adds a floor mesh under model: its node is named name and carries properties.
    void AddFloor(ferrix::scene::ISceneNode* model, const char* name,
                  const std::vector<FloorRect>& rects, const std::string& properties = "")
    {
        boost::intrusive_ptr<PropertyNode> named(new PropertyNode(properties), false);
        named->setName(name);
        model->addChild(named.get());
        (void)m_scene->addMeshSceneNode(makeTriangleMesh(m_driver.get(), Triangles(rects)),
                                        named.get());
    }

    /// A room of one model holding the given floors.
    PFRoom* Room(const char* name,
                 const std::vector<std::pair<const char*, std::vector<FloorRect>>>& floors,
                 const std::string& properties = "")
    {
        ferrix::scene::ISceneNode* model = Model();
        for (const auto& [floorName, rects] : floors)
        {
            AddFloor(model, floorName, rects, properties);
        }
        return Singleton<PFWorld>::s_inst.LoadRoom(model, 0, name);
    }

    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    boost::intrusive_ptr<ferrix::scene::CSceneManager> m_scene{
        new ferrix::scene::CSceneManager(m_driver.get(), nullptr, nullptr, nullptr, nullptr),
        false};
};

}  // namespace testing_support
