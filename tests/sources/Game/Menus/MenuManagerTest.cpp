// The menu manager over the sample bundle's four menu movies: the staged start-up, the menu
// registry, the one menu stack across movies, touch and gamepad routing, and unloading.
#include "Game/Menus/MenuManager.h"

#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Menus/QuireUtils.h"
#include "GameTestPaths.h"
#include "support/MovieVariables.h"

#include "folio/Folio.h"
#include "io/IoTestSupport.h"
#include "quire/as_value.h"
#include "quire/edit_text_character.h"
#include "quire/effect.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

/// A game menu that notes the calls the stack makes on it.
class RecordingMenu : public MenuBase
{
public:
    explicit RecordingMenu(const char* name) : MenuBase(name) {}
    void Show() override
    {
        MenuBase::Show();
        calls.push_back("Show");
    }
    void Hide() override
    {
        MenuBase::Hide();
        calls.push_back("Hide");
    }
    void GotFocus() override { calls.push_back("GotFocus"); }
    void LostFocus() override { calls.push_back("LostFocus"); }
    std::vector<std::string> calls;
};

/// A root variable of a movie as text ("" when unset).
class MenuManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR)); }

    /// Runs Init until it answers true, then the movies' first frames; the number of calls.
    static int StartUp(MenuManager& menus)
    {
        int calls = 1;
        while (!menus.Init() && calls < 100)
        {
            ++calls;
        }
        for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
        {
            if (Folio* movie = menus.m_multiMenuManager.GetMovie(slot))
            {
                movie->Update(1, false);
            }
        }
        return calls;
    }
};

TEST_F(MenuManagerTest, StartUpLoadsTheMoviesBindsTheMenusAndRegistersTheNativesInItsLastStage)
{
    MenuManager menus;
    EXPECT_EQ(StartUp(menus), MenuManager::INIT_STAGE_COUNT);

    const MultiMenuManager& stack = menus.m_multiMenuManager;
    EXPECT_NE(stack.GetMovie(MenuManager::MOVIE_SHARED), nullptr);
    EXPECT_EQ(stack.GetMovie(MenuManager::MOVIE_CHARACTER_MENU), nullptr)
        << "the character menu movie waits for the level loader";
    EXPECT_NE(menus.GetRoot(), nullptr);
    EXPECT_NE(menus.GetHUDRoot(), nullptr);
    EXPECT_EQ(menus.GetHUDRoot()->GetEventListener(), &menus);
    EXPECT_EQ(menus.GetHUDRoot()->GetInputBehavior(), 4);
    EXPECT_EQ(menus.GetRoot()->GetInputBehavior(), 0x84);

    struct Bound
    {
        const char* name;
        Folio* movie;
    };
    for (const Bound& bound :
         {Bound{"menu_splash", menus.GetRoot()}, Bound{"menu_language", menus.GetRoot()},
          Bound{"menu_MainMenu", menus.GetRoot()}, Bound{"menu_Loading", menus.GetHUDRoot()},
          Bound{"menu_HUD_0", menus.GetHUDRoot()}})
    {
        SCOPED_TRACE(bound.name);
        const MenuBase* menu = menus.GetMenuByName(bound.name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetMovie(), bound.movie);
        EXPECT_TRUE(menu->IsValidMenu());
        EXPECT_FALSE(menu->IsVisible());
        EXPECT_FALSE(menu->GetCharacter()->get_visible());
    }
    // A game menu no movie holds stays a movie-less screen the game can still open.
    const MenuBase* about = menus.GetMenuByName("menu_About");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->GetMovie(), nullptr);
    EXPECT_EQ(menus.m_preloadFontsFound, 5);
    // Two of the five are text fields (the buttons' and the titles' sizes): digits and
    // punctuation (30 codes), capitals and small letters, plain, for each.
    EXPECT_EQ(menus.m_preloadedGlyphs, 2 * (30 + 26 + 26));

    for (const char* name : NativeCommands::NAMES)
    {
        quire::as_value native;
        EXPECT_TRUE(
            quire::get_builtin(quire::BUILTIN_OBJECT_METHOD, quire::qu_stringi(name), &native))
            << name;
    }
    EXPECT_EQ(menus.GetMenuName(-1), "unknown");
    EXPECT_EQ(menus.GetMenuBelow(menus.GetMenuName(0).c_str()), nullptr);
    EXPECT_EQ(menus.GetMenuBelow(menus.GetMenuName(1).c_str()), menus.GetMenuByID(0));
}

