// Fills go through the 2D driver of the skin's driver, one call per rectangle, in the order the
// frames are layered: later fills paint over earlier ones, so the order is part of the look.

#include "gui/CGUISkin.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/video/C2DDriver.h"

#include <algorithm>

namespace ferrix::gui
{

namespace
{

using core::rect;
using core::s32;
using video::SColor;

struct SPalette
{
    SColor colors[EGDC_COUNT];
    s32 sizes[EGDS_COUNT];
};

const SPalette CLASSIC = {
    {SColor(101, 50, 50, 50),    SColor(101, 130, 130, 130), SColor(101, 210, 210, 210),
     SColor(101, 255, 255, 255), SColor(101, 210, 210, 210), SColor(101, 16, 14, 115),
     SColor(200, 255, 255, 255), SColor(101, 100, 100, 100), SColor(240, 10, 10, 10),
     SColor(240, 130, 130, 130), SColor(101, 8, 36, 107),    SColor(240, 255, 255, 255),
     SColor(101, 165, 165, 165), SColor(101, 210, 210, 210), SColor(200, 0, 0, 0),
     SColor(200, 255, 255, 225), SColor(101, 230, 230, 230), SColor(101, 255, 255, 255),
     SColor(200, 10, 10, 10),    SColor(200, 255, 255, 255), SColor(200, 8, 36, 107)},
    {14, 30, 15, 18, 500, 200, 80, 30, 2, 0}};

const SPalette BURNING = {
    {SColor(96, 118, 121, 130),  SColor(80, 228, 232, 241),  SColor(192, 203, 210, 217),
     SColor(64, 199, 204, 220),  SColor(128, 46, 49, 58),    SColor(128, 64, 64, 64),
     SColor(240, 208, 208, 208), SColor(192, 100, 100, 100), SColor(208, 22, 22, 22),
     SColor(60, 20, 20, 20),     SColor(108, 96, 96, 96),    SColor(208, 224, 224, 224),
     SColor(240, 165, 165, 165), SColor(240, 210, 210, 210), SColor(240, 15, 32, 51),
     SColor(192, 203, 210, 217), SColor(240, 224, 224, 224), SColor(240, 240, 240, 240),
     SColor(208, 22, 22, 22),    SColor(208, 22, 22, 22),    SColor(208, 96, 96, 96)},
    {14, 48, 15, 18, 500, 200, 80, 30, 3, 2}};

const wchar_t* const DEFAULT_TEXTS[EGDT_COUNT] = {L"OK",    L"Cancel",   L"Yes",      L"No",
                                                  L"Close", L"Maximize", L"Minimize", L"Restore"};

const core::u32 DEFAULT_ICONS[EGDI_COUNT] = {225, 226, 227, 228, 242, 229, 230, 231,
                                             232, 232, 233, 234, 235, 236, 237, 238,
                                             239, 240, 241, 243, 244, 245, 246};

const SColor WHITE(255, 255, 255, 255);
const SColor BLACK(255, 0, 0, 0);

}  // namespace

const char* const GUISkinTypeNames[] = {"windowsClassic", "windowsMetallic", "burning", "unknown",
                                        nullptr};
const char* const GUISkinColorNames[] = {
    "3DDarkShadow",      "3DShadow",      "3DFace",         "3DHighlight",     "3DLight",
    "ActiveBorder",      "ActiveCaption", "AppWorkspace",   "ButtonText",      "GrayText",
    "Highlight",         "HighlightText", "InactiveBorder", "InactiveCaption", "ToolTip",
    "ToolTipBackground", "ScrollBar",     "Window",         "WindowSymbol",    "Icon",
    "IconHighlight",     nullptr};
const char* const GUISkinSizeNames[] = {"ScrollBarSize",
                                        "MenuHeight",
                                        "WindowButtonWidth",
                                        "CheckBoxWidth",
                                        "MessageBoxWidth",
                                        "MessageBoxHeight",
                                        "ButtonWidth",
                                        "ButtonHeight",
                                        "TextDistanceX",
                                        "TextDistanceY",
                                        nullptr};
const char* const GUISkinTextNames[] = {
    "MessageBoxOkay",       "MessageBoxCancel",    "MessageBoxYes",
    "MessageBoxNo",         "WindowButtonClose",   "WindowButtonMaximize",
    "WindowButtonMinimize", "WindowButtonRestore", nullptr};
const char* const GUISkinIconNames[] = {"windowMaximize", "windowRestore",   "windowClose",
                                        "windowMinimize", "windowResize",    "cursorUp",
                                        "cursorDown",     "cursorLeft",      "cursorRight",
                                        "menuMore",       "checkBoxChecked", "dropDown",
                                        "smallCursorUp",  "smallCursorDown", "radioButtonChecked",
                                        "moreLeft",       "moreRight",       "moreUp",
                                        "moreDown",       "expand",          "collapse",
                                        "file",           "directory",       nullptr};

CGUISkin::CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver)
    : m_driver(driver), m_useGradient(static_cast<core::u32>(type) - 1u <= 1u), m_type(type)
{
    const SPalette& palette =
        type == EGST_WINDOWS_CLASSIC || type == EGST_WINDOWS_METALLIC ? CLASSIC : BURNING;
    std::copy(std::begin(palette.colors), std::end(palette.colors), m_colors);
    std::copy(std::begin(palette.sizes), std::end(palette.sizes), m_sizes);
    std::copy(std::begin(DEFAULT_ICONS), std::end(DEFAULT_ICONS), m_icons);
    for (s32 i = 0; i < EGDT_COUNT; ++i)
    {
        m_texts[i] = DEFAULT_TEXTS[i];
    }
}

