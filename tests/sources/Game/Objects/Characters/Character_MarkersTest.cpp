// The hero's object of interest and its marker in the running sample dungeon on a real OpenGL
// ES 2.0 context: standing by the hall's chest, the chest becomes the object of interest within
// the scan period and the marker of its interaction type shows under it. Benchmarks the scan
// with fifty characters around the hero, and the light-set binding.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Containers/Container.h"
#include "support/LevelGame.h"

#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{

class CharacterMarkersTest : public LevelGame
{
protected:
    static GameObject* Named(const char* name)
    {
        return App().m_objectManager->GetObjectByName(name, -1, false);
    }
    static Character* Hero()
    {
        const PlayerInfo* player = &App().m_playerManager->GetLocalPlayer(0, true);
        return player != nullptr ? player->m_character : nullptr;
    }
};

TEST_F(CharacterMarkersTest, TheChestBesideTheHeroIsMarkedWithinTheScanPeriod)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    Character* hero = Hero();
    GameObject* chest = Named("chest_hall");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(chest, nullptr);
    EXPECT_NE(hero->GetObjectOfInterest(), chest) << "the chest is out of reach at the start";

    // The crypt's monsters are left out: only the objects remain to be used.
    for (Character* c : App().m_objectManager->GetCharacters())
    {
        c->m_interactable = c == hero;
    }
    // Behind the chest, the hall's crate farther: the chest once it stands closed, found by the
    // next scan, at most half a second of frames later.
    hero->SetPosition(chest->GetPosition() + Point3D<float>(0, 120, 0), true);
    for (int frame = 0; frame < 200 && !chest->IsInteractiveEx(hero); ++frame)
    {
        Frame();
    }
    ASSERT_EQ(static_cast<Container*>(chest)->GetState(), Container::CONTAINER_CLOSED);
    int frames = 0;
    for (hero->m_ooiTimer = Character::OOI_SCAN_PERIOD_MS;
         frames < 40 && hero->GetObjectOfInterest() != chest; ++frames)
    {
        Frame();
    }
    ASSERT_EQ(hero->GetObjectOfInterest(), chest)
        << (hero->GetObjectOfInterest() != nullptr ? hero->GetObjectOfInterest()->GetName() : "")
        << " chosen instead";
    EXPECT_LE(frames * static_cast<int>(FRAME_MS), Character::OOI_SCAN_PERIOD_MS + FRAME_MS);
    const int type = chest->GetInteractionType(hero);
    ASSERT_GE(type, 0);
    EXPECT_EQ(hero->m_ooiType, type);
    Frame();
    EXPECT_EQ(hero->m_currentMarker, type);
    const AnimatedFX* marker = hero->m_targetMarkers[type];
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(marker->GetOwner(), chest);
    for (int other = 0; other < Character::INTERACTION_MARKERS; ++other)
    {
        if (other != type && hero->m_targetMarkers[other] != nullptr)
        {
            EXPECT_FALSE(hero->m_targetMarkers[other]->IsVisible()) << other;
        }
    }

    // Away from everything: the next scan forgets the chest and the marker hides.
    hero->SetPosition(chest->GetPosition() + Point3D<float>(0, -1500, 0), true);
    for (frames = 0; frames < 40 && hero->GetObjectOfInterest() != nullptr; ++frames)
    {
        Frame();
    }
    EXPECT_EQ(hero->GetObjectOfInterest(), nullptr);
    Frame();
    EXPECT_EQ(hero->m_currentMarker, -1);
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(CharacterMarkersTest, BenchmarkTheScanWithFiftyCharactersAndTheLightSetBinding)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    ObjectManager* objects = App().m_objectManager;
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    for (std::size_t i = objects->GetCharacters().size(); i < 50; ++i)
    {
        const std::string name = "bench_goblin_" + std::to_string(i);
        ObjectBase* goblin = objects->Spawn("Character", name.c_str(), true, false).GetObject();
        ASSERT_NE(goblin, nullptr);
        goblin->SetProperty("charpropsname", "Goblin");
        goblin->InitPost();
        static_cast<GameObject*>(goblin)->SetPosition(
            hero->GetPosition() + Point3D<float>(static_cast<float>(i % 7) * 40.0f - 120.0f,
                                                 static_cast<float>(i / 7) * 40.0f, 0.0f),
            true);
    }
    ASSERT_EQ(objects->GetCharacters().size(), 50u);
    constexpr int SCANS = 1000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < SCANS; ++i)
    {
        hero->m_ooiTimer = 0;
        hero->UpdateObjectOfInterest();
    }
    const double scanUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        SCANS;

    LightSetManager& sets =
        dynamic_cast<SceneManager*>(App().m_device->getSceneManager())->GetLightSetManager();
    ferrix::video::CMaterialRenderer::Array<ferrix::video::SShaderParameterDef> parameters;
    for (const char* name : {"light0", "light1", "light2", "light3"})
    {
        ferrix::video::SShaderParameterDef def;
        def.Name = name;
        def.Type = ferrix::video::ESPT_LIGHT;
        def.ValueType = ferrix::video::ESPVT_LIGHT;
        parameters.push_back(def);
    }
    ferrix::video::CMaterialRenderer::Array<ferrix::video::CMaterialRenderer::STechnique>
        techniques(1);
    techniques[0].Passes.resize(1);
    const auto material = ferrix::video::CMaterial::allocate(
        new ferrix::video::CMaterialRenderer("bench", std::move(parameters), std::move(techniques)),
        "bench", 0);
    LightSetManager::LightFilter filter;
    LightSetManager::InitLightFilter(filter, true);
    filter[1] = false;
    constexpr int APPLIES = 100000;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < APPLIES; ++i)
    {
        (void)sets.ApplySettings(0, material, filter);
    }
    const double applyNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        APPLIES;
    std::printf(
        "object-of-interest scan with %zu characters: %.1f us; ApplySettings of a "
        "four-light material: %.0f ns\n",
        objects->GetCharacters().size(), scanUs, applyNs);
    EXPECT_GT(scanUs, 0.0);
}

}  // namespace
