#pragma once

#include "Shell/TextField.h"
#include "Shell/WebPageScreen.h"

#include "ferrix/FerrixGLView.h"
#include "ferrix/PlatformGLLayer.h"
#include "ferrix/core/types.h"
#include "platform/ShellEvents.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <optional>

namespace ferrix
{
class IDevice;
struct SCreationParameters;
}  // namespace ferrix

namespace platform
{
class FrameClock;
class GLView;
}  // namespace platform

class CragfallAppDelegate;
class PromotionPageHost;
class SocialPortalHost;

/// How the first tick creates the engine device.
struct EAGLViewConfig
{
    /// The driver type the device is created with (ferrix::SCreationParameters::DriverType).
    ferrix::core::s32 driverType = 1;
    /// The application bundle the file system works in; empty keeps the current folder.
    const char* bundleDir = "";
    /// The window's size in points (it is always upright and landscape) and its pixels per
    /// point, used when there is no GLView.
    int widthPt = 480;
    int heightPt = 320;
    float scale = 2.0f;
    /// The local address the engine's remote debugger listens on; null: it does not listen.
    const char* debuggerAddress = nullptr;
    /// The folder the remote debugger synchronises files into; null: none.
    const char* debuggerSyncFolder = nullptr;
    /// The social portal the menus open; not owned, null: a request for it closes at once.
    SocialPortalHost* socialPortal = nullptr;
    /// The cross-promotion page and the install report; not owned, null: a request for the
    /// page closes at once and no report is sent.
    PromotionPageHost* promotionPage = nullptr;
    /// Creates the device; ferrix::createDeviceEx unless a test installs another.
    boost::intrusive_ptr<ferrix::IDevice> (*createDevice)(const ferrix::SCreationParameters&) =
        nullptr;
};