// ---- Values ----

SColor CGUISkin::getColor(EGUI_DEFAULT_COLOR color) const
{
    return color >= 0 && color < EGDC_COUNT ? m_colors[color] : SColor();
}

void CGUISkin::setColor(EGUI_DEFAULT_COLOR which, SColor newColor)
{
    if (which >= 0 && which < EGDC_COUNT)
    {
        m_colors[which] = newColor;
    }
}

s32 CGUISkin::getSize(EGUI_DEFAULT_SIZE size) const
{
    return size >= 0 && size < EGDS_COUNT ? m_sizes[size] : 0;
}

void CGUISkin::setSize(EGUI_DEFAULT_SIZE which, s32 size)
{
    if (which >= 0 && which < EGDS_COUNT)
    {
        m_sizes[which] = size;
    }
}

const wchar_t* CGUISkin::getDefaultText(EGUI_DEFAULT_TEXT text) const
{
    return (text >= 0 && text < EGDT_COUNT ? m_texts[text] : m_texts[EGDT_MSG_BOX_OK]).c_str();
}

void CGUISkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText)
{
    if (which >= 0 && which < EGDT_COUNT)
    {
        m_texts[which] = newText != nullptr ? newText : L"";
    }
}

IGUIFont* CGUISkin::getFont(EGUI_DEFAULT_FONT which) const
{
    if (which >= 0 && which < EGDF_COUNT && m_fonts[which])
    {
        return m_fonts[which].get();
    }
    return m_fonts[EGDF_DEFAULT].get();
}

void CGUISkin::setFont(IGUIFont* font, EGUI_DEFAULT_FONT which)
{
    if (which >= 0 && which < EGDF_COUNT)
    {
        m_fonts[which] = font;
    }
}

core::u32 CGUISkin::getIcon(EGUI_DEFAULT_ICON icon) const
{
    return icon >= 0 && icon < EGDI_COUNT ? m_icons[icon] : 0;
}

void CGUISkin::setIcon(EGUI_DEFAULT_ICON icon, core::u32 index)
{
    if (icon >= 0 && icon < EGDI_COUNT)
    {
        m_icons[icon] = index;
    }
}

SColor CGUISkin::mix(SColor c, SColor o, core::f32 keep)
{
    const core::f32 f = 1.0f - keep;
    const auto channel = [f](core::u32 from, core::u32 to)
    {
        const core::f32 v = static_cast<core::f32>(from) +
                            (static_cast<core::f32>(to) - static_cast<core::f32>(from)) * f;
        return static_cast<core::u32>(std::clamp(v, 0.0f, 255.0f));
    };
    return SColor(channel(c.getAlpha(), o.getAlpha()), channel(c.getRed(), o.getRed()),
                  channel(c.getGreen(), o.getGreen()), channel(c.getBlue(), o.getBlue()));
}

