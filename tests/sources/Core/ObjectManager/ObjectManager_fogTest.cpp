#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Module.h"
#include "support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

class ObjectManagerFogTest : public ObjectWorld
{
protected:
    Module* AddModule(const char* name, const Point3D<float>& position,
                      const Point3D<float>& fogColor = Module::UNINIT_FOG_COLOR)
    {
        Module* module =
            static_cast<Module*>(m_manager.GetNewObject("Module", name, -1, false).GetObject());
        module->SetPosition(position, false);
        module->m_fogColor = fogColor;
        return module;
    }
};

TEST_F(ObjectManagerFogTest, NearbyModulesBlendByDistanceAndTheSumIsCapped)
{
    AddModule("a", {0, 0, 0}, {100, 50, 200});
    AddModule("unset", {10, 0, 0});
    AddModule("black", {0, 0, 0}, {0, 0, 0});
    ObjectBase* block = m_manager.GetNewObject("Block", "not listed", -1, false).GetObject();
    const auto& modules = m_manager.GetModules();
    EXPECT_EQ(std::find(modules.begin(), modules.end(), block), modules.end())
        << "only objects made from \"Module\" are listed";
    struct Case
    {
        Point3D<float> position;
        Point3D<float> color;
    };
    for (const Case& c : {Case{{0, 0, 0}, {100, 50, 200}}, Case{{0, 100, 0}, {50, 25, 100}},
                          Case{{0, 0, 200}, {0, 0, 0}}, Case{{300, 0, 0}, {0, 0, 0}}})
    {
        EXPECT_EQ(m_manager.GetDynamicFogColorAtPos(c.position, 2.0f), c.color);
    }
    AddModule("b", {0, 0, 0}, {200, 200, 100});
    EXPECT_EQ(m_manager.GetDynamicFogColorAtPos({0, 0, 0}, 2.0f), Point3D<float>(255, 250, 255));
}

TEST_F(ObjectManagerFogTest, UnsetModulesShareAColourPerRingAroundTheFirstModule)
{
    Module* first = AddModule("first", {0, 0, 0});
    Module* near = AddModule("near", {150, 0, 0});
    Module* set = AddModule("set", {0, 100, 0}, {1, 2, 3});
    Module* middle = AddModule("middle", {0, 250, 0});
    Module* far = AddModule("far", {450, 0, 0});
    const std::vector<Point3D<float>> colors = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}};
    std::srand(5);
    m_manager.InitModulesFogColor(colors, 2);
    EXPECT_EQ(near->m_fogColor, first->m_fogColor) << "both within the first 200 units";
    EXPECT_EQ(set->m_fogColor, Point3D<float>(1, 2, 3));
    EXPECT_FALSE(middle->m_fogColor == first->m_fogColor);
    EXPECT_FALSE(far->m_fogColor == first->m_fogColor);
    EXPECT_FALSE(far->m_fogColor == middle->m_fogColor);
    for (const Module* module : {first, middle, far})
    {
        EXPECT_NE(std::find(colors.begin(), colors.end(), module->m_fogColor), colors.end());
    }
    EXPECT_EQ(m_manager.GetModules().front(), first);
    EXPECT_EQ(m_manager.GetModules().back(), far);
}

}  // namespace
