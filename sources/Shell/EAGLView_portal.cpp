// The game's view hands the screen to the social portal: the music stops, the portal opens in
// the saved language, and until it has closed the game's own update does not run; then the
// touches are reset, the music comes back over 1000 ms and the orientation is applied again.
#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/Text/StringManager.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Shell/SocialPortalHost.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

namespace
{

constexpr std::int32_t MUSIC_BACK_FADE_MS = 1000;

}  // namespace

void EAGLView::SocialPortalStep()
{
    Application& application = Singleton<Application>::s_inst;
    SocialPortalHost* portal = m_config.socialPortal;
    if (m_delegate != nullptr && !m_delegate->m_tavlink)
    {
        if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
        {
            sound->StopMusic(0);
        }
        std::int32_t language =
            StringManager::TranslateGameLanguageToTavlink(application.GetSavedOption("Language"));
        language = language < 0 ? 0 : language;
        // The leaderboard page is not part of this platform's portal: it opens at home.
        application.m_leaderboardFirst = false;
        m_updatesAtPortalOpen = application.m_frameCount;
        m_delegate->m_tavlink = true;
        if (portal != nullptr && portal->Open(language, nullptr))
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
            m_pageScreen.Show(portal->TopPage(), SocialPortalHost::PageWidth(),
                              SocialPortalHost::PageHeight());
            return;
        }
    }
    m_pageScreen.Hide();
    if (m_delegate != nullptr)
    {
        m_delegate->m_tavlink = false;
    }
    application.m_portalRequested = false;
    application.ResetTouch();
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->RestartMusic(MUSIC_BACK_FADE_MS);
    }
    application.ResetOrientation(application.GetSavedOption("AutoOrientation"));
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "social portal: closed after %u game updates; the music comes "
                              "back over %d ms",
                              application.m_frameCount - m_updatesAtPortalOpen, MUSIC_BACK_FADE_MS);
}
