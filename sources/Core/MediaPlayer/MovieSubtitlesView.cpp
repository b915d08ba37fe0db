#include "Core/MediaPlayer/MovieSubtitlesView.h"

#include "Core/Device/InterfaceOrientation.h"
#include "Core/MediaPlayer/MovieOverlay.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/MediaPlayer/MovieSubtitles.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr float HALF_TURN = std::numbers::pi_v<float>;
constexpr float QUARTER_TURN = HALF_TURN / 2.0f;
/// The overlay works in the portrait screen of 320 x 480 points, turned a quarter turn.
constexpr float SCREEN_CENTER_X = 160.0f;
constexpr float SCREEN_CENTER_Y = 240.0f;

}  // namespace

ViewTransform ViewTransform::rotated(float angleRad) const
{
    const float cosine = std::cos(angleRad);
    const float sine = std::sin(angleRad);
    ViewTransform result = *this;
    result.a = cosine * a + sine * c;
    result.b = cosine * b + sine * d;
    result.c = -sine * a + cosine * c;
    result.d = -sine * b + cosine * d;
    return result;
}

MovieSubtitlesView::MovieSubtitlesView(const ViewRect& frame, bool hideSkip) : m_frame(frame)
{
    m_centerX = frame.x + frame.width * 0.5f;
    m_centerY = frame.y + frame.height * 0.5f;
    const ViewTransform turned = ViewTransform().rotated(QUARTER_TURN);
    if (!hideSkip)
    {
        m_SkipBtn = std::make_unique<SkipButton>();
        m_SkipBtn->frame = ViewRect{260.0f, 30.0f, 70.0f, 40.0f};
        m_SkipBtn->title = GetSkipText();
        m_SkipBtn->transform = turned;
    }
    for (SubtitleLabel* label : {&m_LabelShadow, &m_Label})
    {
        label->frame = ViewRect{0.0f, 40.0f, 320.0f, 40.0f};
        label->transform = turned;
        label->text = "";
    }
    // Turned a quarter, a 320 x 40 label is 40 wide.
    const float turnedWidth = m_Label.frame.height;
    m_Label.frame = ViewRect{0.0f, 10.0f, turnedWidth, 450.0f};
    m_LabelShadow.frame = ViewRect{-2.0f, 12.0f, turnedWidth, 450.0f};
    m_LabelShadow.black = true;
    m_baseTransform = m_transform;
}

MovieSubtitlesView::~MovieSubtitlesView() = default;

void MovieSubtitlesView::signalPlaybackStarted(std::int32_t leadMs)
{
    m_MoviePlaytime = -leadMs;
    m_SubtitleUpdateTime = S_GetTime();
}

void MovieSubtitlesView::updateSubtitles()
{
    const std::int32_t now = S_GetTime();
    const std::int32_t delta = now - m_SubtitleUpdateTime;
    m_SubtitleUpdateTime = now;
    if (!IsMovieStarted())
    {
        return;
    }
    m_MoviePlaytime += delta;
    const char* text = GetSubtitleTextToSet(m_MoviePlaytime);
    m_Label.text = text != nullptr ? text : "";
    m_LabelShadow.text = m_Label.text;
    if (m_overlay != nullptr)
    {
        m_overlay->setText(m_Label.text);
    }
}

void MovieSubtitlesView::updateOrientation(std::int32_t orientation)
{
    float angle = 0.0f;
    if (orientation == ORIENTATION_LANDSCAPE_LEFT)
    {
        angle = HALF_TURN;
    }
    else if (orientation != ORIENTATION_LANDSCAPE_RIGHT)
    {
        return;
    }
    m_centerX = SCREEN_CENTER_X;
    m_centerY = SCREEN_CENTER_Y;
    m_transform = m_baseTransform.rotated(angle);
    if (m_overlay != nullptr)
    {
        // A tap the old layout took still counts.
        m_skipTapped = m_skipTapped || m_overlay->skipTapped();
        showOn(m_gui, m_events);
    }
}

void MovieSubtitlesView::showOn(ferrix::gui::IGUIEnvironment* gui, EventManager* events)
{
    m_overlay.reset();
    m_gui = gui;
    m_events = events;
    if (gui != nullptr)
    {
        m_overlay = std::make_unique<MovieOverlay>(*this, *gui, events);
        m_overlay->setText(m_Label.text);
    }
}

bool MovieSubtitlesView::skipTapped() const
{
    return m_skipTapped || (m_overlay != nullptr && m_overlay->skipTapped());
}

void MovieSubtitlesView::SkipButtonTapped()
{
    StopMovie();
}
