// The visual object over the sample character loaded through the scene asset loader: its root
// shows the owner, turns follow the game's angle convention, zones hide it, and what the model
// lacks (a modular skin, a weapon file) answers neutrally; the sample knight, modular over the
// clips' skeleton, names the modules of its equipment slots' categories and holds its sword at
// the right hand's anchor. A static owner whose model does not animate is frozen in place; any
// other animates.
#include "Game/Helpers/VisualObject.h"

#include "Game/Objects/Decor.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "support/CapturingLogger.h"
#include "support/SampleCharacter.h"

#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/collada/CSceneNode.h"
#include "ferrix/scene/CSceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{

class VisualObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(character.gl.device, nullptr);
        const int pose = SampleCharacter::Id("template");
        visual = std::make_unique<VisualObject>(&owner, Arrays::AnimDict::members[pose].Name, "");
        ASSERT_NE(visual->GetSceneNode(), nullptr);
        root = dynamic_cast<RootSceneNode*>(visual->GetSceneNode());
        ASSERT_NE(root, nullptr);
    }

    SampleCharacter character;
    GameObject owner{ObjectBase::GO_OTHER};
    std::unique_ptr<VisualObject> visual;
    RootSceneNode* root = nullptr;
};

TEST_F(VisualObjectTest, TheRootShowsTheOwnerInTheScene)
{
    EXPECT_EQ(root->GetGameObject(), &owner);
    EXPECT_EQ(root->getParent(), character.gl.device->getSceneManager()->getRootSceneNode());
    EXPECT_NE(visual->GetAnimController(), nullptr);
    EXPECT_NE(visual->GetSpecificNode("Bip01"), nullptr);
}

TEST_F(VisualObjectTest, TurnsFollowTheGamesAngles)
{
    struct Case
    {
        Point3D<float> angles;
        ferrix::core::quaternion expected;
    };
    const float half = std::numbers::sqrt2_v<float> / 2.0f;
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0, 1}},
        // A yaw turns about z the other way round, a pitch about y, a roll about x.
        {{0, 0, quarter}, {0, 0, -half, half}},
        {{quarter, 0, 0}, {0, -half, 0, half}},
        {{0, quarter, 0}, {half, 0, 0, half}},
    };
    for (const Case& c : cases)
    {
        visual->SetRotation(c.angles);
        const ferrix::core::quaternion& got = root->getRotation();
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(got.w, c.expected.w, 1e-6f);
    }
}

TEST_F(VisualObjectTest, AStaticOwnerThatDoesNotAnimateIsFrozenInPlace)
{
    Decor decor;
    AnimatedDecor animatedDecor;
    GameObject plainStatic{ObjectBase::GO_OTHER};
    plainStatic.SetStatic(true);
    GameObject moving{ObjectBase::GO_OTHER};
    struct Case
    {
        const char* name;
        GameObject* owner;
        bool frozen;
    };
    const Case cases[] = {
        {"decor", &decor, true},
        {"plain static object", &plainStatic, true},
        {"animated decor", &animatedDecor, false},
        {"object that moves", &moving, false},
    };
    const char* file = Arrays::AnimDict::members[SampleCharacter::Id("template")].Name;
    const ferrix::core::vector3df place(5.0f, 6.0f, 1.0f);
    for (const Case& c : cases)
    {
        c.owner->SetPosition(Point3D<float>(place), false);
        const VisualObject placed(c.owner, file, "");
        ferrix::scene::ISceneNode* node = placed.GetSceneNode();
        ASSERT_NE(node, nullptr) << c.name;
        ferrix::scene::ISceneNode* bone = placed.GetSpecificNode("Bip01");
        ASSERT_NE(bone, nullptr) << c.name;
        EXPECT_EQ(node->isAnimated(), !c.frozen) << c.name;
        EXPECT_EQ(bone->isAnimated(), !c.frozen) << c.name << ": the whole tree";
        if (c.frozen)
        {
            EXPECT_EQ(node->getAbsolutePosition(), place)
                << c.name << ": in place before any animation step";
        }
    }
}

