#include "gui/CGUISkin.h"

#include "gui/GUITestDevice.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix::gui;
using ferrix::core::rect;
using ferrix::core::s32;
using ferrix::video::SColor;

/// "x1 y1 x2 y2 <colours>" of a quad: one colour for a plain fill, four (upper-left,
/// lower-left, upper-right, lower-right) for a corner fill.
std::string describe(const testing_support::RecordingDriver::Quad& q)
{
    const auto hex = [](SColor c)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", c.color);
        return std::string(text);
    };
    std::string out = std::to_string(q.dest.upperLeftCorner.x) + " " +
                      std::to_string(q.dest.upperLeftCorner.y) + " " +
                      std::to_string(q.dest.lowerRightCorner.x) + " " +
                      std::to_string(q.dest.lowerRightCorner.y);
    // The driver gets corners as upper-left, lower-left, lower-right, upper-right.
    const SColor* c = q.colors;
    if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3])
    {
        return out + " " + hex(c[0]);
    }
    return out + " " + hex(c[0]) + " " + hex(c[1]) + " " + hex(c[3]) + " " + hex(c[2]);
}

struct CGUISkinTest : ::testing::Test
{
    std::vector<std::string> record(EGUI_SKIN_TYPE type, void (*draw)(CGUISkin&))
    {
        CGUISkin skin(type, &device->driver());
        device->driver().quads.clear();
        draw(skin);
        std::vector<std::string> out;
        for (const auto& q : device->driver().quads)
        {
            out.push_back(describe(q));
        }
        return out;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
};

// Classic colours as words (alpha in the top byte, then blue, green, red).
const char* const DARK = "65323232";
const char* const SHADOW = "65828282";
const char* const FACE = "65D2D2D2";
const char* const HIGH = "65FFFFFF";
const char* const LIGHT = "65D2D2D2";
const char* const GRADIENT_END = "65727272";

TEST_F(CGUISkinTest, PanesFillInLayersWithTheTypesColours)
{
    const auto join = [](std::initializer_list<std::string> parts)
    { return std::vector<std::string>(parts); };
    const auto s = [](const char* r, const char* c) { return std::string(r) + " " + c; };
    struct Case
    {
        const char* name;
        EGUI_SKIN_TYPE type;
        void (*draw)(CGUISkin&);
        std::vector<std::string> fills;
    };
    const Case cases[] = {
        {"classic button", EGST_WINDOWS_CLASSIC,
         [](CGUISkin& k) { k.draw3DButtonPaneStandard(nullptr, rect<s32>(0, 0, 20, 10)); },
         join({s("0 0 20 10", DARK), s("0 0 19 9", HIGH), s("1 1 19 9", SHADOW),
               s("1 1 18 8", FACE)})},
        {"metallic button", EGST_WINDOWS_METALLIC,
         [](CGUISkin& k) { k.draw3DButtonPaneStandard(nullptr, rect<s32>(0, 0, 20, 10)); },
         join({s("0 0 20 10", DARK), s("0 0 19 9", HIGH), s("1 1 19 9", SHADOW),
               std::string("1 1 18 8 ") + FACE + " " + FACE + " " + GRADIENT_END + " " +
                   GRADIENT_END})},
        {"pressed button", EGST_WINDOWS_CLASSIC,
         [](CGUISkin& k) { k.draw3DButtonPanePressed(nullptr, rect<s32>(0, 0, 20, 10)); },
         join({s("0 0 20 10", HIGH), s("0 0 19 9", DARK), s("1 1 19 9", SHADOW),
               s("2 2 19 9", FACE)})},
        {"flat sunken pane", EGST_WINDOWS_CLASSIC,
         [](CGUISkin& k)
         { k.draw3DSunkenPane(nullptr, SColor(0xFF0000FFu), true, true, rect<s32>(0, 0, 20, 10)); },
         join({s("0 0 20 10", "FF0000FF"), s("0 0 20 1", SHADOW), s("0 0 1 10", SHADOW),
               s("19 0 20 10", HIGH), s("0 9 20 10", HIGH)})},
        {"deep sunken pane without background", EGST_WINDOWS_CLASSIC,
         [](CGUISkin& k) {
             k.draw3DSunkenPane(nullptr, SColor(0xFF0000FFu), false, false,
                                rect<s32>(0, 0, 20, 10));
         },
         join({s("0 0 19 9", SHADOW), s("1 1 19 9", LIGHT), s("1 1 18 8", DARK),
               s("2 2 18 8", "FF0000FF")})},
        {"classic window", EGST_WINDOWS_CLASSIC,
         [](CGUISkin& k)
         { (void)k.draw3DWindowBackground(nullptr, false, SColor(), rect<s32>(0, 0, 100, 80)); },
         join({s("0 0 100 1", HIGH), s("0 0 1 80", HIGH), s("99 0 100 80", DARK),
               s("98 1 99 79", SHADOW), s("0 79 100 80", DARK), s("1 78 99 79", SHADOW),
               s("1 1 98 78", FACE)})},
        {"tab below the body", EGST_WINDOWS_CLASSIC,
         [](CGUISkin& k) {
             k.draw3DTabButton(nullptr, true, rect<s32>(0, 0, 20, 10), nullptr,
                               EGUI_ALIGNMENT::lowerRight);
         },
         join({s("1 9 18 10", HIGH), s("0 0 1 9", HIGH), s("1 -1 18 9", FACE),
               s("18 -1 19 9", SHADOW), s("19 -1 20 8", DARK)})},
        {"unknown skin draws flat", EGST_UNKNOWN,
         [](CGUISkin& k) { k.draw3DToolBar(nullptr, rect<s32>(0, 0, 20, 10)); },
         join({s("0 9 20 10", "50F1E8E4"), s("0 0 20 9", "C0D9D2CB")})},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(record(c.type, c.draw), c.fills) << c.name;
    }
}

TEST_F(CGUISkinTest, TitleBarDarkensDownwardAndKeepsItsRectangle)
{
    for (const EGUI_SKIN_TYPE type :
         {EGST_WINDOWS_CLASSIC, EGST_WINDOWS_METALLIC, EGST_BURNING_SKIN, EGST_UNKNOWN})
    {
        CGUISkin skin(type, &device->driver());
        EXPECT_EQ(skin.draw3DWindowBackground(nullptr, false, SColor(), {0, 0, 100, 80}),
                  rect<s32>(2, 2, 98, 19));
    }
    CGUISkin blind(EGST_WINDOWS_CLASSIC, nullptr);
    EXPECT_EQ(blind.draw3DWindowBackground(nullptr, true, SColor(), {0, 0, 100, 80}),
              rect<s32>(0, 0, 100, 80));

    const SColor caption(200, 255, 255, 255);
    EXPECT_EQ(CGUISkin::mix(caption, SColor(255, 0, 0, 0), 0.2f), SColor(244, 51, 51, 51));
    EXPECT_EQ(CGUISkin::mix(SColor(101, 210, 210, 210), SColor(101, 50, 50, 50), 0.4f),
              SColor(101, 114, 114, 114));
}

TEST_F(CGUISkinTest, DefaultsAndLookupsFollowTheType)
{
    CGUISkin classic(EGST_WINDOWS_CLASSIC, nullptr);
    CGUISkin burning(EGST_BURNING_SKIN, nullptr);
    EXPECT_EQ(classic.getColor(EGDC_3D_FACE), SColor(101, 210, 210, 210));
    EXPECT_EQ(classic.getSize(EGDS_MENU_HEIGHT), 30);
    EXPECT_EQ(classic.getSize(EGDS_TEXT_DISTANCE_Y), 0);
    EXPECT_EQ(burning.getColor(EGDC_3D_FACE), SColor(192, 203, 210, 217));
    EXPECT_EQ(burning.getSize(EGDS_MENU_HEIGHT), 48);
    EXPECT_EQ(burning.getSize(EGDS_TEXT_DISTANCE_Y), 2);
    EXPECT_EQ(classic.getIcon(EGDI_MENU_MORE), classic.getIcon(EGDI_CURSOR_RIGHT));
    EXPECT_STREQ(classic.getDefaultText(static_cast<EGUI_DEFAULT_TEXT>(9)), L"OK");

    IGUIFont* font = device->environment->getBuiltInFont();
    classic.setFont(font);
    EXPECT_EQ(classic.getFont(EGDF_MENU), font);
    EXPECT_EQ(classic.getFont(static_cast<EGUI_DEFAULT_FONT>(7)), font);
}

TEST_F(CGUISkinTest, AttributesRoundTripAndAnEmptySetClearsEverything)
{
    CGUISkin source(EGST_BURNING_SKIN, nullptr);
    source.setColor(EGDC_WINDOW, SColor(1, 2, 3, 4));
    source.setDefaultText(EGDT_MSG_BOX_NO, L"Nope");
    boost::intrusive_ptr<ferrix::io::CAttributes> attributes{new ferrix::io::CAttributes(), false};
    source.serializeAttributes(attributes.get());

    CGUISkin copy(EGST_BURNING_SKIN, nullptr);
    copy.deserializeAttributes(attributes.get());
    for (s32 i = 0; i < EGDC_COUNT; ++i)
    {
        EXPECT_EQ(copy.getColor(static_cast<EGUI_DEFAULT_COLOR>(i)),
                  source.getColor(static_cast<EGUI_DEFAULT_COLOR>(i)));
    }
    EXPECT_STREQ(copy.getDefaultText(EGDT_MSG_BOX_NO), L"Nope");
    EXPECT_EQ(copy.getIcon(EGDI_DIRECTORY), 246u);

    boost::intrusive_ptr<ferrix::io::CAttributes> empty{new ferrix::io::CAttributes(), false};
    copy.deserializeAttributes(empty.get());
    EXPECT_EQ(copy.getColor(EGDC_3D_FACE), SColor());
    EXPECT_EQ(copy.getSize(EGDS_BUTTON_HEIGHT), 0);
    EXPECT_EQ(copy.getIcon(EGDI_FILE), 0u);
    EXPECT_STREQ(copy.getDefaultText(EGDT_MSG_BOX_OK), L"");
}

}  // namespace
