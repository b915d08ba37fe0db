// Materials found by name over a model's mesh nodes, and the colour effects that only the game's
// own materials take.
#include "Core/Verizude/SceneManager.h"
#include "support/GlowScene.h"

#include "ferrix/scene/ISceneNode.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::vector3df;

/// The three effect values of material.
struct Effects
{
    vector3df colour;
    float saturation = 0;
    float alpha = 0;
    bool operator==(const Effects&) const = default;
};

/// Calls access (a get or a set of one parameter) with the id and the field of each value.
template <class Access>
void EachValue(const ferrix::video::CMaterial& material, Effects& effects, Access access)
{
    const auto* renderer = material.getRenderer().get();
    EXPECT_TRUE(access(renderer->getParameterID("Object_Color", 0), effects.colour));
    EXPECT_TRUE(access(renderer->getParameterID("Object_Saturation", 0), effects.saturation));
    EXPECT_TRUE(access(renderer->getParameterID("Object_Alpha", 0), effects.alpha));
}

Effects Read(const ferrix::video::CMaterial& material)
{
    Effects effects;
    EachValue(material, effects,
              [&material](ferrix::core::u16 id, auto& value)
              { return material.getParameter(id, 0, value); });
    return effects;
}

void Write(ferrix::video::CMaterial& material, Effects effects)
{
    EachValue(material, effects,
              [&material](ferrix::core::u16 id, const auto& value)
              { return material.setParameter(id, 0, value); });
}

TEST(SceneManager_materialsTest, EffectsReachOnlyTheGamesMaterialsAndSkipUnsetValues)
{
    const vector3df blue(0, 0, 1);
    const Effects before{vector3df(0.5f, 0.5f, 0.5f), 0.5f, 0.5f};
    const struct
    {
        const char* renderer;
        const char* name;
        vector3df colour;
        float saturation;
        float alpha;
        Effects after;
    } cases[] = {
        {"HV_ColorEffects", "CE_Glow", blue, 0.98f, -1.0f, {blue, 0.98f, 0.5f}},
        {"HV_Diffuse", "HV_skin", vector3df(-1, 1, 1), -1.0f, 0.25f, {before.colour, 0.5f, 0.25f}},
        {"HV_Xray", "XR_", blue, 0.1f, 0.2f, {blue, 0.1f, 0.2f}},
        {"HV_Xray", "XR", blue, 0.1f, 0.2f, before},
        {"HV_ColorEffects", "SH_shadow", blue, 0.1f, 0.2f, before},
        {"pbr", "CE_Glow", blue, 0.1f, 0.2f, before},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.renderer) + " " + c.name);
        const boost::intrusive_ptr<ferrix::video::CMaterial> material =
            ColourEffectMaterial(c.renderer, c.name);
        Write(*material, before);
        SceneManager::SetMaterialEffects(material.get(), c.colour, c.saturation, c.alpha);
        EXPECT_EQ(Read(*material), c.after);
    }
}

TEST(SceneManager_materialsTest, MaterialsAreFoundByPrefixOrWholeNameBelowTheStart)
{
    const GlowScene scene;
    ASSERT_NE(scene.Root(), nullptr);
    EXPECT_EQ(SceneManager::GetMaterial(scene.Root(), "CE_Glow", true).get(), scene.Glow());
    EXPECT_EQ(SceneManager::GetMaterial(scene.Root(), "CE_Glow", false), nullptr);
    EXPECT_EQ(SceneManager::GetMaterial(scene.Root(), "CE_Glow_crate", false).get(), scene.Glow());
    EXPECT_EQ(SceneManager::GetMaterial(scene.Root(), "CE_Glow_crate_", true), nullptr);
    EXPECT_EQ(
        SceneManager::GetMaterial(scene.Root()->getSceneNodeFromUID("crate"), "CE_", true).get(),
        scene.Glow())
        << "the start node counts";
    EXPECT_EQ(SceneManager::GetMaterial(scene.Root()->getSceneNodeFromUID("view"), "CE_", true),
              nullptr)
        << "no mesh below the camera";
    EXPECT_EQ(SceneManager::GetMaterial(nullptr, "CE_", true), nullptr);
    EXPECT_EQ(SceneManager::GetMaterial(scene.Root(), nullptr, true), nullptr);
}

}  // namespace