/// The game's view: every frame starts in drawView. Its first tick creates the engine device
/// and brings the application up; every tick then runs one application frame. It forwards the
/// window system's touches, keys, mouse and gamepad to the game. Main thread only.
///
/// It is the engine's view over the platform's GLView: the device makes its framebuffer in the
/// handset frame and the engine's GL driver draws into it and presents it. While the device has
/// only the null driver, the view clears and presents each frame itself.
///
/// The view stands for the handset's screen, whose frame is portrait (the window's short side
/// is its width): the device is created in that frame and the game turns its screen to
/// landscape with its orientation (the engine driver's orientation, the touch screen's mode).
/// The window never turns, so each touch is taken from the upright window into the frame the
/// handset would report in the game's current orientation, and after the game's own mirroring
/// it arrives where it was made, whichever landscape orientation the game is in.
class EAGLView : private ferrix::PlatformGLLayerHolder,
                 public ferrix::FerrixGLView,
                 public platform::IShellListener
{
public:
    /// view and clock are not owned and must outlive this object. With a view the engine view
    /// is initialised over it; without one (tests) the bounds come from config, no engine view
    /// is announced and nothing is presented.
    EAGLView(platform::GLView* view, platform::FrameClock& clock, EAGLViewConfig config);
    /// Drops the device reference the first tick took.
    ~EAGLView() override;
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    /// One tick. False only when the first tick could not create the device or open the
    /// bundle (logged): the program must end with a failure. Once the game has closed its
    /// device, a tick asks the delegate to terminate instead of running a frame.
    [[nodiscard]] bool drawView();

    void SetDelegate(CragfallAppDelegate* delegate) { m_delegate = delegate; }
    /// The frame clock, as the delegate drives it.
    void startAnimation();
    void stopAnimation();
    void setAnimationInterval(double seconds);
    /// The device the first tick created, or null; not owned.
    ferrix::IDevice* GetDevice() const { return m_device.get(); }
    /// The window's size in points, landscape.
    int GetBoundsWidthPt() const { return m_config.widthPt; }
    int GetBoundsHeightPt() const { return m_config.heightPt; }
    /// The handset frame's bounds in points: the window's short side, then its long side.
    int GetFrameWidthPt() const;
    int GetFrameHeightPt() const;
    /// The last device orientation the window system reported (DEVICE_ORIENTATION_...).
    int GetDeviceOrientation() const { return m_deviceOrientation; }

    // ---- Invitations ----

    /// The start mode of an invitation from the social portal.
    static constexpr int START_FROM_PORTAL = 1;
    /// Starts the way into a game with the named player (copied, cut to 31 bytes on a
    /// character boundary). Mode 1 (invited from the social portal) marks the start as an
    /// invitation and has the main menu's movie, when it exists, call "onShow" of its
    /// "menu_MainMenu" clip; any other mode returns to the main menu once start-up has finished,
    /// unless a level is being played.
    void autoStartGame(int mode, const char* name);

    // ---- Movies ----

    /// Plays a start-up movie (file relative to the working directory) and turns its subtitles
    /// to the current orientation.
    void StartMovie(const char* file, bool hideSkip, bool reorient);
    /// The intro timer's action: plays the product intro of the settings' language with its
    /// skip button, unless no intro is pending; while paused the intro stays pending.
    void StartIntroVideo();
    /// A movie showed its first frame: one black frame when no intro movie is still to come.
    void movieStartsCallback();
    void movieFinishedCallback() {}
    /// The product intro is waiting for its timer.
    [[nodiscard]] bool HasPendingIntroTimer() const { return m_loadIntroVideoDueUs.has_value(); }
    void CancelIntroTimer() { m_loadIntroVideoDueUs.reset(); }

    // ---- Text entry ----

    /// Closes text entry when the text field has the keyboard: interaction is enabled again.
    void leaveKeyboard();
    /// The system text field; owned by the view.
    TextField& GetTextField() { return m_mytextfield; }
    /// Re-opens the keyboard after a turn: the field's text survives the close and re-open.
    void updateKeyboardOrientation();

    // ---- Window-system events ----

    void onTouch(platform::TouchPhase phase, float xPt, float yPt, long touchId) override;
    void onKey(const platform::KeyInput& key) override;
    void onMouseButton(platform::MouseButton button, bool pressed, int xPx, int yPx) override;
    void onMouseMove(int xPx, int yPx) override;
    void onMouseWheel(float amount) override;
    void onFocusChanged(bool gained) override;
    void onQuitRequested() override;
    void onLowMemory() override;
    void onGamepadConnected(bool connected) override;
    void onGamepadAxis(int axis, float value) override;
    void onGamepadButton(int button, bool pressed) override;
    void onTextInput(const char* utf8) override;
    void onDeviceOrientation(int orientation) override;
    void onAcceleration(float xG, float yG, float zG) override;

    /// The last touch position used for the engine cursor, in points; (0, 0) after an end.
    float m_cursorStartX = 0.0f;
    float m_cursorStartY = 0.0f;
    bool m_hasPlayIntroMovie = false;
    bool m_firstUpdate = true;
    /// Game updates counted when the last platform page opened.
    std::uint32_t m_updatesAtPageOpen = 0;
    /// Touches reach the game; off while the text field has the keyboard.
    bool m_userInteractionEnabled = true;
    /// The portal's or the cross-promotion page drawn over the window while one is open.
    [[nodiscard]] const WebPageScreen& GetPageScreen() const { return m_pageScreen; }

private:
    bool FirstTick();
    void IntroStep();
    void GameCenterStep();
    /// The frames of the cross-promotion page and of the social portal: each opens its page
    /// when asked, runs and draws it while open and gives the screen back once it has closed
    /// (the game's own update waits meanwhile).
    void CrossPromotionStep();
    void SocialPortalStep();
    /// A page takes the screen: the music stops.
    void BeginPage();
    /// The page named name has closed: touches reset, music back, orientation applied again.
    void EndPage(const char* name);
    /// The install report of the first tick.
    void SendInstallReport();
    void TextEntryStep();
    void PostMouse(ferrix::core::s32 event, int xPx, int yPx, float wheel);
    void EndTextEntry();
    /// A platform page (the portal or the cross-promotion page) owns the screen.
    [[nodiscard]] bool IsPageOpen() const;

    platform::GLView* m_view;
    platform::FrameClock& m_clock;
    EAGLViewConfig m_config;
    CragfallAppDelegate* m_delegate = nullptr;
    boost::intrusive_ptr<ferrix::IDevice> m_device;
    TextField m_mytextfield;
    WebPageScreen m_pageScreen;
    int m_deviceOrientation = 0;
    /// When the product intro's timer fires, on the movie clock in microseconds.
    std::optional<std::uint64_t> m_loadIntroVideoDueUs;
};

/// The one game view, or null; set by its constructor. Not owned.
extern EAGLView* g_EAGLView;
