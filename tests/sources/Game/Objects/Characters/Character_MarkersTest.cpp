// The hero's object of interest and its marker in the running sample dungeon on a real OpenGL
// ES 2.0 context: standing by the hall's chest, the chest becomes the object of interest within
// the scan period and the marker of its interaction type shows under it, and only while its room
// is in view. Benchmarks the scan with fifty characters around the hero, and the light-set
// binding.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Multiplayer/PlayerInfo.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Containers/Container.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/Quests/TalkMarker.h"
#include "Utils/Singleton.h"
#include "support/HostingPlayers.h"
#include "support/LevelGame.h"

#include "Netlink/COnline.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

namespace
{

class CharacterMarkersTest : public LevelGame
{
protected:
    /// The effect file an effect row plays, by its name in the effect dictionary.
    static std::int32_t EffectFile(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::EffectDict>(name);
    }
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

    // Only the active rooms' objects are candidates: with the chest's room out of view, a scan
    // passes the chest by; back in view, the chest is found again.
    RoomZone* room = chest->GetRoomZone();
    ASSERT_NE(room, nullptr);
    auto* roomObjects = const_cast<ObjectManager::RoomObjectList*>(&room->GetObjects());
    const auto scan = [hero]
    {
        hero->m_ooiTimer = 0;
        hero->UpdateObjectOfInterest();
        return hero->GetObjectOfInterest();
    };
    App().m_objectManager->DelRoomObjects(roomObjects);
    EXPECT_NE(scan(), chest) << "a room out of view offers nothing";
    App().m_objectManager->AddRoomObjects(roomObjects);
    EXPECT_EQ(scan(), chest);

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

TEST_F(CharacterMarkersTest, ACharacterInReachWinsOverTheNearerBarrel)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    Character* hero = Hero();
    auto* merchant = dynamic_cast<Character*>(Named("merchant"));
    auto* goblin = dynamic_cast<Character*>(Named("goblin_scout"));
    GameObject* barrel = Named("barrel_square");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(merchant, nullptr);
    ASSERT_NE(goblin, nullptr);
    ASSERT_NE(barrel, nullptr);
    // The goblin scout, who comes for the hero, is left out, and the merchant stands beside the
    // square's barrel.
    goblin->m_interactable = false;
    merchant->SetPosition(barrel->GetPosition() + Point3D<float>(100.0f, 0.0f, 0.0f), true);
    // The hero is put beside the barrel, the merchant farther but in reach; the rooms around
    // him come into view, then he looks around.
    Point3D<float> besideTheBarrel = barrel->GetPosition() - merchant->GetPosition();
    besideTheBarrel = barrel->GetPosition() + besideTheBarrel * (50.0f / besideTheBarrel.length());
    ASSERT_LT((barrel->GetPosition() - besideTheBarrel).length(),
              (merchant->GetPosition() - besideTheBarrel).length());
    ASSERT_LT((merchant->GetPosition() - besideTheBarrel).length(), Character::OOI_RANGE);
    const auto scan = [this, hero, &besideTheBarrel]
    {
        hero->SetPosition(besideTheBarrel, true);
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
        }
        hero->m_ooiTimer = 0;
        hero->UpdateObjectOfInterest();
        return hero->GetObjectOfInterest();
    };
    EXPECT_EQ(scan(), merchant);
    EXPECT_TRUE(hero->m_ooiPriority);
    // Without a character in reach, the barrel.
    merchant->m_interactable = false;
    EXPECT_EQ(scan(), barrel);
    EXPECT_FALSE(hero->m_ooiPriority);
}

TEST_F(CharacterMarkersTest, TheHeroComesIntoTheLevelWearingEveryMarkerEachOfAFileOfItsOwn)
{
    ASSERT_TRUE(StartToFirstMenu());
    App().LoadLevel("dungeon_crypt.mlx", 0, 0, false, true, 0, false, 0, 0);
    for (int frame = 0; frame < 100 && Hero() == nullptr; ++frame)
    {
        Frame();
    }
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // Still loading: no frame of the hero has run, its markers came with it.
    ASSERT_LT(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);
    std::set<std::int32_t> files;
    for (int type = 0; type < Character::INTERACTION_MARKERS; ++type)
    {
        const AnimatedFX* marker = hero->m_targetMarkers[type];
        ASSERT_NE(marker, nullptr) << type;
        EXPECT_FALSE(marker->IsVisible()) << type;
        files.insert(marker->GetEffectId());
    }
    ASSERT_NE(hero->GetMoveMarker(), nullptr);
    EXPECT_FALSE(hero->GetMoveMarker()->IsVisible());
    EXPECT_EQ(hero->GetMoveMarker()->GetEffectId(), EffectFile("circle"));
    files.insert(hero->GetMoveMarker()->GetEffectId());
    EXPECT_EQ(files.size(), 1u + Character::INTERACTION_MARKERS) << "no two markers share a file";
    ASSERT_NE(hero->m_mpHighlight, nullptr) << "the glow of player 0";
    EXPECT_EQ(hero->m_mpHighlight->GetOwner(), hero);

    // Four players on one level still find a copy of every marker.
    (void)RunLoading();
    ASSERT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);
    for (int player = 1; player < 4; ++player)
    {
        const std::string name = "PlayerCharacter_" + std::to_string(player);
        Character* other = Character::CreatePlayer(0, 0, 0, name.c_str(), true, false);
        ASSERT_NE(other, nullptr);
        for (int type = 0; type < Character::INTERACTION_MARKERS; ++type)
        {
            EXPECT_NE(other->m_targetMarkers[type], nullptr) << player << " " << type;
        }
        EXPECT_NE(other->GetMoveMarker(), nullptr) << player;
    }
}

