#pragma once

#include "Core/IO/TapTargets.h"
#include "Core/MediaPlayer/MovieSubtitlesView.h"

#include "ferrix/core/rect.h"

#include <string>

namespace ferrix::gui
{
class IGUIButton;
class IGUIEnvironment;
class IGUIStaticText;
}  // namespace ferrix::gui

class EventManager;

/// What a subtitle overlay shows on the game's screen: its two labels as GUI texts (the black
/// shadow under the white label) and its skip button, placed where the overlay lays them out
/// over the landscape screen. While it lives the movie covers the screen: it takes every touch,
/// and a tap on the skip button asks for the skip. Main thread only.
class MovieOverlay
{
public:
    /// The elements of view's layout, made under gui's root; events (may be null) brings the
    /// touches. Not owned; both must outlive the overlay.
    MovieOverlay(const MovieSubtitlesView& view, ferrix::gui::IGUIEnvironment& gui,
                 EventManager* events);
    /// Removes the elements and stops taking touches.
    ~MovieOverlay();
    MovieOverlay(const MovieOverlay&) = delete;
    MovieOverlay& operator=(const MovieOverlay&) = delete;

    /// Shows text (UTF-8) on both labels.
    void setText(const std::string& text);
    /// A touch went up on the skip button since the overlay was made.
    [[nodiscard]] bool skipTapped() const { return m_touches.tapped(); }

    /// Where a rectangle of the overlay (in the portrait points it is laid out in, turned a
    /// quarter turn and then by the view's transform) lies on a landscape screen of
    /// screenWidthPx x screenHeightPx.
    [[nodiscard]] static ferrix::core::rect<ferrix::core::s32> ScreenRect(const ViewRect& portrait,
                                                                          const ViewTransform& view,
                                                                          int screenWidthPx,
                                                                          int screenHeightPx);

private:
    ferrix::gui::IGUIStaticText* addLabel(const SubtitleLabel& label, const ViewTransform& view);

    ferrix::gui::IGUIEnvironment& m_gui;
    TapTargets m_touches;
    int m_widthPx = 0;
    int m_heightPx = 0;
    ferrix::gui::IGUIStaticText* m_shadow = nullptr;
    ferrix::gui::IGUIStaticText* m_label = nullptr;
    ferrix::gui::IGUIButton* m_skip = nullptr;
};