// ---- Drawing ----

void CGUISkin::fill(SColor color, const rect<s32>& r, const rect<s32>* clip) const
{
    video::C2DDriver::draw2DRectangle(m_driver, color, r, clip);
}

void CGUISkin::cornerFill(const rect<s32>& r, SColor ul, SColor ll, SColor ur, SColor lr,
                          const rect<s32>* clip) const
{
    video::C2DDriver::draw2DRectangle(m_driver, r, ul, ll, ur, lr, clip);
}

void CGUISkin::fillFace(const rect<s32>& r, SColor rightEnd, const rect<s32>* clip) const
{
    const SColor face = m_colors[EGDC_3D_FACE];
    if (m_useGradient)
    {
        cornerFill(r, face, face, rightEnd, rightEnd, clip);
    }
    else
    {
        fill(face, r, clip);
    }
}

void CGUISkin::draw3DButtonPaneStandard(IGUIElement* element, const rect<s32>& r,
                                        const rect<s32>* clip)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    if (m_type == EGST_BURNING_SKIN)
    {
        draw3DSunkenPane(element, mix(m_colors[EGDC_WINDOW], WHITE, 0.9f), false, true,
                         {x1 - 1, y1 - 1, x2 + 1, y2 + 1}, clip);
        return;
    }
    fill(m_colors[EGDC_3D_DARK_SHADOW], r, clip);
    fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1, x2 - 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_SHADOW], {x1 + 1, y1 + 1, x2 - 1, y2 - 1}, clip);
    fillFace({x1 + 1, y1 + 1, x2 - 2, y2 - 2},
             mix(m_colors[EGDC_3D_FACE], m_colors[EGDC_3D_DARK_SHADOW], 0.4f), clip);
}

void CGUISkin::draw3DButtonPanePressed(IGUIElement*, const rect<s32>& r, const rect<s32>* clip)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    fill(m_colors[EGDC_3D_HIGH_LIGHT], r, clip);
    fill(m_colors[EGDC_3D_DARK_SHADOW], {x1, y1, x2 - 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_SHADOW], {x1 + 1, y1 + 1, x2 - 1, y2 - 1}, clip);
    fillFace({x1 + 2, y1 + 2, x2 - 1, y2 - 1},
             mix(m_colors[EGDC_3D_FACE], m_colors[EGDC_3D_DARK_SHADOW], 0.4f), clip);
}

void CGUISkin::draw3DSunkenPane(IGUIElement*, SColor bgcolor, bool flat, bool fillBackGround,
                                const rect<s32>& r, const rect<s32>* clip)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    if (flat)
    {
        if (fillBackGround)
        {
            fill(bgcolor, r, clip);
        }
        fill(m_colors[EGDC_3D_SHADOW], {x1, y1, x2, y1 + 1}, clip);
        fill(m_colors[EGDC_3D_SHADOW], {x1, y1, x1 + 1, y2}, clip);
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x2 - 1, y1, x2, y2}, clip);
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y2 - 1, x2, y2}, clip);
        return;
    }
    if (fillBackGround)
    {
        fill(m_colors[EGDC_3D_HIGH_LIGHT], r, clip);
    }
    fill(m_colors[EGDC_3D_SHADOW], {x1, y1, x2 - 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_LIGHT], {x1 + 1, y1 + 1, x2 - 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_DARK_SHADOW], {x1 + 1, y1 + 1, x2 - 2, y2 - 2}, clip);
    fill(bgcolor, {x1 + 2, y1 + 2, x2 - 2, y2 - 2}, clip);
}

void CGUISkin::drawFrame(const rect<s32>& r, const rect<s32>* clip) const
{
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1, x2, y1 + 1}, clip);
    fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1, x1 + 1, y2}, clip);
    fill(m_colors[EGDC_3D_DARK_SHADOW], {x2 - 1, y1, x2, y2}, clip);
    fill(m_colors[EGDC_3D_SHADOW], {x2 - 2, y1 + 1, x2 - 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_DARK_SHADOW], {x1, y2 - 1, x2, y2}, clip);
    fill(m_colors[EGDC_3D_SHADOW], {x1 + 1, y2 - 2, x2 - 1, y2 - 1}, clip);
}

