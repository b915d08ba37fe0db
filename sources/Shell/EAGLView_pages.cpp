// The game's view hands the screen to a platform page, the cross-promotion page or the social
// portal: the music stops, the page opens in the saved language, and until it has closed the
// game's own update does not run while the page is drawn over the window; then the touches are
// reset, the music comes back over 1000 ms and the orientation is applied again.
#include "Core/Application/Application.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/Text/StringManager.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Shell/PortalScreen.h"
#include "Shell/PromotionPageHost.h"
#include "Shell/SocialPortalHost.h"
#include "Utils/Singleton.h"

#include "Tavlink/znphtmlViewController.h"
#include "ferrix/os/Printer.h"

namespace
{

constexpr std::int32_t MUSIC_BACK_FADE_MS = 1000;

/// The language the game speaks in a page's numbering (translate), negative values raised to 0.
std::int32_t PageLanguage(std::int32_t (*translate)(std::int32_t))
{
    const std::int32_t language = translate(App().GetSettingsLanguage(LANGUAGE_ENGLISH));
    return language < 0 ? 0 : language;
}

}  // namespace

void EAGLView::BeginPage()
{
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->StopMusic(0);
    }
    m_updatesAtPageOpen = App().m_frameCount;
}

void EAGLView::EndPage(const char* name)
{
    m_pageScreen.Hide();
    Application& application = App();
    application.ResetTouch();
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->RestartMusic(MUSIC_BACK_FADE_MS);
    }
    application.ResetOrientation(application.GetSavedOption("AutoOrientation"));
    ferrix::os::Printer::logf(
        ferrix::ELL_WARNING, "%s: closed after %u game updates; the music comes back over %d ms",
        name, application.m_frameCount - m_updatesAtPageOpen, MUSIC_BACK_FADE_MS);
}

void EAGLView::CrossPromotionStep()
{
    Application& application = App();
    PromotionPageHost* page = m_config.promotionPage;
    if (m_delegate != nullptr && !m_delegate->m_znp)
    {
        BeginPage();
        const bool opened =
            page != nullptr &&
            m_delegate->startZNP(*page, PageLanguage(&StringManager::TranslateGameLangageToZNP));
        application.ResetOrientation(application.GetSavedOption("AutoOrientation"));
        if (opened)
        {
            ferrix::os::Printer::log("cross-promotion: open, the game waits", ferrix::ELL_WARNING);
            return;
        }
    }
    if (page != nullptr && page->IsOpen())
    {
        page->Step();
        if (page->IsOpen())
        {
            m_pageScreen.Show(page->Page(), znphtmlViewController::PAGE_WIDTH,
                              znphtmlViewController::PAGE_HEIGHT);
            page->SetKeyboardShown(m_pageScreen.IsTextEntry());
            return;
        }
    }
    if (page != nullptr)
    {
        page->Release();
    }
    if (m_delegate != nullptr)
    {
        m_delegate->m_znp = false;
    }
    application.m_znpRequested = false;
    EndPage("cross-promotion");
}

void EAGLView::SocialPortalStep()
{
    Application& application = App();
    SocialPortalHost* portal = m_config.socialPortal;
    if (m_delegate != nullptr && !m_delegate->m_tavlink)
    {
        BeginPage();
        const std::int32_t language = PageLanguage(&StringManager::TranslateGameLanguageToTavlink);
        const bool leaderboard = application.m_leaderboardFirst;
        application.m_leaderboardFirst = false;
        m_delegate->m_tavlink = true;
        if (portal != nullptr && portal->Open(language, nullptr, leaderboard))
        {
            ferrix::os::Printer::log("social portal: open, the game waits", ferrix::ELL_WARNING);
            return;
        }
    }
    if (portal != nullptr && portal->IsOpen())
    {
        portal->Step();
        if (portal->IsOpen())
        {
            m_pageScreen.ShowFrame(portal->Screen());
            return;
        }
    }
    if (portal != nullptr)
    {
        portal->Release();
    }
    if (m_delegate != nullptr)
    {
        m_delegate->m_tavlink = false;
    }
    application.m_portalRequested = false;
    EndPage("social portal");
}