TEST_F(MenuManagerTest, WithoutTheHudMovieTheStartUpStillEndsAtItsLastStage)
{
    testing_support::TempDir bundle;
    std::filesystem::create_directories(bundle / "data/menus");
    for (const char* movie : {"cfshared.swf", "cfmenus.swf"})
    {
        std::filesystem::copy_file(std::string(SAMPLE_BUNDLE_DIR) + "/data/menus/" + movie,
                                   bundle / (std::string("data/menus/") + movie));
    }
    ASSERT_TRUE(MenuFileSystem::SetRoot(bundle.path));
    MenuManager menus;
    EXPECT_EQ(StartUp(menus), MenuManager::INIT_STAGE_COUNT);
    EXPECT_EQ(menus.GetHUDRoot(), nullptr);
    EXPECT_FALSE(menus.HasHUD());
    EXPECT_EQ(menus.GetMenuByName("menu_HUD_0"), nullptr);
    EXPECT_EQ(menus.GetMenuByName("menu_MainMenu")->GetMovie(), menus.GetRoot());
}

TEST_F(MenuManagerTest, APushInOneMovieCoversTheTopOfAnotherAndItsPopRevealsIt)
{
    // Declared first: the manager unbinds its menus when it goes.
    RecordingMenu mainMenu("menu_MainMenu");
    MenuManager menus;
    // Registered as soon as its movie is loaded, before the game's own main menu would be.
    for (int stage = 0; stage <= MenuManager::MOVIE_MAIN_MENUS; ++stage)
    {
        ASSERT_FALSE(menus.Init());
    }
    menus.RegisterMenu(&mainMenu);
    ASSERT_EQ(mainMenu.GetMovie(), menus.GetRoot());
    for (int stage = MenuManager::MOVIE_MAIN_MENUS + 1; stage < 23; ++stage)
    {
        ASSERT_FALSE(menus.Init());
    }
    StartUp(menus);
    MenuBase* hud = menus.GetMenuByName("menu_HUD_0");
    ASSERT_NE(hud, nullptr);
    mainMenu.calls.clear();

    menus.PushMenu(&mainMenu);
    menus.PushMenu(hud);
    menus.PushMenu(hud);  // already stacked: nothing
    EXPECT_EQ(menus.m_multiMenuManager.GetCount(), 2);
    EXPECT_EQ(menus.m_multiMenuManager.GetTop(), hud);
    menus.PopMenu(hud);
    EXPECT_EQ(menus.m_multiMenuManager.GetTop(), &mainMenu);
    EXPECT_EQ(mainMenu.calls,
              (std::vector<std::string>{"Show", "GotFocus", "LostFocus", "GotFocus"}));
    EXPECT_EQ(mainMenu.GetStatus(), Folio::State::STATUS_SHOWN_AGAIN);
    EXPECT_EQ(hud->GetStatus(), Folio::State::STATUS_HIDING);
    EXPECT_FALSE(hud->IsVisible());
    EXPECT_TRUE(mainMenu.GetCharacter()->get_visible());
    // The movies' own callbacks, in their order.
    EXPECT_EQ(RootVariable(menus.GetRoot(), "menuLog"),
              "OnShow:menu_MainMenu;OnHide:menu_MainMenu;OnShow:menu_MainMenu;");
    EXPECT_EQ(RootVariable(menus.GetHUDRoot(), "menuLog"), "OnShow:menu_HUD_0;OnHide:menu_HUD_0;");

    // Pushed again, then its movie goes: the stack keeps the main menu alone.
    menus.PushMenu(hud);
    menus.UnloadMenu(MenuManager::MOVIE_HUD);
    EXPECT_EQ(menus.GetMenuByName("menu_HUD_0"), nullptr);
    EXPECT_EQ(menus.m_multiMenuManager.GetCount(), 1);
    menus.m_multiMenuManager.PopMenu(false);
    EXPECT_EQ(menus.m_multiMenuManager.GetCount(), 0);
    EXPECT_FALSE(mainMenu.IsVisible());
    // A second unload of the same slot changes nothing.
    menus.UnloadMenu(MenuManager::MOVIE_HUD);
    EXPECT_EQ(menus.GetHUDRoot(), nullptr);
}

