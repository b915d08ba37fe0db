// The player's road in the game's window, pressed through SDL like a player: from a fresh save
// folder the main menu shows its swamp with no hero; "New hero" opens the class-selection stage,
// where a swipe and the arrows move between the classes; "Choose" opens the name entry, where
// the name is typed into the shell's text entry; "Start" creates the hero and the new-game level
// (level list row 41) loads and runs. Back at the main menu the hero stands in the swamp, and
// "Load" brings the same hero back into the game.
#include "Game/Menus/MenuMainMenu.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Lights/LightPoint.h"
#include "Game/Menus/MenuCharacterSelect.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuScenes.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSKeyboard.h"
#include "Shell/Screenshot.h"
#include "support/MenuWindowGame.h"
#include "support/SaveFolder.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "quire/as_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

/// Movie pixels (480 x 320) of the buttons of data/menus/cfmenus.json.
constexpr float NEW_HERO[] = {105.0f, 141.0f};
constexpr float LOAD[] = {105.0f, 183.0f};
constexpr float RIGHT_ARROW[] = {450.0f, 120.0f};
constexpr float LEFT_ARROW[] = {30.0f, 120.0f};
constexpr float CHOOSE[] = {390.0f, 301.0f};
constexpr float TYPE[] = {165.0f, 186.0f};
constexpr float START[] = {315.0f, 186.0f};
/// The class-selection pane, where a swipe starts, and a swipe of 80 movie pixels (160 screen
/// pixels in the 960 x 640 window, past the 100-pixel threshold).
constexpr float PANE[] = {240.0f, 120.0f};
constexpr float SWIPE_PX = 80.0f;
/// Part of the stage inside the pane (parts of the picture: left, right, top, bottom).
constexpr float STAGE_BOX[] = {0.3f, 0.7f, 0.15f, 0.6f};
/// Frames a level may take to load and the movies to settle.
constexpr int LOAD_FRAMES = 900;
constexpr int SETTLE_FRAMES = 120;
/// A probe pixel differs when its channels differ by more than this in all.
constexpr int PIXEL_DISTANCE = 40;

/// Screen pixels inside the box (parts of the picture) that differ between two pictures.
int DifferingPixels(const ferrix::video::CImage& a, const ferrix::video::CImage& b, float x0,
                    float x1, float y0, float y1)
{
    const int width = static_cast<int>(a.getDimension().width);
    const int height = static_cast<int>(a.getDimension().height);
    const int bytes = static_cast<int>(ferrix::video::CImage::getBytesPerPixel(a.getColorFormat()));
    int differing = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
    {
        for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
        {
            const unsigned char* p = a.getData() + y * a.getPitch() + x * bytes;
            const unsigned char* q = b.getData() + y * b.getPitch() + x * bytes;
            differing += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) >
                                 PIXEL_DISTANCE
                             ? 1
                             : 0;
        }
    }
    return differing;
}

/// The summed channels of the screen pixels inside the box (parts of the picture).
long Brightness(const ferrix::video::CImage& image, float x0, float x1, float y0, float y1)
{
    const int width = static_cast<int>(image.getDimension().width);
    const int height = static_cast<int>(image.getDimension().height);
    const int bytes =
        static_cast<int>(ferrix::video::CImage::getBytesPerPixel(image.getColorFormat()));
    long sum = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
    {
        for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
        {
            const unsigned char* p = image.getData() + y * image.getPitch() + x * bytes;
            sum += p[0] + p[1] + p[2];
        }
    }
    return sum;
}

class MenuMainMenuTest : public MenuWindowGame
{
protected:
    boost::intrusive_ptr<ferrix::video::CImage> Picture()
    {
        Frame();
        return TakeScreenshot(*m_view->GetDevice()->getVideoDriver());
    }
    bool LevelRuns()
    {
        return RunUntil(
            []
            {
                return GSLevel::s_level != nullptr &&
                       GSLevel::s_level->m_loadStep == Level::LOAD_STEP_DONE &&
                       Top() == GSLevel::s_gsLevel;
            },
            LOAD_FRAMES);
    }
    static Character* Hero() { return LocalPlayerCharacter(App().m_playerManager, true); }
    static std::string RootText(const char* member)
    {
        quire::as_value value;
        (void)MenuManager::GetInstance()->GetRoot()->GetFlashRoot()->get_member(
            quire::qu_stringi(member), &value);
        return value.to_string();
    }
    /// Frames until the class selection takes input again after a step.
    bool ClassSettled(MenuCharacterSelect& classes)
    {
        return RunUntil([&classes] { return classes.IsInputEnabled(); }, SETTLE_FRAMES);
    }
    /// How far the stage camera stands from the class's dummy across the stage (x), in world
    /// units; huge without a camera or dummy.
    static float CameraOffsetFrom(const MenuCharacterSelect& classes, const char* dummy)
    {
        ferrix::scene::ICameraSceneNode* camera = classes.GetStageCamera();
        ferrix::scene::ISceneNode* node = MenuScenes::Scene()->getSceneNodeFromName(dummy);
        if (camera == nullptr || node == nullptr)
        {
            return 1.0e9f;
        }
        camera->updateAbsolutePosition(true);
        return std::fabs(camera->getAbsolutePosition().x - node->getAbsolutePosition().x);
    }