TEST(CharacterStateEffectTest, TheStrongestStateShowsAndAStunOrFearEndsThroughNoEffect)
{
    constexpr int NONE = Character::STATE_FX_NONE;
    constexpr int SLOWED = Character::STATE_FX_SLOWED;
    constexpr int FEARED = Character::STATE_FX_FEARED;
    constexpr int STUNNED = Character::STATE_FX_STUNNED;
    struct Case
    {
        int shown;
        bool stunned, feared, slowed;
        int next;
    };
    const Case cases[] = {
        {NONE, true, true, true, STUNNED},    {STUNNED, false, true, false, NONE},
        {NONE, false, true, true, FEARED},    {FEARED, false, false, true, NONE},
        {NONE, false, false, true, SLOWED},   {SLOWED, false, true, false, FEARED},
        {SLOWED, false, false, false, NONE},  {STUNNED, true, false, false, STUNNED},
        {FEARED, false, true, false, FEARED},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Character::NextStateFxKind(c.shown, c.stunned, c.feared, c.slowed), c.next)
            << c.shown << " " << c.stunned << c.feared << c.slowed;
    }
}

TEST_F(CharacterMarkersTest, ASlowedSkeletonWearsTheSlowEffectUntilItsSpeedComesBack)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    auto* skeleton = dynamic_cast<Character*>(Named("skeleton_01"));
    ASSERT_NE(skeleton, nullptr);
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    ASSERT_NE(settings, nullptr);
    // Slowed by a fifth (as a level save would restore it): within eight frames the slow
    // effect follows the skeleton.
    const auto withWalkSpeed = [skeleton](std::int32_t change)
    {
        auto final = skeleton->GetFinalSheet();
        final[PROP_WALK_SPEED] = change;
        skeleton->RestoreSheets(skeleton->GetAddedSheet(), final);
    };
    const std::int32_t speed = skeleton->PROPS_Get(PROP_WALK_SPEED);
    withWalkSpeed(-20 * 256);
    ASSERT_LT(skeleton->PROPS_GetWalkSpeed(), 1.0f);
    skeleton->UpdateStateFX();
    ASSERT_NE(skeleton->m_stateFx, nullptr);
    EXPECT_EQ(skeleton->m_stateFxKind, Character::STATE_FX_SLOWED);
    EXPECT_EQ(skeleton->m_stateFx->GetEffectId(), EffectFile("slow"));
    EXPECT_EQ(skeleton->m_stateFx->GetOwner(), skeleton);
    EXPECT_TRUE(skeleton->m_stateFx->IsVisible());
    // At full speed again the effect goes.
    withWalkSpeed(speed);
    skeleton->UpdateStateFX();
    EXPECT_EQ(skeleton->m_stateFx, nullptr);
    EXPECT_EQ(skeleton->m_stateFxKind, Character::STATE_FX_NONE);
}