TEST_F(MenuManagerTest, TouchesReachTheMoviesByFingerAndExtraFingersAreSwallowed)
{
    MenuManager menus;
    StartUp(menus);
    Folio* shared = menus.m_multiMenuManager.GetMovie(MenuManager::MOVIE_SHARED);
    Folio* mainMenus = menus.GetRoot();
    // The touch screen's coordinates are the landscape movie's swapped.
    struct Case
    {
        long finger;
        bool blocked;
        bool swallowed;
        bool sharedSees;
        bool mainMenusSees;
    };
    const Case cases[] = {
        {4, false, true, false, false}, {1, true, true, false, false},
        {0, true, false, true, true},   {2, false, false, true, false},
        {3, false, false, true, false},
    };
    short coordinate = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.finger);
        menus.SetMultitouchBlocked(c.blocked);
        ++coordinate;
        const EvTouchScreenPress press(Point2D<short>(coordinate, 200), c.finger, true);
        EXPECT_EQ(menus.onEvent(&press, nullptr), c.swallowed);
        const int controller = c.finger > 3 ? 0 : static_cast<int>(c.finger);
        EXPECT_EQ(shared->GetController(controller).cursor.y == coordinate, c.sharedSees);
        EXPECT_EQ(mainMenus->GetController(controller).cursor.y == coordinate, c.mainMenusSees);
        if (c.sharedSees)
        {
            EXPECT_EQ(shared->GetController(controller).cursor.x, 200.0f);
        }
    }
    int x = -1;
    int y = -1;
    menus.GetRawCurrentEventPosition(x, y);
    EXPECT_EQ(x, -1) << "no event outside the routing";
}

TEST_F(MenuManagerTest, AGamepadButtonCallsOnInputEventOnEveryMovieRoot)
{
    MenuManager menus;
    StartUp(menus);
    struct Case
    {
        std::int32_t button;
        const char* name;
    };
    for (const Case& c : {Case{14, "BTN_START"}, Case{44, "BTN_AR_RIGHT"},
                          Case{19, "BTN_LEFT_CLICK"}, Case{16, ""}})
    {
        SCOPED_TRACE(c.button);
        const EvGamepad pad(c.button, 1, 0);
        EXPECT_FALSE(menus.onEvent(&pad, nullptr));
        for (Folio* movie :
             {menus.m_multiMenuManager.GetMovie(0), menus.GetRoot(), menus.GetHUDRoot()})
        {
            EXPECT_EQ(RootVariable(movie, "lastInput"), c.name);
        }
    }
    // The menus also get a cursor at (0, 0), not pressed, for finger 0.
    EXPECT_EQ(menus.GetRoot()->GetController(0).cursor.x, 0.0f);
    EXPECT_EQ(menus.GetRoot()->GetController(0).cursor.state, 0);
}

TEST_F(MenuManagerTest, ResetEmptiesTheMovieStacksAndHidesTheShownMenus)
{
    MenuManager menus;
    StartUp(menus);
    MenuBase* mainMenu = menus.GetMenuByName("menu_MainMenu");
    MenuBase* about = menus.GetMenuByName("menu_About");
    menus.PushMenu(mainMenu);
    menus.PushMenu(about);
    EXPECT_TRUE(about->IsVisible());
    menus.Reset();
    EXPECT_FALSE(mainMenu->IsVisible());
    EXPECT_FALSE(about->IsVisible());
    EXPECT_EQ(menus.GetRoot()->GetStackCount(), 0);
    // The whole stack goes, so a menu pushed again after the reset shows again.
    EXPECT_EQ(menus.m_multiMenuManager.GetCount(), 0);
    menus.PushMenu(about);
    EXPECT_TRUE(about->IsVisible());
    EXPECT_EQ(menus.m_multiMenuManager.GetCount(), 1);
}

}  // namespace