TEST_F(VisualObjectTest, AZonedOwnerOutsideTheVisibleZoneIsHidden)
{
    owner.SetInVisibleZone(false);
    visual->SyncVisibility();
    EXPECT_FALSE(root->isVisible());
    owner.SetInVisibleZone(true);
    visual->SyncVisibility();
    EXPECT_FALSE(root->isVisible()) << "shown at the next animation step";
    root->onAnimate(33);
    EXPECT_TRUE(root->isVisible());
    owner.DisableZoning();
    owner.SetInVisibleZone(false);
    visual->SyncVisibility();
    root->onAnimate(66);
    EXPECT_TRUE(root->isVisible()) << "zoning off";
}

TEST_F(VisualObjectTest, WhatTheModelLacksAnswersNeutrally)
{
    EXPECT_EQ(visual->GetModularCategoryCount(), 0);
    EXPECT_EQ(visual->GetModularCategoryId("MC_Torso"), -1);
    EXPECT_STREQ(visual->GetModularModuleName(0, 0), "???");
    EXPECT_EQ(visual->GetModularModuleId(0, "MC_Torso__naked"), -1);
    visual->SetModularSkin(0, 0);

    testing_support::CapturingLogger log;
    visual->SetWeaponSkin("No_Such_Sword", 1, 1);
    EXPECT_EQ(visual->GetWeapon(1), nullptr) << "the hand stays empty";
    EXPECT_NE(log.text().find("weapons/No_Such_Sword.bdae"), std::string::npos)
        << "logged with its file name: " << log.text();
    visual->SetWeaponSkin(nullptr, 2, 2);
    EXPECT_EQ(visual->GetWeapon(2), nullptr);
}

TEST_F(VisualObjectTest, TheModularKnightChangesModulesAndHoldsItsSwordInTheRightHand)
{
    GameObject hero{ObjectBase::GO_OTHER};
    VisualObject knight(&hero, "data/3D/characters/knight/knight.bdae", nullptr);
    ASSERT_NE(knight.GetSceneNode(), nullptr);
    EXPECT_NE(knight.GetSpecificNode("Bip01"), nullptr) << "the clips' skeleton";

    ASSERT_EQ(knight.GetModularCategoryCount(), 4);
    const int head = knight.GetModularCategoryId("MC_Head");
    ASSERT_EQ(head, 3);
    EXPECT_STREQ(knight.GetModularModuleName(head, 0), "#MC_Head__placeholder-mesh-skin");
    EXPECT_EQ(knight.GetModularModuleId(head, "MC_Head__naked"), 1);
    EXPECT_EQ(knight.GetModularModuleId(head, "helm_iron"), 2);
    const auto* modular = static_cast<const ferrix::collada::CModularSkinnedMeshSceneNode*>(
        knight.GetSpecificNode(ferrix::collada::ESNT_COLLADA_MODULAR_SKINNED_MESH));
    ASSERT_NE(modular, nullptr);
    const auto headSlot = static_cast<ferrix::core::u32>(head);
    EXPECT_EQ(modular->getModularMesh()->getCurrentModuleId(headSlot), 1)
        << "the knight's own clothes by default";
    knight.SetModularSkin(head, 2);
    EXPECT_EQ(modular->getModularMesh()->getCurrentModuleId(headSlot), 2);
    knight.SetModularSkin(head, -1);
    EXPECT_EQ(modular->getModularMesh()->getCurrentModuleId(headSlot), -1)
        << "bare of the category";

    knight.SetWeaponSkin("sword", 1, 1);
    ASSERT_NE(knight.GetWeapon(1), nullptr);
    const ferrix::scene::ISceneNode* anchor = knight.GetWeapon(1)->getParent();
    ASSERT_EQ(anchor, knight.GetSpecificNode("anchor_weapon_right_offset"));
    EXPECT_STREQ(anchor->getParent()->getName(), "Bip01 R Arm");
    knight.SetWeaponSkin(nullptr, 1, 1);
    EXPECT_EQ(knight.GetWeapon(1), nullptr);
}

}  // namespace