    /// A click on the class selection's arrow clip as the movie sends one, shown or hidden.
    static void ClickArrow(MenuCharacterSelect& classes, const char* arrow)
    {
        quire::character* clip = MenuManager::GetInstance()->GetRoot()->Find(
            (std::string(MenuCharacterSelect::NAME) + "." + arrow).c_str());
        ASSERT_NE(clip, nullptr) << arrow;
        Vellum::Event click(Vellum::EVENT_CLICKED, clip, 0);
        classes.OnEvent(click);
    }
    /// The arrow and a swipe that would step past the end of the classes leave the class shown.
    void RefusedPastTheEnd(MenuCharacterSelect& classes, const char* arrow, float swipePx,
                           const char* shown)
    {
        const int before = classes.GetCurrentClass();
        ClickArrow(classes, arrow);
        Frame();
        Swipe(PANE[0], PANE[1], swipePx);
        ASSERT_TRUE(ClassSettled(classes));
        EXPECT_EQ(classes.GetCurrentClass(), before) << arrow;
        EXPECT_EQ(RootText("currentClass"), shown) << arrow;
    }

    testing_support::SaveFolder m_saves;
};

TEST_F(MenuMainMenuTest, ANewHeroIsChosenNamedAndPlayedThenContinuedFromTheMainMenu)
{
    ASSERT_NE(m_glView, nullptr) << "no window (run under xvfb-run)";
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    App().m_bundleFolder = m_bundleDir;
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(RunUntil([] { return CurrentMenu() == "menu_MainMenu"; }, SETTLE_FRAMES));
    EXPECT_EQ(MenuMainMenu::mCharacterToRender, nullptr) << "a fresh folder has no hero";
    const auto emptySwamp = Picture();
    ASSERT_TRUE(emptySwamp);

    // The class selection starts at the warrior; a swipe to the left shows the rogue, the right
    // arrow the mage and the left arrow the rogue again.
    Tap(NEW_HERO[0], NEW_HERO[1]);
    ASSERT_EQ(CurrentMenu(), "menu_MainMenu");
    MenuCharacterSelect& classes = *MenuCharacterSelect::GetInstance();
    ASSERT_TRUE(classes.IsVisible());
    ASSERT_TRUE(ClassSettled(classes));
    EXPECT_EQ(RootText("currentClass"), "KnightPlayerBase");
    EXPECT_EQ(classes.GetCurrentClass(), 0);
    EXPECT_LT(CameraOffsetFrom(classes, "dummy_Warrior"), 1.0f) << "the camera faces the class";
    RefusedPastTheEnd(classes, "btn_left", SWIPE_PX, "KnightPlayerBase");
    // The stage's own light stands as the level light of slot 0 of the first light set.
    auto* stageLight = dynamic_cast<LightPoint*>(
        App().m_objectManager->GetObjectByName("charselectLight", -1, false).GetObject());
    ASSERT_NE(stageLight, nullptr);
    EXPECT_EQ(stageLight->GetLightNode(),
              MenuScenes::Scene()->getSceneNodeFromType(ferrix::scene::ESNT_LIGHT))
        << "the scene's one light";
    EXPECT_EQ(dynamic_cast<SceneManager*>(MenuScenes::Scene())->GetLightSetManager().GetLight(0, 0),
              stageLight->GetLightNode()->getLight().get());
    // Under a black ambient the stage shows by its light: the stage with the light's colour
    // turned black is far darker than with it.
    const auto litStage = Picture();
    ASSERT_TRUE(stageLight->SetDiffuseColor({0.0f, 0.0f, 0.0f}));
    const auto darkStage = Picture();
    ASSERT_TRUE(stageLight->SetDiffuseColor({1.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(litStage && darkStage);
    const long lit = Brightness(*litStage, STAGE_BOX[0], STAGE_BOX[1], STAGE_BOX[2], STAGE_BOX[3]);
    const long dark =
        Brightness(*darkStage, STAGE_BOX[0], STAGE_BOX[1], STAGE_BOX[2], STAGE_BOX[3]);
    std::printf("the stage: %ld lit, %ld with its light black\n", lit, dark);
    EXPECT_GT(lit, 3 * dark) << "the stage's light lights it";
    Swipe(PANE[0], PANE[1], -SWIPE_PX);
    ASSERT_TRUE(ClassSettled(classes));
    EXPECT_EQ(RootText("currentClass"), "RoguePlayerBase");
    EXPECT_LT(CameraOffsetFrom(classes, "dummy_Rogue"), 1.0f);
    Tap(RIGHT_ARROW[0], RIGHT_ARROW[1]);
    ASSERT_TRUE(ClassSettled(classes));
    EXPECT_EQ(RootText("currentClass"), "MagePlayerBase");
    EXPECT_LT(CameraOffsetFrom(classes, "dummy_Mage"), 1.0f);
    RefusedPastTheEnd(classes, "btn_right", -SWIPE_PX, "MagePlayerBase");
    Tap(LEFT_ARROW[0], LEFT_ARROW[1]);
    ASSERT_TRUE(ClassSettled(classes));
    EXPECT_EQ(RootText("currentClass"), "RoguePlayerBase");
    EXPECT_LT(CameraOffsetFrom(classes, "dummy_Rogue"), 1.0f);
    EXPECT_EQ(classes.GetSelectedClassRow(),
              Arrays::GetMemberIDByString<Arrays::CharacterTable>("RoguePlayerBase"));

    // The name entry: the text typed into the shell's text field shows in the name field.
    Tap(CHOOSE[0], CHOOSE[1]);
    ASSERT_TRUE(MenuManager::GetInstance()->GetMenuByName("menu_EnterName")->IsVisible());
    Tap(TYPE[0], TYPE[1]);
    ASSERT_TRUE(RunUntil([] { return GSKeyboard::s_inst.IsOpened(); }, SETTLE_FRAMES));
    Type("Brann");
    ASSERT_TRUE(
        RunUntil([] { return FieldText("menu_EnterName.name_text") == "Brann"; }, SETTLE_FRAMES));

    // "Start": a new slot with the rogue named Brann, and the new-game level runs.
    Tap(START[0], START[1]);
    ASSERT_TRUE(LevelRuns());
    ASSERT_NE(Hero(), nullptr);
    EXPECT_STREQ(Hero()->SG_GetPlayerName(), "Brann");
    EXPECT_EQ(Hero()->SG_GetPlayerClass(),
              Arrays::GetMemberIDByString<Arrays::CharacterTable>("RoguePlayerBase"));
    const std::int32_t slot = Hero()->SG_GetSlot();
    EXPECT_TRUE(PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot)));
    EXPECT_EQ(GSLevel::s_level->m_name,
              Arrays::LevelList::members[SaveSlots::NEW_GAME_LEVEL_ROW].LevelFile);

    // Back to the main menu: the hero of the slot stands in the swamp, and a signed-in Game
    // Center lists only the local player again.
    GameCenter& gameCenter = *GCSingleton<GameCenter>::GetInstance();
    gameCenter.m_featuresEnabled = gameCenter.m_authenticated = true;
    gameCenter.m_localPlayerId = "G:1";
    gameCenter.m_joinPlayers = {"G:1", "G:7"};
    App().GoToMainMenu(0);
    ASSERT_TRUE(RunUntil(
        []
        {
            return Top() == &GSFlashMenu::s_inst && CurrentMenu() == "menu_MainMenu" &&
                   MenuMainMenu::mCharacterToRender != nullptr;
        },
        SETTLE_FRAMES));
    EXPECT_STREQ(MenuMainMenu::mCharacterToRender->SG_GetPlayerName(), "Brann");
    EXPECT_EQ(gameCenter.m_joinPlayers, std::vector<std::string>{"G:1"});
    gameCenter = GameCenter();
    const auto heroInSwamp = Picture();
    ASSERT_TRUE(heroInSwamp);
    EXPECT_GT(DifferingPixels(*emptySwamp, *heroInSwamp, 0.45f, 0.55f, 0.65f, 0.9f), 500)
        << "the hero stands before the camera";
    EXPECT_LT(DifferingPixels(*emptySwamp, *heroInSwamp, 0.0f, 0.2f, 0.8f, 0.95f), 50)
        << "the swamp's left edge is the same";

    // "Load" continues the slot: the same hero comes back.
    Tap(LOAD[0], LOAD[1]);
    ASSERT_TRUE(LevelRuns());
    ASSERT_NE(Hero(), nullptr);
    EXPECT_EQ(Hero()->SG_GetSlot(), slot);
    EXPECT_STREQ(Hero()->SG_GetPlayerName(), "Brann");
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

}  // namespace
