// An object's script holding an effect in the running sample dungeon on a real OpenGL ES 2.0
// context: the hero's script grabs the sparks on the hero, stretches their emitter towards a
// point or an object, and drops them back into their pool; what it does not hold it can neither
// stretch nor drop.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/StreamBuffer.h"
#include "support/LevelGame.h"

#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/scene/ISceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace lua = sfc::script::lua;

namespace
{

constexpr const char* HERO_SCRIPT = R"(
function Grab(row) held = GrabFX(row) return held end
function StretchTo(x, y, z) SetFXEndPoint(held, x, y, z) end
function StretchToObject(name) SetFXEndPoint(held, GetObjectByName(name)) end
function StretchOddly() SetFXEndPoint(held, 1, 2) end
function Drop() DropFX(held) end
function StretchOther(fx) SetFXEndPoint(fx, 5000, 0, 0) end
function DropOther(fx) DropFX(fx) end
)";

class GameObjectLuaWorldEffectsTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        m_hero->createBindings(m_script.GetBinder());
        const std::string chunk = HERO_SCRIPT;
        StreamBuffer buffer;
        (void)buffer.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        ASSERT_EQ(m_script.GetInstance().loadFile(buffer).m_code, 0);
    }

    static VisualFXManager& FX() { return Singleton<VisualFXManager>::s_inst; }
    static std::int32_t Row(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(name);
    }
    /// The sparks' pool, which the grabbed row plays from.
    static const VisualFXManager::AnimatedFXInfo& Sparks()
    {
        return FX().GetPools().at(
            static_cast<std::size_t>(Arrays::GetMemberIDByString<Arrays::EffectDict>("spark")));
    }
    /// The x offset of the first emitter below fx's node, which an end point stretches.
    static float EmitterX(const AnimatedFX& fx)
    {
        const auto find = [](auto& self, ferrix::scene::ISceneNode* node) -> float
        {
            if (node->getType() == ferrix::collada::ESNT_COLLADA_PARTICLE_SYSTEM)
            {
                return node->getPosition().x;
            }
            for (ferrix::scene::ISceneNode& child : node->getChildren())
            {
                if (const float x = self(self, &child); !std::isnan(x))
                {
                    return x;
                }
            }
            return NAN;
        };
        return find(find, fx.GetVisualObject()->GetSceneNode());
    }
    /// One argument of a call: a number, an object's or instance's id, or a name.
    struct Arg
    {
        float number = 0.0f;
        const lua::UserData* object = nullptr;
        const char* name = nullptr;
    };
    /// Calls function with arguments; the first result's object, if any.
    lua::UserData* Call(const char* function, std::initializer_list<Arg> given = {})
    {
        lua::Arguments arguments;
        for (const Arg& arg : given)
        {
            lua::Value& value = arguments.add();
            if (arg.name != nullptr)
            {
                value.setString(arg.name);
            }
            else if (arg.object != nullptr)
            {
                value.setLuaId(arg.object);
            }
            else
            {
                value.setNumber(arg.number);
            }
        }
        lua::ReturnValues results;
        m_script.Call(function, arguments, results);
        EXPECT_EQ(results.m_error.m_code, 0) << function << ": " << results.m_error.m_message;
        return results.size() > 0 ? results.at(0)->getUserData() : nullptr;
    }
    static std::size_t TimesFree(const AnimatedFX* fx)
    {
        const auto& free = Sparks().free;
        return static_cast<std::size_t>(std::count(free.begin(), free.end(), fx));
    }

    Character* m_hero = nullptr;
    LuaScript m_script{false};
};

TEST_F(GameObjectLuaWorldEffectsTest, AScriptHoldsStretchesAndDropsTheEffectItGrabbed)
{
    auto* fx = dynamic_cast<AnimatedFX*>(Call("Grab", {{static_cast<float>(Row("arrow_impact"))}}));
    ASSERT_NE(fx, nullptr) << "the instance reaches the script by its id";
    EXPECT_EQ(fx->GetOwner(), m_hero);
    EXPECT_TRUE(fx->IsHeldByScript());
    EXPECT_EQ(fx->GetLoops(), -1) << "held, it loops until dropped";
    Frame();
    ASSERT_FALSE(std::isnan(EmitterX(*fx))) << "the sparks have an emitter";

    // 1000 units from the hero's target position: the emitter goes 0.3 of it back, halved.
    const Point3D<float> from = m_hero->GetTargetPosition();
    Call("StretchTo", {{from.x + 1000.0f}, {from.y}, {from.z}});
    EXPECT_NEAR(EmitterX(*fx), -150.0f, 0.5f);
    Call("StretchOddly");
    EXPECT_NEAR(EmitterX(*fx), -150.0f, 0.5f) << "two numbers are no end point";
    // Towards the skeleton king across the crypt: its target position is the end point.
    GameObject* king = App().m_objectManager->GetObjectByName("skeleton_king", -1, false);
    ASSERT_NE(king, nullptr);
    Call("StretchToObject", {{0.0f, nullptr, "skeleton_king"}});
    const Point3D<float> toKing = king->GetTargetPosition() - from;
    EXPECT_NEAR(EmitterX(*fx), -0.15f * toKing.length(), 0.5f);

    // Dropped: back in its pool, hidden; dropping or stretching it again does nothing.
    Call("Drop");
    EXPECT_FALSE(fx->IsHeldByScript());
    EXPECT_EQ(fx->GetOwner(), nullptr);
    EXPECT_FALSE(fx->IsVisible());
    EXPECT_EQ(TimesFree(fx), 1u);
    const float dropped = EmitterX(*fx);
    Call("StretchOther", {{0.0f, fx}});
    Call("DropOther", {{0.0f, fx}});
    EXPECT_EQ(EmitterX(*fx), dropped);
    EXPECT_EQ(TimesFree(fx), 1u);
}

TEST_F(GameObjectLuaWorldEffectsTest, WhatTheScriptDoesNotHoldItNeitherStretchesNorDrops)
{
    // An instance the game grabbed for itself, and values that are no held instance.
    AnimatedFX* own = FX().GrabAnimFX(Row("arrow_impact"), m_hero);
    ASSERT_NE(own, nullptr);
    Frame();
    const float rest = EmitterX(*own);
    const struct
    {
        const char* what;
        Arg arg;
    } cases[] = {
        {"the game's own instance", {0.0f, own}},
        {"an object's id", {0.0f, m_hero}},
        {"a number", {1.0f}},
        {"a name", {0.0f, nullptr, "arrow_impact"}},
    };
    for (const auto& c : cases)
    {
        Call("StretchOther", {c.arg});
        Call("DropOther", {c.arg});
        EXPECT_EQ(EmitterX(*own), rest) << c.what;
        EXPECT_TRUE(own->IsVisible()) << c.what;
        EXPECT_EQ(own->GetOwner(), m_hero) << c.what;
    }
    EXPECT_EQ(Call("Grab", {{static_cast<float>(Arrays::AnimatedEffectTable::size)}}), nullptr)
        << "a row beyond the table grabs nothing";
    FX().DropAnimatedFX(own);
}

}  // namespace
