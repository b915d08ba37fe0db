#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ferrix::gui
{
class IGUIEnvironment;
}  // namespace ferrix::gui

class EventManager;
class MovieOverlay;

/// A rectangle in points.
struct ViewRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// A 2D affine transform (a b c d tx ty, as the platform's views use it).
struct ViewTransform
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    /// This transform turned by angleRad.
    [[nodiscard]] ViewTransform rotated(float angleRad) const;
};

/// A text label of the overlay.
struct SubtitleLabel
{
    ViewRect frame;
    ViewTransform transform;
    std::string text;
    /// Text colour: white (false) or black (true).
    bool black = false;
    int lines = 2;
    float fontSizePt = 15.0f;
};

/// The skip button of the overlay.
struct SkipButton
{
    ViewRect frame;
    ViewTransform transform;
    std::string title;
    float fontSizePt = 9.0f;
};

/// The overlay laid over a playing movie: the current subtitle in white over a black shadow
/// copy, and the skip button unless the movie hides it. It runs its own movie clock, advanced
/// once a frame by updateSubtitles. Shown on the game's screen (showOn), its labels and button
/// are GUI elements there and its button takes touches. Main thread only.
class MovieSubtitlesView
{
public:
    /// Lays the labels and, unless hideSkip, the skip button out over frame (in points).
    MovieSubtitlesView(const ViewRect& frame, bool hideSkip);
    ~MovieSubtitlesView();
    MovieSubtitlesView(const MovieSubtitlesView&) = delete;
    MovieSubtitlesView& operator=(const MovieSubtitlesView&) = delete;

    /// The movie clock starts at -leadMs now.
    void signalPlaybackStarted(std::int32_t leadMs);
    /// One frame: advances the movie clock by the time since the last update (only while the
    /// movie has started) and puts the subtitle of that time, or "", on both labels.
    void updateSubtitles();
    /// Turns the overlay for interface orientation 3 or 4; others change nothing.
    void updateOrientation(std::int32_t orientation);
    /// The skip button was tapped: the movie stops (StopMovie), which releases this view.
    void SkipButtonTapped();
    /// Shows the overlay through gui (null: nowhere) over the game's screen, the skip button
    /// taking the touches events brings (null: none), until the view goes. Not owned.
    void showOn(ferrix::gui::IGUIEnvironment* gui, EventManager* events);
    /// The shown skip button was tapped since the view was shown.
    [[nodiscard]] bool skipTapped() const;

    /// Null when the movie hides it.
    [[nodiscard]] const SkipButton* skipButton() const { return m_SkipBtn.get(); }
    [[nodiscard]] const SubtitleLabel& label() const { return m_Label; }
    [[nodiscard]] const SubtitleLabel& shadowLabel() const { return m_LabelShadow; }
    [[nodiscard]] std::int32_t moviePlaytimeMs() const { return m_MoviePlaytime; }
    [[nodiscard]] const ViewTransform& transform() const { return m_transform; }
    /// The overlay sits in the application's window (set by the movie player).
    bool m_inWindow = false;

private:
    SubtitleLabel m_Label;
    SubtitleLabel m_LabelShadow;
    std::unique_ptr<SkipButton> m_SkipBtn;
    std::int32_t m_MoviePlaytime = 0;
    std::int32_t m_SubtitleUpdateTime = 0;
    ViewTransform m_baseTransform;
    ViewRect m_frame;
    ViewTransform m_transform;
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    ferrix::gui::IGUIEnvironment* m_gui = nullptr;
    EventManager* m_events = nullptr;
    std::unique_ptr<MovieOverlay> m_overlay;
    bool m_skipTapped = false;
};
