// The game in a window with its own menu movies: with no language chosen the language menu of
// the main menus movie comes up, and a tap on one of its flags, through SDL, the shell, the
// touch screen and the menu manager, leads to the main menu's background.
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "support/LevelGame.h"

#include "folio/Folio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class MenuWindowTest : public LevelGame
{
protected:
    MenuWindowTest() : LevelGame(false) {}

    static std::string CurrentMenu()
    {
        const MenuBase* menu = GSFlashMenu::s_inst.m_currentMenu;
        return menu != nullptr ? menu->GetName() : "none";
    }
    /// A finger at (x, y), parts of the window, then a frame.
    void Finger(Uint32 type, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 3;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        m_glView->pollEvents(*m_view);
        Frame();
    }
};

TEST_F(MenuWindowTest, ATapOnALanguageFlagLeadsFromTheLanguageMenuToTheMainMenu)
{
    ASSERT_NE(m_glView, nullptr) << "no window (run under xvfb-run)";
    // A locale the game has no language for: the language menu comes first.
    setenv("LC_ALL", "zz_ZZ", 1);
    setenv("LANG", "zz_ZZ", 1);
    App().m_bundleFolder = m_bundleDir;
    ASSERT_TRUE(StartToFirstMenu());
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame();
    }
    MenuManager* menus = MenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(CurrentMenu(), "menu_language");
    EXPECT_EQ(GSFlashMenu::s_inst.m_currentMenu->GetMovie(), menus->GetRoot());
    EXPECT_EQ(menus->GetRoot()->GetCurrentState(), GSFlashMenu::s_inst.m_currentMenu);

    // The middle flag covers movie pixels (185..305, 120..200) of the 480 x 320 movie.
    Finger(SDL_FINGERDOWN, 245.0f / 480.0f, 160.0f / 320.0f);
    EXPECT_EQ(menus->GetRoot()->GetController(0).pressed.get(),
              menus->GetRoot()->Find("menu_language.btn_lang_1"));
    Finger(SDL_FINGERUP, 245.0f / 480.0f, 160.0f / 320.0f);
    for (int frame = 0; frame < 30 && CurrentMenu() != "menu_MainMenu"; ++frame)
    {
        Frame();
    }
    EXPECT_EQ(CurrentMenu(), "menu_MainMenu");
    const MenuBase* language = menus->GetMenuByName("menu_language");
    EXPECT_FALSE(language->IsVisible());
    EXPECT_TRUE(menus->GetMenuByName("menu_MainMenu")->GetCharacter()->get_visible());
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

}  // namespace
