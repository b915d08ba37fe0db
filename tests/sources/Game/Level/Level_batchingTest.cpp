// The level's side of the static batch: which objects join the batch list, in which order, and
// the buffer sizes handed to the batching driver.
#include "Data/Collada/BatchNodeCompiler.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// An object whose activation condition does not hold at load.
class DormantObject : public GameObject
{
public:
    DormantObject() : GameObject(GO_OTHER) {}
    bool MeetCondition() const override { return false; }
};

class LevelBatchingTest : public ObjectWorld
{
protected:
    /// The sample characters' rows, for the fairy companion.
    const SampleArrays m_arrays;
};

TEST_F(LevelBatchingTest, TheBatchListTakesSceneryAndStaticObjectsInIdOrder)
{
    const struct
    {
        const char* type;
        const char* name;
        bool underlay;
        bool dormant;
        bool batched;
        const char* characterRow = nullptr;
    } cases[] = {
        {"Decor", "crate", false, false, true},
        {"Decor", "floor_under", true, false, false},
        {"Module", "Player_Start", false, false, true},
        {"Decor", "PlayerStatue", false, false, true},
        {"Module", "module_under", true, false, false},
        {"Door", "gate", false, false, true},
        {"Door", "PlayerDoor", false, false, false},
        {"Door", "gate_sealed", false, true, false},
        {"OpenableContainer", "chest", false, false, true},
        {"DestructibleContainer", "barrel", false, false, true},
        {"DestructibleContainer", "barrel_under", true, false, false},
        {"TimerTrap", "vent", false, false, true},
        {"TriggerTrap", "plate_trap", false, false, true},
        {"AnimatedDecor", "portal", false, false, true},
        {"AnimatedDecor", "portal_unlit", false, true, false},
        {"Player", "hero", false, false, false},
        // Characters move every frame: a batched copy would stand still beside them.
        {"Character", "skeleton", false, false, false},
        {"Character", "fairy_companion", false, false, false, "Fairy_Fire"},
        {"TriggerObject", "lever", false, false, false},
        {"LightPoint", "torch", false, false, false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        ObjectBase* object = nullptr;
        if (c.dormant)
        {
            object =
                m_manager
                    .Add(std::unique_ptr<ObjectBase>(new (MEMORY_HINT_DEFAULT) DormantObject()),
                         c.name, c.type, -1, false)
                    .GetObject();
        }
        else
        {
            object = Make(c.type, c.name);
        }
        ASSERT_NE(object, nullptr) << c.name;
        if (c.characterRow != nullptr)
        {
            auto* character = static_cast<Character*>(object);
            character->UpdateBaseProperties(
                Arrays::GetMemberIDByString<Arrays::CharacterTable>(c.characterRow));
            ASSERT_TRUE(character->IsFaerie()) << c.name;
        }
        if (c.underlay)
        {
            object->SetProperty("isUnderlay", "1");
        }
        ASSERT_EQ(object->IsUnderlay(), c.underlay) << c.name;
        EXPECT_EQ(Level::IsBatchedAtLoad(*static_cast<GameObject*>(object)), c.batched) << c.name;
        if (c.batched)
        {
            expected.push_back(c.name);
        }
    }

    m_level.m_batchCompiler = std::make_unique<batch::BatchNodeCompiler>();
    m_level._LoadBatchList();
    std::vector<std::string> listed;
    for (const GameObject* object : m_level.m_batchCompiler->GetObjects())
    {
        listed.push_back(object->GetName());
    }
    EXPECT_EQ(listed, expected);
}

TEST_F(LevelBatchingTest, BufferSizesFollowThePipelineAndTheDriverGetsTwoPercentMore)
{
    LevelConfig* config = Make<LevelConfig>("LevelConfig", "config");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->m_progVertexBufferSize, 5242880);
    EXPECT_EQ(config->m_progIndexBufferSize, 655360);
    config->m_fixVertexBufferSize = 1000;
    config->m_fixIndexBufferSize = 300;
    config->m_fixQuantize = true;

    const Level::BatchBufferSizes programmable = Level::ChooseBatchBufferSizes(config, true);
    EXPECT_EQ(programmable.vertexBytes, 5242880);
    EXPECT_EQ(programmable.indexBytes, 655360);
    EXPECT_FALSE(programmable.quantize);
    const Level::BatchBufferSizes fixed = Level::ChooseBatchBufferSizes(config, false);
    EXPECT_EQ(fixed.vertexBytes, 1000);
    EXPECT_EQ(fixed.indexBytes, 300);
    EXPECT_TRUE(fixed.quantize);
    EXPECT_EQ(Level::ChooseBatchBufferSizes(nullptr, true).vertexBytes, 0);

    const struct
    {
        std::int32_t bytes;
        ferrix::core::u32 limit;
    } limits[] = {
        {5242880, 5347737u},      {655360, 668467u}, {1000, 1020u}, {49, 49u}, {0, 0u}, {-7, 0u},
        {2147483647, 2190433319u}};
    for (const auto& l : limits)
    {
        EXPECT_EQ(Level::DriverLimit(l.bytes), l.limit) << l.bytes;
    }
}

}  // namespace
