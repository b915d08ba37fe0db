// The pooled drops' models on a headless OpenGL ES 2.0 device: each category of the sample
// bundle's audio-visual table shows its node of the compiled drop scene, a category outside the
// table the "dummy_itemdrop_bag" node, and the footprint is half again as wide as the model.
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemObject.h"
#include "support/GameGLDevice.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ItemObject_modelTest : public ::testing::Test
{
protected:
    ItemObject_modelTest() { Singleton<Application>::s_inst.m_objectManager = &m_manager; }
    ~ItemObject_modelTest() override
    {
        m_manager.Flush();
        Singleton<Application>::s_inst.m_objectManager = nullptr;
    }

    GameGLDevice m_gl{64};
    const SampleArrays m_arrays;
    ObjectManager m_manager;
};

TEST_F(ItemObject_modelTest, EachCategoryShowsItsNodeOfTheDropScene)
{
    ASSERT_NE(m_gl.device, nullptr);
    const struct
    {
        int category;
        const char* node;
        float widthUnits;
    } cases[] = {
        {0, "itemdrop_bag", 60.0f},        {1, "itemdrop_gold", 45.0f},
        {2, "itemdrop_potion", 37.5f},     {3, "itemdrop_weapon", 75.0f},
        {99, "dummy_itemdrop_bag", 60.0f},
    };
    for (const auto& c : cases)
    {
        auto* drop =
            static_cast<ItemObject*>(m_manager.Spawn("Item", c.node, false, false).GetObject());
        ASSERT_NE(drop, nullptr);
        drop->InitOnce(c.category);
        const VisualObject* visual = drop->GetVisualObject();
        ASSERT_NE(visual, nullptr) << c.node;
        EXPECT_NE(visual->GetSpecificNode((std::string(c.node) + "-node").c_str()), nullptr)
            << c.node;
        const auto& box = drop->GetRelativeAABB();
        EXPECT_NEAR(box.maxEdge.x - box.minEdge.x, c.widthUnits, 0.5f) << c.node;
    }
}

}  // namespace