TEST_F(CharacterMarkersTest, TheHubsMerchantWearsItsMarkerUntilAQuestSendsTheHeroToIt)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    auto* merchant = dynamic_cast<Character*>(Named("merchant"));
    ASSERT_NE(merchant, nullptr);
    ASSERT_TRUE(merchant->IsMerchant());
    // The hero stands by him, so that his part of the square is in view and he is updated.
    ASSERT_NE(Hero(), nullptr);
    Hero()->SetPosition(merchant->GetPosition() + Point3D<float>(-150.0f, 100.0f, 0.0f), true);
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame();
    }
    ASSERT_NE(merchant->m_selfFx, nullptr);
    EXPECT_EQ(merchant->m_selfFx->GetEffectId(), EffectFile("marker"));
    EXPECT_EQ(merchant->m_selfFx->GetOwner(), merchant);
    EXPECT_TRUE(merchant->m_selfFx->IsVisible());
    const AnimatedFX* marker = merchant->m_selfFx;
    Frame();
    EXPECT_EQ(merchant->m_selfFx, marker) << "made once";
    merchant->m_hasTalkQuestMarker = true;
    Frame();
    EXPECT_EQ(merchant->m_selfFx, nullptr) << "the quest's marker stands alone";
    merchant->m_hasTalkQuestMarker = false;

    // The talk objective's marker over it: by priority and quest state, one at a time, given
    // back when hidden.
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    ASSERT_NE(settings, nullptr);
    struct Case
    {
        int priority, state;
        std::int32_t row;
    };
    const Case cases[] = {{0, 3, settings->QuestMarker},
                          {3, TalkMarker::LAST_OPEN_STATE, settings->QuestMarker},
                          {0, TalkMarker::LAST_OPEN_STATE + 1, settings->QuestMarkerCompleted},
                          {1, 3, settings->QuestMarkerSecondary},
                          {1, 9, settings->QuestMarkerSecondaryCompleted}};
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    std::uint32_t free = 0, inUse = 0, inUseBefore = 0;
    effects.DBG_GetAnimatedFXStats(free, inUseBefore);
    TalkMarker talk;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(TalkMarker::EffectRow(*settings, c.priority, c.state), c.row);
        talk.Show(*merchant, c.priority, c.state);
        ASSERT_NE(talk.GetEffect(), nullptr);
        EXPECT_EQ(talk.GetEffect()->GetEffectId(), EffectFile("marker"));
        EXPECT_EQ(talk.GetEffect()->GetOwner(), merchant);
        EXPECT_TRUE(talk.GetEffect()->IsVisible());
        effects.DBG_GetAnimatedFXStats(free, inUse);
        EXPECT_EQ(inUse, inUseBefore + 1) << "the last one went back";
    }
    talk.Hide();
    EXPECT_EQ(talk.GetEffect(), nullptr);
    effects.DBG_GetAnimatedFXStats(free, inUse);
    EXPECT_EQ(inUse, inUseBefore);
}

TEST_F(CharacterMarkersTest, TheHerosGlowShowsOnlyWhenPlayersMustBeToldApart)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    Character* hero = Hero();
    auto* skeleton = dynamic_cast<Character*>(Named("skeleton_01"));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(skeleton, nullptr);
    Frame();
    // Player 0 wears the first glow, attached and looping but hidden while it plays alone.
    const AnimatedFX* glow = hero->m_mpHighlight;
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetOwner(), hero);
    EXPECT_EQ(glow->GetEffectId(), EffectFile("glow"));
    EXPECT_FALSE(glow->IsVisible());

    struct Case
    {
        const char* name;
        bool online;
        bool secondLocal;
        bool shown;
    };
    const Case cases[] = {
        {"alone", false, false, false},
        {"online", true, false, true},
        {"a second player on this device", false, true, true},
    };
    PlayerManager& players = *App().m_playerManager;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetOnline()->m_isOnlineGame = c.online;
        PlayerInfo* second = c.secondLocal ? &AddLocalPlayer(players, skeleton) : nullptr;
        Frame();
        EXPECT_EQ(glow->IsVisible(), c.shown);
        GetOnline()->m_isOnlineGame = false;
        if (second != nullptr)
        {
            // The skeleton stays in the level.
            second->m_character = nullptr;
            players.RemovePlayer(second->m_internalID);
        }
    }

    // Death takes the glow; the revival gives it back.
    hero->RemoveMultiplayerHighlight();
    EXPECT_EQ(hero->m_mpHighlight, nullptr);
    hero->AddMultiplayerHighlight();
    ASSERT_NE(hero->m_mpHighlight, nullptr);
    EXPECT_EQ(hero->m_mpHighlight->GetOwner(), hero);
}

TEST_F(CharacterMarkersTest, ASpotAimedOffTheFloorSnapsBackToTheLastPointTheFloorTook)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const std::int32_t row = Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>("heal");
    ASSERT_GE(row, 0);
    const Point3D<float> onFloor = hero->GetPosition() + Point3D<float>(0, 150, 0);
    hero->m_spotTargeting = true;
    hero->m_spotTargetIndex = static_cast<std::uint16_t>(row);
    hero->m_spotTarget[0] = onFloor;
    hero->m_spotTarget[1] = onFloor;
    Frame();
    ASSERT_NE(hero->m_spotFx, nullptr);
    EXPECT_TRUE(hero->m_spotFx->IsVisible());
    EXPECT_EQ(hero->m_spotFx->GetOwner(), nullptr);
    EXPECT_EQ(hero->m_spotFx->GetPosition(), onFloor);

    // Far outside the crypt: the point comes back in the same frame and the effect stays.
    hero->m_spotTarget[0] = onFloor + Point3D<float>(100000, 0, 0);
    hero->UpdateSpotTarget();
    EXPECT_EQ(hero->m_spotTarget[0], onFloor);
    EXPECT_EQ(hero->m_spotFx->GetPosition(), onFloor);

    hero->m_spotTargeting = false;
    Frame();
    EXPECT_EQ(hero->m_spotFx, nullptr);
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