namespace
{

TEST(MenuMoviesManifestTest, EveryClipLabelMethodAndNativeTheMenuCodeUsesIsInTheBuiltMovies)
{
    const std::string manifestPath = std::string(SAMPLE_DATA_DIR) + "/menus/manifest.json";
    std::ifstream file(manifestPath);
    ASSERT_TRUE(file.good()) << manifestPath;
    const nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(manifest.is_discarded());
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    ASSERT_NE(Vellum::Initialize(Vellum::InitializationParameters()), nullptr);
    ASSERT_EQ(manifest["movies"].size(), 4u);
    for (const char* path : MenuManager::s_SWFfileToLoad)
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(manifest["movies"].contains(path));
        const nlohmann::json& entry = manifest["movies"][path];
        Folio movie;
        ASSERT_TRUE(movie.Load(path, nullptr));
        movie.Update(1, false);
        for (const auto& [clipPath, labels] : entry["clips"].items())
        {
            quire::character* clip = movie.Find(clipPath.c_str());
            ASSERT_NE(clip, nullptr) << clipPath;
            for (const std::string label : labels)
            {
                EXPECT_TRUE(movie.GotoFrame(clip, label.c_str(), false))
                    << clipPath << " " << label;
            }
        }
        for (const auto& [clipPath, methods] : entry["methods"].items())
        {
            quire::character* clip =
                clipPath == "_root" ? movie.GetFlashRoot() : movie.Find(clipPath.c_str());
            ASSERT_NE(clip, nullptr) << clipPath;
            for (const std::string method : methods)
            {
                quire::as_value value;
                EXPECT_TRUE(clip->get_member(quire::qu_stringi(method.c_str()), &value) &&
                            value.is_function())
                    << clipPath << "." << method;
            }
        }
        movie.Unload();
    }
    for (const std::string native : manifest["natives"])
    {
        EXPECT_NE(std::find(NativeCommands::NAMES.begin(), NativeCommands::NAMES.end(), native),
                  NativeCommands::NAMES.end())
            << native;
    }
    Vellum::Finalize();
}

}  // namespace

namespace
{

TEST(QuireUtilsTest, AnAnimationIsALabelledFrameOrElseAFunctionOfTheClip)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    ASSERT_NE(Vellum::Initialize(Vellum::InitializationParameters()), nullptr);
    {
        Folio movie;
        ASSERT_TRUE(
            movie.Load(MenuManager::s_SWFfileToLoad[MenuManager::MOVIE_MAIN_MENUS], nullptr));
        movie.Update(1, false);
        quire::character* splash = movie.Find("menu_splash");
        ASSERT_NE(splash, nullptr);
        // "hide" is a label: the clip plays from it.
        EXPECT_TRUE(QuireUtils::PlayAnim(&movie, splash, "hide"));
        EXPECT_EQ(splash->get_play_state(), quire::character::PLAY);
        // "OnShow" is no label but a function of the clip: it is called.
        EXPECT_TRUE(QuireUtils::PlayAnim(&movie, "menu_splash", "OnShow"));
        EXPECT_EQ(RootVariable(&movie, "menuLog"), "OnShow:menu_splash;");
        EXPECT_FALSE(QuireUtils::PlayAnim(&movie, splash, "neither"));
        EXPECT_FALSE(QuireUtils::PlayAnim(&movie, "no_such_clip", "hide"));
        EXPECT_FALSE(QuireUtils::PlayAnim(nullptr, splash, "hide"));
        // A frame jump by label stops the clip there.
        EXPECT_TRUE(QuireUtils::GotoFrame(splash, "show"));
        EXPECT_EQ(splash->get_play_state(), quire::character::STOP);
        EXPECT_FALSE(QuireUtils::GotoFrame(splash, "no_such_label"));
        EXPECT_FALSE(QuireUtils::GotoFrame(nullptr, "show"));
        movie.Unload();
    }
    Vellum::Finalize();
}

