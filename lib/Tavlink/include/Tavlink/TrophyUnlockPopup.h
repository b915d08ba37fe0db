#pragma once

#include "Tavlink/TavlinkTimer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class IMonotonicClock;
}

/// A rectangle in points, from the top-left corner of its view.
struct PortalRect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool operator==(const PortalRect&) const = default;
};

/// One unlock banner as drawn: the window image "popup_w.png", the title and message labels
/// and the trophy icon, with the opacities of the window and of the message.
struct TrophyBanner
{
    PortalRect window;
    PortalRect titleFrame;
    PortalRect messageFrame;
    PortalRect iconFrame;
    float windowAlpha = 1.0f;
    float messageAlpha = 1.0f;
    std::string title;
    std::string message;
    /// The icon's file ("" for none).
    std::string iconPath;
};

/// The view a host gives the banner to draw in; at most one banner is on it at a time.
struct PopupHostView
{
    std::optional<TrophyBanner> banner;
};

/// The trophy unlock banner: every unlocked trophy is appended to "save.txt" in the save
/// folder and announced in a banner that slides down from the top of the host view, shows its
/// messages one after another and fades away; trophies unlocked while a banner runs make the
/// next banner. Update runs its 0.02 s animation, 1 s pick-up and 2 s message timers on the
/// injected clock. Main thread only.
class TrophyUnlockPopup
{
public:
    static constexpr std::uint64_t ANIMATION_TICK_US = 20'000;
    static constexpr std::uint64_t CHECK_PERIOD_US = 1'000'000;
    static constexpr std::uint64_t MESSAGE_WAIT_US = 2'000'000;
    static constexpr int WINDOW_WIDTH_PT = 303;
    static constexpr int WINDOW_HEIGHT_PT = 63;
    static constexpr int SLIDE_STEP_PT = 7;
    /// The banner's x in portrait and in landscape.
    static constexpr int PORTRAIT_X_PT = 8;
    static constexpr int LANDSCAPE_X_PT = 88;

    /// Animation states (popup_AnimState).
    enum AnimState
    {
        IDLE = 0,
        CREATE = 1,
        SLIDE_IN = 2,
        SHOWN = 3,
        FADE_MESSAGE_IN = 4,
        FADE_MESSAGE_OUT = 5,
        FADE_OUT = 6,
        DISMISS = 7,
    };

    /// clock is not owned and must outlive the popup; null: time stands still.
    explicit TrophyUnlockPopup(platform::IMonotonicClock* clock) : m_clock(clock) {}
    TrophyUnlockPopup(const TrophyUnlockPopup&) = delete;
    TrophyUnlockPopup& operator=(const TrophyUnlockPopup&) = delete;

    /// Makes view (not owned, must outlive the popup's use) the banners' host and allows
    /// banners; messages queued before are dropped from the announcement.
    void initShowUnlockMessageWithView(PopupHostView* view);
    /// Records trophy in "save.txt" and announces it (or queues it for the next banner).
    void addMessage(int trophy);
    /// The title line of the banners to come.
    void setUnlockTitle(std::string title) { m_unlockTitle = std::move(title); }
    /// Moves the banner to the portrait or landscape x.
    void setPortrait(bool portrait);
    /// Shortens a running banner to a quick fade (a touch on the portal, its back button).
    void dismiss();
    /// Runs the due timers; browserHaveActivity holds the animation while a portal page loads.
    void Update(bool browserHaveActivity);

    [[nodiscard]] int popup_AnimState() const { return m_animState; }
    /// The messages waiting for the next banner.
    [[nodiscard]] const std::string& teava() const { return m_teava; }

private:
    void initAndPreparePopupMessages();
    void checkForPopupNewMessagesMethod();
    void getNextPopupMessage();
    void updatePopupMethod();
    void popupShowMessageTimeExpireMethod();
    void Finish();
    void LayOut();
    [[nodiscard]] std::string TrophyFile(const char* folder, const char* suffix) const;

    [[nodiscard]] std::uint64_t NowUs() const;

    platform::IMonotonicClock* m_clock;
    PopupHostView* m_applicationView = nullptr;
    TavlinkTimer m_animTimer;
    TavlinkTimer m_checkTimer;
    TavlinkTimer m_waitTimer;
    bool m_popupMessagesJobsDone = false;
    std::string m_strServerResponse;
    std::string m_teava;
    std::vector<std::string> m_messages;
    std::size_t m_currentMessage = 0;
    int m_animState = IDLE;
    int m_windowX = PORTRAIT_X_PT;
    int m_windowY = -WINDOW_HEIGHT_PT;
    float m_windowAlpha = 1.0f;
    float m_messageAlpha = 1.0f;
    std::string m_unlockTitle;
    std::string m_messageText;
    int m_messageTrophy = -1;
};
