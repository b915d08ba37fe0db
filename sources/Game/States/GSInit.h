#pragma once

#include "Core/StateMachine/StateBase.h"

#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>

/// The start-up state: brings the game up over the first frames, one step per frame (sound,
/// settings, logo movie, constants, tables, text, achievements, menus, seeds), then opens the
/// first menu. Owns the start-up background (splash or cross-promotion image) and its loading
/// spinner, and draws and presents the start-up frames itself. Main thread only.
class GSInit : public StateBase
{
public:
    /// Loads a texture by path; a null result means it cannot be loaded.
    using TextureLoader =
        std::function<boost::intrusive_ptr<ferrix::video::ITexture>(const char* path)>;
    /// Starts a full-screen movie: file, hide the skip button, re-orient with the device.
    using MovieStarter = std::function<void(const char* file, bool hideSkip, bool reorient)>;

    /// The step after the last one; reaching it opens the first menu.
    static constexpr std::int32_t LAST_STEP = 13;
    /// Real time a budgeted loader may use per frame, in milliseconds.
    static constexpr std::int32_t LOAD_BUDGET_MS = 49;

    /// Step 0, no background, spinner on.
    void Ctor(const StateMachine* machine) override;
    void Dtor(const StateMachine* machine) override;
    /// Runs the current step; the frame time is not used.
    void Update(StateMachine* machine, double dtMs) override;
    /// Draws and presents one start-up frame: background and spinner.
    void Draw(const StateMachine* machine) override;

    /// Starts the maker logo movie (no skip button).
    static void PlayHVLogo();
    /// Replaces the background with the splash screen of the settings' language; spinner on.
    static void SwitchBackground();
    /// Shows the cross-promotion image of the language (kept when a background is set);
    /// spinner off.
    static void ShowPub();
    /// Releases the background texture and forgets it in the driver's texture cache; spinner
    /// back on.
    static void ClearLoadingScreen();

    /// The next step to run, 0 to LAST_STEP.
    std::int32_t m_step = 0;
    /// While negative the spinner is drawn over the background.
    std::int32_t m_spinner = -1;
    /// The device's music player was playing at start-up.
    bool m_restartDeviceMusic = false;
    /// The start-up background, or null.
    boost::intrusive_ptr<ferrix::video::ITexture> m_background;
    /// Where textures come from; empty: the texture cache of the device's driver.
    TextureLoader m_textureLoader;
    /// Where movies start; empty plays nothing.
    MovieStarter m_movieStarter;
    /// The texture path SwitchBackground or ShowPub last asked for.
    std::string m_lastTexturePath;

    /// The one start-up state, never owned by the state machine.
    static GSInit s_inst;

private:
    void RunBudgeted(const std::function<bool()>& loader);
    void OpenFirstMenu();
    void LoadBackground(const char* path);
};