TEST(QuireUtilsTest, AGlyphPreloadTakesTheFieldsFontOnceWithEachFilterAndOncePlain)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    ASSERT_NE(Vellum::Initialize(Vellum::InitializationParameters()), nullptr);
    {
        Folio movie;
        ASSERT_TRUE(
            movie.Load(MenuManager::s_SWFfileToLoad[MenuManager::MOVIE_MAIN_MENUS], nullptr));
        movie.Update(1, false);
        quire::character* field = movie.Find("preload_font.preload_font1");
        ASSERT_NE(quire::cast_to<quire::edit_text_character>(field), nullptr);
        EXPECT_EQ(QuireUtils::PreloadGlyph("AB", field, &movie), 2);
        quire::effect glowing;
        glowing.m_filters.resize(2);
        glowing.m_filters[0].m_kind = quire::filter::GLOW;
        glowing.m_filters[1].m_kind = quire::filter::BLUR;
        field->set_effect(glowing);
        EXPECT_EQ(QuireUtils::PreloadGlyph("AB", field, &movie), 6);
        // Without a text, the field's own (empty) one.
        EXPECT_EQ(QuireUtils::PreloadGlyph(nullptr, field, &movie), 0);
        // A clip that is no text field, and no clip.
        EXPECT_EQ(QuireUtils::PreloadGlyph("AB", movie.Find("preload_font.preload_font3"), &movie),
                  0);
        EXPECT_EQ(QuireUtils::PreloadGlyph("AB", nullptr, &movie), 0);
        movie.Unload();
    }
    Vellum::Finalize();
}

TEST(QuireUtilsTest, TheTextureLoaderReadsTheBundleAndTheLanguagesSplashAndPromotionImages)
{
    struct Case
    {
        const char* name;
        std::int32_t language;
        const char* file;
    };
    const Case cases[] = {
        {"menus/splash_final.tga", 0, "data/3d/textures/splash_final.tga"},
        {"menus/splash_final.tga", 5, "data/3d/textures/splash_final_kor.tga"},
        {"menus/splash_final.tga", 6, "data/3d/textures/splash_final.tga"},
        {"menus/velmarch.tga", 0, "data/3d/textures/velmarch.tga"},
        {"menus/velmarch.tga", 1, "data/3d/textures/velmarch_fr.tga"},
        {"menus/velmarch.tga", 2, "data/3d/textures/velmarch_de.tga"},
        {"menus/velmarch.tga", 3, "data/3d/textures/velmarch_it.tga"},
        {"menus/velmarch.tga", 4, "data/3d/textures/velmarch.tga"},
        {"menus/velmarch.tga", 5, "data/3d/textures/velmarch_ko.tga"},
        {"menus/velmarch.tga", 6, "data/3d/textures/velmarch_sc.tga"},
        {"menus/velmarch.tga", 7, "data/3d/textures/velmarch_sp.tga"},
        {"menus/velmarch.tga", 12, "data/3d/textures/velmarch.tga"},
        {"icons/sword.tga", 5, "data/icons/sword.tga"},
        {"menus/Velmarch.tga", 1, "data/menus/Velmarch.tga"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QuireUtils::TextureFileOf(c.name, c.language), c.file)
            << c.name << " " << c.language;
        if (std::string(c.file).rfind("data/3d/textures/", 0) == 0)
        {
            EXPECT_TRUE(std::filesystem::exists(std::string(SAMPLE_BUNDLE_DIR) + "/" + c.file))
                << c.file << " is in the bundle";
        }
    }
    EXPECT_EQ(QuireUtils::SwfTextureLoader("menus/velmarch.tga", 0, 0), nullptr) << "no driver";
}

}  // namespace
