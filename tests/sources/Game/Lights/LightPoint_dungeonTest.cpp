// The sample dungeon lit by the lights of its light-set file on a real OpenGL ES 2.0 context:
// the player's light follows the hero and fills the first light set and light tweaker, and the
// hero's chest facing it is much brighter than with the light's colour tweaked to black.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Lights/LightPoint.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Game/Objects/Characters/Character.h"
#include "Shell/Screenshot.h"
#include "support/LevelGame.h"

#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CLight.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>

namespace
{

class LightPointDungeonTest : public LevelGame
{
protected:
    static SceneManager& Scene()
    {
        return *dynamic_cast<SceneManager*>(App().m_device->getSceneManager());
    }
    static LightPoint* Light(const char* prefix)
    {
        std::list<LightBase*> lights;
        App().m_objectManager->GetLightBaseList(lights);
        for (LightBase* light : lights)
        {
            if (light->GetName().starts_with(prefix))
            {
                return static_cast<LightPoint*>(light);
            }
        }
        return nullptr;
    }
    static Character* Hero()
    {
        const PlayerInfo* player = &App().m_playerManager->GetLocalPlayer(0, true);
        return player != nullptr ? player->m_character : nullptr;
    }
    /// The summed colour of the screen pixels within 6 pixels of world's screen point.
    static int BrightnessNear(const Point3D<float>& world)
    {
        const boost::intrusive_ptr<ferrix::video::CImage> shot =
            TakeScreenshot(*App().m_device->getVideoDriver());
        if (!shot)
        {
            return -1;
        }
        const ferrix::core::position2di at =
            App()
                .m_device->getSceneManager()
                ->getSceneCollisionManager()
                ->getScreenCoordinatesFrom3DPosition(world.toVector(), nullptr);
        int sum = 0;
        const auto size = shot->getDimension();
        for (int y = std::max(0, at.y - 6); y < std::min(size.height, at.y + 6); ++y)
        {
            for (int x = std::max(0, at.x - 6); x < std::min(size.width, at.x + 6); ++x)
            {
                const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
                sum += p[0] + p[1] + p[2];
            }
        }
        return sum;
    }
    /// Enough frames for a change to reach the kept render lists.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame();
        }
    }
};

TEST_F(LightPointDungeonTest, TheHerosLightFillsTheFirstSetFollowsHimAndLightsHim)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    LightPoint* playerLight = Light(LightPoint::PLAYER_LIGHT_PREFIX);
    LightPoint* torch = Light("torch_crypt");
    Character* hero = Hero();
    ASSERT_NE(playerLight, nullptr);
    ASSERT_NE(torch, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(playerLight->GetLightNode(), nullptr);

    // The light-set file's colours on the 0 to 1 scale, in the first set and tweaker.
    const ferrix::video::CLight& light = *playerLight->GetLightNode()->getLight();
    EXPECT_FLOAT_EQ(light.DiffuseColor.g, 214.0f / 255.0f);
    EXPECT_FLOAT_EQ(light.Radius, 900.0f);
    EXPECT_EQ(Scene().GetLightSetManager().GetLight(0, 0), &light);
    const PlayerLightTweaker& tweaker = *App().m_lightTweakers[0];
    EXPECT_EQ(tweaker.m_lights[0], playerLight);
    EXPECT_EQ(tweaker.m_diffuseColor[0], ferrix::video::SColor(255, 255, 214, 160));
    EXPECT_EQ(playerLight->m_attachedTo, hero->GetName());

    // It follows the hero; the torch stays where its offset puts it.
    Frames(2);
    EXPECT_EQ(Point3D<float>(playerLight->GetLightNode()->getPosition()),
              hero->GetPosition() + Point3D<float>(0, -150, 200));
    EXPECT_EQ(Point3D<float>(torch->GetLightNode()->getPosition()), Point3D<float>(0, 800, 400));

    // The hero's chest lit by his light, then with the light's diffuse colour tweaked to black
    // (the scene's ambient light only), then lit again.
    const Point3D<float> chest = hero->GetPosition() + Point3D<float>(0, 0, 100);
    // The batched ground under the light, and a stretch of it farther off.
    Point3D<float> underLight(playerLight->GetLightNode()->getPosition());
    underLight.z = 0.0f;
    const Point3D<float> farGround = underLight + Point3D<float>(0, 550, 0);
    PlayerLightTweaker& lights = *App().m_lightTweakers[0];
    Frames(4);
    const int lit = BrightnessNear(chest);
    const int groundLit = BrightnessNear(underLight);
    const int farLit = BrightnessNear(farGround);
    const ferrix::video::SColor loaded = lights.m_diffuseColor[0];
    lights.m_diffuseColor[0] = ferrix::video::SColor(255, 0, 0, 0);
    lights.ApplyValue("m_diffuseColor[0]");
    EXPECT_FLOAT_EQ(light.DiffuseColor.r, 0.0f);
    Frames(4);
    const int unlit = BrightnessNear(chest);
    const int groundUnlit = BrightnessNear(underLight);
    lights.m_diffuseColor[0] = loaded;
    lights.ApplyValue("m_diffuseColor[0]");
    Frames(4);
    const int relit = BrightnessNear(chest);
    std::printf("the hero's chest: %d lit, %d unlit, %d lit again\n", lit, unlit, relit);
    EXPECT_GT(lit, unlit * 3 / 2) << "the hero's light brightens his chest by half at least";
    EXPECT_EQ(relit, lit);
    std::printf("the ground: %d under the light, %d unlit, %d farther off\n", groundLit,
                groundUnlit, farLit);
    EXPECT_GT(groundLit, groundUnlit * 3 / 2) << "the batched ground takes the hero's light";
    EXPECT_GT(farLit, 0) << "on the screen";
    EXPECT_GT(groundLit, farLit * 5 / 4) << "the light fades with distance";
}

}  // namespace