rect<s32> CGUISkin::draw3DWindowBackground(IGUIElement*, bool drawTitleBar, SColor titleBarColor,
                                           const rect<s32>& r, const rect<s32>* clip)
{
    if (m_driver == nullptr)
    {
        return r;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    drawFrame(r, clip);
    const rect<s32> background(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
    const SColor face = m_colors[EGDC_3D_FACE];
    if (!m_useGradient)
    {
        fill(face, background, clip);
    }
    else if (m_type == EGST_BURNING_SKIN)
    {
        const SColor w1 = mix(m_colors[EGDC_WINDOW], WHITE, 0.9f);
        const SColor w2 = mix(m_colors[EGDC_WINDOW], WHITE, 0.8f);
        cornerFill(background, w1, w1, w2, w2, clip);
    }
    else
    {
        cornerFill(background, face, face, face, m_colors[EGDC_3D_SHADOW], clip);
    }
    const rect<s32> titleBar(x1 + 2, y1 + 2, x2 - 2, y1 + 4 + getSize(EGDS_WINDOW_BUTTON_WIDTH));
    if (drawTitleBar)
    {
        if (m_type == EGST_BURNING_SKIN)
        {
            const SColor t1 = mix(titleBarColor, WHITE, 0.8f);
            cornerFill(titleBar, titleBarColor, titleBarColor, t1, t1, clip);
        }
        else
        {
            const SColor t2 = mix(titleBarColor, BLACK, 0.2f);
            cornerFill(titleBar, titleBarColor, t2, titleBarColor, t2, clip);
        }
    }
    return titleBar;
}

void CGUISkin::draw3DMenuPane(IGUIElement* element, const rect<s32>& r, const rect<s32>* clip)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    if (m_type == EGST_BURNING_SKIN)
    {
        draw3DButtonPaneStandard(element, {x1, y1 - 3, x2, y2}, clip);
        return;
    }
    drawFrame(r, clip);
    fillFace({x1 + 1, y1 + 1, x2 - 2, y2 - 2}, m_colors[EGDC_3D_SHADOW], clip);
}

void CGUISkin::draw3DToolBar(IGUIElement*, const rect<s32>& r, const rect<s32>* clip)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    const SColor face = m_colors[EGDC_3D_FACE];
    const SColor shadow = m_colors[EGDC_3D_SHADOW];
    fill(shadow, {x1, y2 - 1, x2, y2}, clip);
    const rect<s32> body(x1, y1, x2, y2 - 1);
    if (!m_useGradient)
    {
        fill(face, body, clip);
    }
    else if (m_type == EGST_BURNING_SKIN)
    {
        const SColor a(face.color | 0xF0000000u);
        const SColor b(shadow.color | 0xF0000000u);
        cornerFill(r, a, b, a, b, clip);
    }
    else
    {
        cornerFill(body, face, face, shadow, shadow, clip);
    }
}

void CGUISkin::draw3DTabButton(IGUIElement*, bool, const rect<s32>& r, const rect<s32>* clip,
                               EGUI_ALIGNMENT alignment)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    if (alignment == EGUI_ALIGNMENT::upperLeft)
    {
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1 + 1, y1, x2 - 2, y1 + 1}, clip);
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1 + 1, x1 + 1, y2}, clip);
        fill(m_colors[EGDC_3D_FACE], {x1 + 1, y1 + 1, x2 - 2, y2}, clip);
        fill(m_colors[EGDC_3D_SHADOW], {x2 - 2, y1 + 1, x2 - 1, y2}, clip);
        fill(m_colors[EGDC_3D_DARK_SHADOW], {x2 - 1, y1 + 2, x2, y2}, clip);
        return;
    }
    fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1 + 1, y2 - 1, x2 - 2, y2}, clip);
    fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1, x1 + 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_FACE], {x1 + 1, y1 - 1, x2 - 2, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_SHADOW], {x2 - 2, y1 - 1, x2 - 1, y2 - 1}, clip);
    fill(m_colors[EGDC_3D_DARK_SHADOW], {x2 - 1, y1 - 1, x2, y2 - 2}, clip);
}

