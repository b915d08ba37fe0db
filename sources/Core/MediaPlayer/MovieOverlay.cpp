#include "Core/MediaPlayer/MovieOverlay.h"

#include "Core/Console/GUIFont.h"
#include "Core/IO/ScreenOf.h"

#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/gui/widenExternalText.h"
#include "ferrix/video/SColor.h"

#include <algorithm>
#include <cmath>

// The overlay is laid out as the phone lays out a view over a movie: in the portrait screen of
// 320 x 480 points, its labels and button turned a quarter turn so that they read across the
// landscape screen the game shows. Here the layout is turned onto that landscape screen once,
// and the GUI toolkit draws what lands there in pixels.

namespace
{

using ferrix::core::rect;
using ferrix::core::s32;

constexpr float PORTRAIT_WIDTH_PT = 320.0f;
constexpr float LANDSCAPE_WIDTH_PT = 480.0f;
constexpr float LANDSCAPE_HEIGHT_PT = 320.0f;

/// The frame of a rectangle laid out before its own transform turned it about its centre.
ViewRect TurnedFrame(const ViewRect& frame, const ViewTransform& own)
{
    const float width = std::fabs(own.a) * frame.width + std::fabs(own.c) * frame.height;
    const float height = std::fabs(own.b) * frame.width + std::fabs(own.d) * frame.height;
    return ViewRect{frame.x + (frame.width - width) * 0.5f,
                    frame.y + (frame.height - height) * 0.5f, width, height};
}

}  // namespace

rect<s32> MovieOverlay::ScreenRect(const ViewRect& portrait, const ViewTransform& view,
                                   int screenWidthPx, int screenHeightPx)
{
    // A quarter turn: portrait x runs up the landscape screen, portrait y across it.
    float left = portrait.y;
    float top = PORTRAIT_WIDTH_PT - portrait.x - portrait.width;
    float right = left + portrait.height;
    float bottom = top + portrait.width;
    // The view's own turn about the screen's centre (a half turn for the other landscape).
    const float cx = LANDSCAPE_WIDTH_PT * 0.5f;
    const float cy = LANDSCAPE_HEIGHT_PT * 0.5f;
    const auto turn = [&](float x, float y, float& outX, float& outY)
    {
        outX = cx + view.a * (x - cx) + view.c * (y - cy);
        outY = cy + view.b * (x - cx) + view.d * (y - cy);
    };
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    turn(left, top, x0, y0);
    turn(right, bottom, x1, y1);
    left = std::min(x0, x1);
    right = std::max(x0, x1);
    top = std::min(y0, y1);
    bottom = std::max(y0, y1);
    const float sx = static_cast<float>(screenWidthPx) / LANDSCAPE_WIDTH_PT;
    const float sy = static_cast<float>(screenHeightPx) / LANDSCAPE_HEIGHT_PT;
    return rect<s32>(
        static_cast<s32>(std::lround(left * sx)), static_cast<s32>(std::lround(top * sy)),
        static_cast<s32>(std::lround(right * sx)), static_cast<s32>(std::lround(bottom * sy)));
}

MovieOverlay::MovieOverlay(const MovieSubtitlesView& view, ferrix::gui::IGUIEnvironment& gui,
                           EventManager* events)
    : m_gui(gui), m_touches(events)
{
    const rect<s32> screen = ScreenOf(gui);
    m_widthPx = screen.getWidth();
    m_heightPx = screen.getHeight();
    // The shadow first, so that the label is drawn over it.
    m_shadow = addLabel(view.shadowLabel(), view.transform());
    m_label = addLabel(view.label(), view.transform());
    if (const SkipButton* skip = view.skipButton())
    {
        const rect<s32> skipRectPx = ScreenRect(TurnedFrame(skip->frame, skip->transform),
                                                view.transform(), m_widthPx, m_heightPx);
        m_touches.add(skipRectPx);
        m_skip = m_gui.addButton(skipRectPx, nullptr, -1,
                                 ferrix::gui::widenExternalText(skip->title.c_str()).c_str());
        const auto sizePx = static_cast<unsigned>(
            std::lround(skip->fontSizePt * static_cast<float>(m_heightPx) / LANDSCAPE_HEIGHT_PT));
        if (m_skip != nullptr)
        {
            m_skip->setOverrideFont(m_gui.getTTFont(GUI_FONT_FILE, std::max(sizePx, 1u)));
        }
    }
}

MovieOverlay::~MovieOverlay()
{
    for (ferrix::gui::IGUIElement* element : {static_cast<ferrix::gui::IGUIElement*>(m_skip),
                                              static_cast<ferrix::gui::IGUIElement*>(m_label),
                                              static_cast<ferrix::gui::IGUIElement*>(m_shadow)})
    {
        if (element != nullptr)
        {
            element->remove();
        }
    }
}

ferrix::gui::IGUIStaticText* MovieOverlay::addLabel(const SubtitleLabel& label,
                                                    const ViewTransform& view)
{
    ferrix::gui::IGUIStaticText* text = m_gui.addStaticText(
        L"", ScreenRect(label.frame, view, m_widthPx, m_heightPx), false, true, nullptr, -1, false);
    if (text == nullptr)
    {
        return nullptr;
    }
    text->setTextAlignment(ferrix::gui::EGUI_ALIGNMENT::center,
                           ferrix::gui::EGUI_ALIGNMENT::center);
    text->setOverrideColor(label.black ? ferrix::video::SColor(255, 0, 0, 0)
                                       : ferrix::video::SColor(255, 255, 255, 255));
    const auto sizePx = static_cast<unsigned>(
        std::lround(label.fontSizePt * static_cast<float>(m_heightPx) / LANDSCAPE_HEIGHT_PT));
    text->setOverrideFont(m_gui.getTTFont(GUI_FONT_FILE, std::max(sizePx, 1u)));
    return text;
}

void MovieOverlay::setText(const std::string& text)
{
    const ferrix::core::stringw wide = ferrix::gui::widenExternalText(text.c_str());
    for (ferrix::gui::IGUIStaticText* label : {m_shadow, m_label})
    {
        if (label != nullptr)
        {
            label->setText(wide.c_str());
        }
    }
}
