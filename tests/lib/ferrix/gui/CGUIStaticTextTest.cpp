#include "gui/CGUIStaticText.h"

#include "gui/FixedWidthFont.h"
#include "gui/GUITestDevice.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::FixedWidthFont;

struct CGUIStaticTextTest : ::testing::Test
{
    /// A word-wrapping text of width pixels in the fixed-width font.
    CGUIStaticText* wrapped(const wchar_t* text, s32 width)
    {
        IGUIStaticText* element =
            device->environment->addStaticText(text, rect<s32>(0, 0, width, 100));
        element->setOverrideFont(font.get());
        return static_cast<CGUIStaticText*>(element);
    }
    static std::vector<std::wstring> lines(const CGUIStaticText& element)
    {
        return {element.getWrappedLines().begin(), element.getWrappedLines().end()};
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    boost::intrusive_ptr<FixedWidthFont> font{new FixedWidthFont(), false};
};

TEST_F(CGUIStaticTextTest, WordWrapBreaksAtSeparatorsAndLineBreaks)
{
    // Characters are 10 px wide; the usable width is the element's width minus 6.
    struct Case
    {
        const wchar_t* Text;
        s32 Width;
        std::vector<std::wstring> Lines;
    };
    const Case cases[] = {
        {L"ab\ncd", 200, {L"ab ", L"cd"}},
        {L"ab  cd", 56, {L"ab", L"cd"}},
        {L"abc-defg", 56, {L"abc-", L"defg"}},
        {L"abcdefgh ij", 56, {L"", L"abcdefgh", L"ij"}},
        {L"ab cdefghij kl", 56, {L"ab", L"cdefghij", L"kl"}},
        {L"abc de", 66, {L"abc", L"de"}},
        {L"abc de", 67, {L"abc de"}},
        {L"", 66, {L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(*wrapped(c.Text, c.Width)), c.Lines) << "text of " << c.Width << " px";
}

TEST_F(CGUIStaticTextTest, CarriageReturnLineFeedIsOneBreakAndLeavesTheText)
{
    CGUIStaticText* text = wrapped(L"ab\r\ncd ef", 200);
    EXPECT_EQ(lines(*text), (std::vector<std::wstring>{L"ab ", L"cd ef"}));
    EXPECT_EQ(std::wstring(text->getText()), L"ab\rcd ef");
    EXPECT_EQ(text->getTextWidth(), 50);
    EXPECT_EQ(text->getTextHeight(), 24);

    // A resize wraps again.
    text->setRelativePosition(rect<s32>(0, 0, 56, 100));
    EXPECT_EQ(lines(*text), (std::vector<std::wstring>{L"ab ", L"cd", L"ef"}));
}

TEST_F(CGUIStaticTextTest, WrappedLinesCentreVerticallyWithTrackingBetweenThem)
{
    font->tracking = 2;
    CGUIStaticText* text = wrapped(L"ab cd ef", 36);
    text->setTextAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::center);
    device->environment->drawAll();

    // Three lines of 12 px with 2 px between them: 40 px centred on y 50.
    ASSERT_EQ(font->draws.size(), 3u);
    const s32 tops[] = {30, 44, 58};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(font->draws[i].Position.upperLeftCorner.y, tops[i]);
        EXPECT_EQ(font->draws[i].Position.upperLeftCorner.x, 36 - 20) << "right aligned";
    }
    EXPECT_EQ(text->getTextHeight(), 36) << "no tracking in the height";
}

TEST_F(CGUIStaticTextTest, SingleLineAlignsInTheFrame)
{
    IGUIStaticText* text =
        device->environment->addStaticText(L"abc", rect<s32>(10, 10, 110, 60), false, false);
    text->setOverrideFont(font.get());
    text->setTextAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight);
    device->environment->drawAll();
    ASSERT_EQ(font->draws.size(), 1u);
    EXPECT_EQ(font->draws[0].Position, rect<s32>(80, 48, 110, 60));

    font->draws.clear();
    text->setTextAlignment(EGUI_ALIGNMENT::center, EGUI_ALIGNMENT::center);
    device->environment->drawAll();
    ASSERT_EQ(font->draws.size(), 1u);
    EXPECT_TRUE(font->draws[0].HCenter && font->draws[0].VCenter);
    EXPECT_EQ(font->draws[0].Position, rect<s32>(10, 10, 110, 60));
}

TEST_F(CGUIStaticTextTest, WithoutSkinNothingDrawsAndOnlyTheWidthMeasures)
{
    IGUIStaticText* text = device->environment->addStaticText(L"abcd", rect<s32>(0, 0, 100, 20),
                                                              true, false, nullptr, -1, true);
    text->setOverrideFont(font.get());
    device->environment->setSkin(nullptr);
    device->log.clear();
    device->environment->drawAll();
    EXPECT_TRUE(font->draws.empty());
    EXPECT_TRUE(device->log.empty());
    EXPECT_EQ(text->getTextWidth(), 40);
    EXPECT_EQ(text->getTextHeight(), 0);
}

TEST_F(CGUIStaticTextTest, AttributesRoundTrip)
{
    IGUIStaticText* source =
        device->environment->addStaticText(L"hi", rect<s32>(1, 2, 30, 40), true, true);
    source->setOverrideColor(video::SColor(255, 1, 2, 3));
    source->setTextAlignment(EGUI_ALIGNMENT::center, EGUI_ALIGNMENT::lowerRight);
    const boost::intrusive_ptr<io::CAttributes> attributes{new io::CAttributes(), false};
    source->serializeAttributes(attributes.get());

    CGUIStaticText* copy = wrapped(L"", 10);
    copy->deserializeAttributes(attributes.get());
    EXPECT_TRUE(copy->isWordWrapEnabled());
    EXPECT_TRUE(copy->isOverrideColorEnabled());
    EXPECT_EQ(copy->getOverrideColor(), video::SColor(255, 1, 2, 3));
    EXPECT_EQ(std::wstring(copy->getText()), L"hi");
    EXPECT_EQ(copy->getRelativePosition(), rect<s32>(1, 2, 30, 40));
    EXPECT_EQ(lines(*copy), std::vector<std::wstring>{L"hi"});
}

}  // namespace