void CGUISkin::draw3DTabBody(IGUIElement*, bool border, bool background, const rect<s32>& r,
                             const rect<s32>* clip, s32 tabHeight, EGUI_ALIGNMENT alignment)
{
    if (m_driver == nullptr)
    {
        return;
    }
    const s32 x1 = r.upperLeftCorner.x, y1 = r.upperLeftCorner.y;
    const s32 x2 = r.lowerRightCorner.x, y2 = r.lowerRightCorner.y;
    const s32 h = tabHeight == -1 ? getSize(EGDS_BUTTON_HEIGHT) : tabHeight;
    const bool above = alignment == EGUI_ALIGNMENT::upperLeft;
    if (border && above)
    {
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1 + 2 + h, x1 + 1, y2}, clip);
        fill(m_colors[EGDC_3D_SHADOW], {x2 - 1, y1 + 2 + h, x2, y2}, clip);
        fill(m_colors[EGDC_3D_SHADOW], {x1, y2 - 1, x2, y2}, clip);
    }
    else if (border)
    {
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1, x1 + 1, y2 - 2 - h}, clip);
        fill(m_colors[EGDC_3D_SHADOW], {x2 - 1, y1, x2, y2 - 2 - h}, clip);
        fill(m_colors[EGDC_3D_HIGH_LIGHT], {x1, y1, x2, y1 + 1}, clip);
    }
    if (!background)
    {
        return;
    }
    fillFace(above ? rect<s32>(x1 + 1, y1 + 2 + h, x2 - 1, y2 - 1)
                   : rect<s32>(x1 + 1, y1 - 1, x2 - 1, y2 - 2 - h),
             m_colors[EGDC_3D_SHADOW], clip);
}

void CGUISkin::drawIcon(IGUIElement*, EGUI_DEFAULT_ICON icon, const core::position2d<s32> position,
                        core::u32 startTimeMs, core::u32 currentTimeMs, bool loop,
                        const rect<s32>* clip)
{
    if (m_driver == nullptr || !m_spriteBank || icon < 0 || icon >= EGDI_COUNT)
    {
        return;
    }
    m_spriteBank->draw2DSprite(m_icons[icon], position, clip, BLACK, startTimeMs, currentTimeMs,
                               loop, true);
}

void CGUISkin::draw2DRectangle(IGUIElement*, SColor color, const rect<s32>& pos,
                               const rect<s32>* clip)
{
    if (m_driver != nullptr)
    {
        fill(color, pos, clip);
    }
}

// ---- Attributes ----

void CGUISkin::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    for (s32 i = 0; i < EGDC_COUNT; ++i)
    {
        out->addColor(GUISkinColorNames[i], m_colors[i], false);
    }
    for (s32 i = 0; i < EGDS_COUNT; ++i)
    {
        out->addInt(GUISkinSizeNames[i], m_sizes[i], false);
    }
    for (s32 i = 0; i < EGDT_COUNT; ++i)
    {
        out->addString(GUISkinTextNames[i], m_texts[i].c_str(), false);
    }
    for (s32 i = 0; i < EGDI_COUNT; ++i)
    {
        out->addInt(GUISkinIconNames[i], static_cast<s32>(m_icons[i]), false);
    }
}

void CGUISkin::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    for (s32 i = 0; i < EGDC_COUNT; ++i)
    {
        m_colors[i] = in->getColor(GUISkinColorNames[i]);
    }
    for (s32 i = 0; i < EGDS_COUNT; ++i)
    {
        m_sizes[i] = in->getInt(GUISkinSizeNames[i]);
    }
    for (s32 i = 0; i < EGDT_COUNT; ++i)
    {
        m_texts[i] = in->getStringW(GUISkinTextNames[i]);
    }
    for (s32 i = 0; i < EGDI_COUNT; ++i)
    {
        m_icons[i] = static_cast<core::u32>(in->getInt(GUISkinIconNames[i]));
    }
}

}  // namespace ferrix::gui
