// The game in a window with its own menu movies: with no language chosen the language menu of
// the main menus movie comes up, and a tap on one of its flags, through SDL, the shell, the
// touch screen and the menu manager, leads to the main menu's background.
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/MenuWindowGame.h"

#include "folio/Folio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class MenuWindowTest : public MenuWindowGame
{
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

TEST_F(MenuWindowTest, TheOptionsMenuSwitchesTheLanguageAndAConfirmDialogAnswersOverTheMainMenu)
{
    ASSERT_NE(m_glView, nullptr) << "no window (run under xvfb-run)";
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    App().m_bundleFolder = m_bundleDir;
    ASSERT_TRUE(StartToFirstMenu());
    for (int frame = 0; frame < 60 && CurrentMenu() != "menu_MainMenu"; ++frame)
    {
        Frame();
    }
    ASSERT_EQ(CurrentMenu(), "menu_MainMenu");
    MenuManager* menus = MenuManager::GetInstance();
    Folio* movie = menus->GetRoot();

    // The options button (movie pixels 410..470, 15..45) opens the options menu, in the shared
    // movie.
    Tap(440.0f, 30.0f);
    ASSERT_EQ(menus->m_multiMenuManager.GetTop(), menus->GetMenuByName("menu_options"));
    ASSERT_EQ(menus->m_multiMenuManager.GetMovie(MenuManager::MOVIE_SHARED)->GetCurrentState(),
              menus->GetMenuByName("menu_options"));
    EXPECT_EQ(FieldText("menu_options.MENUS_LANGUAGE"), "Language");
    // The next-language button (100..160, 115..145): French, and the field follows.
    Tap(130.0f, 130.0f);
    EXPECT_EQ(App().m_settings->getLanguage(), 1);
    EXPECT_EQ(FieldText("menu_options.MENUS_LANGUAGE"), "Langue");
    Tap(130.0f, 130.0f);
    EXPECT_EQ(FieldText("menu_options.MENUS_LANGUAGE"), "Sprache");
    // The previous-language button (20..80, 115..145) twice: English again.
    Tap(50.0f, 130.0f);
    Tap(50.0f, 130.0f);
    EXPECT_EQ(App().m_settings->getLanguage(), 0);
    EXPECT_EQ(FieldText("menu_options.MENUS_LANGUAGE"), "Language");
    // Back (410..470, 15..45) to the main menu, whose "Options" beneath it does not take the
    // tap.
    Tap(440.0f, 30.0f);
    ASSERT_EQ(menus->m_multiMenuManager.GetTop(), menus->GetMenuByName("menu_MainMenu"));

    // The quit button (410..470, 55..85) opens the confirm dialog over the main menu; its "no"
    // (260..340, 180..215) closes it.
    Tap(440.0f, 70.0f);
    ASSERT_EQ(movie->GetCurrentState(), menus->GetMenuByName("menu_confirm"));
    EXPECT_TRUE(menus->GetMenuByName("menu_MainMenu")->GetCharacter()->get_visible());
    Tap(300.0f, 197.0f);
    EXPECT_EQ(movie->GetCurrentState(), menus->GetMenuByName("menu_MainMenu"));
    quire::as_value log;
    ASSERT_TRUE(movie->GetFlashRoot()->get_member(quire::qu_stringi("confirmLog"), &log));
    EXPECT_STREQ(log.to_string(), "no;");
    // Asked again, its "yes" (140..220, 180..215) ends the application.
    Tap(440.0f, 70.0f);
    ASSERT_EQ(movie->GetCurrentState(), menus->GetMenuByName("menu_confirm"));
    EXPECT_FALSE(m_delegate->IsTerminated());
    Tap(180.0f, 197.0f);
    EXPECT_TRUE(m_delegate->IsTerminated());
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

}  // namespace
