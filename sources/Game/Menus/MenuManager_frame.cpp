// The menu manager's per-frame update and draw of the movies.
#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuManager.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"

namespace
{

/// The driver's draw calls, 2D draw calls and primitives so far this frame.
void ReadDrawStats(std::uint32_t (&stats)[3])
{
    const Application& app = Singleton<Application>::s_inst;
    const ferrix::video::IVideoDriver* driver =
        app.m_device != nullptr ? app.m_device->getVideoDriver() : nullptr;
    if (driver == nullptr)
    {
        return;
    }
    stats[0] = driver->getDrawCallCount();
    stats[1] = driver->getDrawCall2DCount();
    stats[2] = driver->getPrimitiveCountDrawn(0);
}

}  // namespace

bool MenuManager::HudCovered() const
{
    const Folio* mainMenus = m_multiMenuManager.GetMovie(MOVIE_MAIN_MENUS);
    return mainMenus != nullptr && mainMenus->GetStackCount() > 0 && !MainMenusCovered();
}

bool MenuManager::MainMenusCovered() const
{
    // The stack spans the movies: a HUD screen pushed over the main menus (the loading screen
    // of a game waiting to start) is what the player sees.
    const MenuBase* top = m_multiMenuManager.GetTop();
    const Folio* hud = GetHUDRoot();
    return top != nullptr && hud != nullptr && top->GetMovie() == hud;
}

void MenuManager::Update(bool hudOnly)
{
    const ProfilingScope scope("MenuManager::Update");
    Application& app = Singleton<Application>::s_inst;
    const Level* level = app.GetCurrentLevel();
    Vellum::SetWireFrame(false);
    const int elapsedMs = static_cast<int>(app.GetDt());
    if (m_resetPending)
    {
        m_listening.clear();
        m_resetPending = false;
    }
    if (level != nullptr)
    {
        MenuDebugHUD::GetInstance()->Update();
    }
    for (int slot = hudOnly ? MOVIE_HUD : MOVIE_SHARED; slot < MultiMenuManager::MOVIE_COUNT;
         ++slot)
    {
        Folio* movie = m_multiMenuManager.GetMovie(slot);
        if (movie == nullptr)
        {
            continue;
        }
        if (level != nullptr && slot == MOVIE_HUD && !level->m_backOnHud)
        {
            break;
        }
        const ProfilingScope movieScope("Menu Update");
        movie->Update(elapsedMs, false);
    }
    UpdateHUDManagers();
    const ProfilingScope registeredScope("MenuManager::RegisteredUpdate");
    const std::size_t count = m_menus.size();
    for (std::size_t i = 0; i < count && i < m_menus.size(); ++i)
    {
        if (m_menus[i]->IsVisible())
        {
            m_menus[i]->Update();
        }
    }
}

void MenuManager::Draw(bool)
{
    ReadDrawStats(m_drawStatsBefore);
    const Application& app = Singleton<Application>::s_inst;
    ferrix::video::IVideoDriver* driver =
        app.m_device != nullptr ? app.m_device->getVideoDriver() : nullptr;
    for (int slot = MOVIE_HUD; slot >= MOVIE_SHARED; --slot)
    {
        Folio* movie = m_multiMenuManager.GetMovie(slot);
        if (movie == nullptr || (slot == MOVIE_HUD && HudCovered()) ||
            (slot == MOVIE_MAIN_MENUS && MainMenusCovered()))
        {
            continue;
        }
        if (slot == MOVIE_HUD)
        {
            DrawHUDManagers();
        }
        MenuFlash2DCamera* camera = m_multiMenuManager.GetCamera(slot);
        if (camera != nullptr && driver != nullptr && driver->getCurrentRenderTarget() != nullptr)
        {
            const auto& size = driver->getCurrentRenderTarget()->getSize();
            camera->Update(size.width, size.height);
        }
        if (slot == MOVIE_HUD || movie->GetCurrentState() != nullptr)
        {
            movie->Render();
        }
    }
    ReadDrawStats(m_drawStatsAfter);
}
