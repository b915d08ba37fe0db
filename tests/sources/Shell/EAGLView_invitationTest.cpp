// The social portal's invitation start through the game view over the sample bundle: before the
// menus exist only the start is noted; once they do, the main menu's movie is asked to show
// itself ("onShow" of "menu_MainMenu": the movie's names are case-insensitive, so its show
// callback "OnShow" answers), and a push notification's start never asks it.
#include "Game/Menus/MenuManager.h"
#include "support/LevelGame.h"
#include "support/MovieVariables.h"

#include <cstddef>
#include <string>

namespace
{

class EAGLViewInvitationTest : public LevelGame
{
protected:
    static constexpr int START_FROM_PUSH = 2;
    /// How often the main menu's show callback has run.
    static std::size_t Shows()
    {
        const std::string log = RootVariable(MenuManager::GetInstance()->GetRoot(), "menuLog");
        const std::string call = "OnShow:menu_MainMenu;";
        std::size_t count = 0;
        for (std::size_t at = log.find(call); at != std::string::npos; at = log.find(call, at + 1))
        {
            ++count;
        }
        return count;
    }
};

TEST_F(EAGLViewInvitationTest, APortalInvitationAsksTheMainMenuToShowItselfOnceItsMovieExists)
{
    ASSERT_NE(m_view, nullptr);
    m_view->autoStartGame(EAGLView::START_FROM_PORTAL, "ann");
    EXPECT_TRUE(App().m_startFromInvitation);
    EXPECT_STREQ(App().m_joinUserName, "ann");
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_NE(MenuManager::GetInstance()->GetRoot(), nullptr);
    const std::size_t shows = Shows();

    App().m_startFromInvitation = false;
    m_view->autoStartGame(START_FROM_PUSH, "bob");
    EXPECT_FALSE(App().m_startFromInvitation);
    EXPECT_STREQ(App().m_joinUserName, "bob");
    EXPECT_EQ(Shows(), shows) << "a push start is no invitation";

    m_view->autoStartGame(EAGLView::START_FROM_PORTAL, "cyd");
    EXPECT_TRUE(App().m_startFromInvitation);
    EXPECT_STREQ(App().m_joinUserName, "cyd");
    EXPECT_EQ(Shows(), shows + 1);
}

}  // namespace
