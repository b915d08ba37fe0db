#include "gui/CGUISpinBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::f32;
using core::s32;
using testing_support::GUIEventLog;
using Kinds = std::vector<EGUI_EVENT_KIND>;

struct CGUISpinBoxTest : ::testing::Test
{
    CGUISpinBoxTest()
    {
        env().setUserEventReceiver(&receiver);
        box = static_cast<CGUISpinBox*>(env().addSpinBox(L"0.0", {10, 10, 110, 40}, nullptr, 5));
    }
    CGUIEnvironment& env() { return *device->environment; }
    std::wstring text() const { return box->getText(); }
    /// A click in the middle of button.
    void click(IGUIButton* button)
    {
        const core::rect<s32>& r = button->getAbsolutePosition();
        const s32 x = (r.upperLeftCorner.x + r.lowerRightCorner.x) / 2;
        const s32 y = (r.upperLeftCorner.y + r.lowerRightCorner.y) / 2;
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_PRESSED_DOWN));
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_LEFT_UP));
    }
    /// Only the spin box's own reports.
    Kinds changes()
    {
        Kinds out;
        for (const EGUI_EVENT_KIND kind : receiver.take())
            if (kind == EGUI_EVENT_KIND::spinBoxChanged)
                out.push_back(kind);
        return out;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
    CGUISpinBox* box = nullptr;
};

TEST(CGUISpinBoxNumberTest, ReadsTheLeadingNumber)
{
    const struct
    {
        const char* text;
        f32 value;
    } cases[] = {
        {"", 0.0f},
        {"abc", 0.0f},
        {"12abc", 12.0f},
        {"-2.25", -2.25f},
        {"1e5", 1.0f},
        {"1.5e2", 150.0f},
        {"2.5e-1", 0.25f},
        // Twenty fraction digits: the table's fifteen count, the rest are skipped.
        {"0.12345678901234567890", 0.123456789012345f},
        // An integer part past 32 bits keeps its size rather than wrapping.
        {"99999999999", 99999999999.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(readSpinBoxNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(readSpinBoxNumber("1.0e99999999999")));
}

TEST_F(CGUISpinBoxTest, FormatFollowsTheDecimalPlaces)
{
    box->setValue(3.5f);
    EXPECT_EQ(text(), L"3.500000");
    box->setDecimalPlaces(1);
    EXPECT_EQ(text(), L"3.5");
    box->setDecimalPlaces(-1);
    EXPECT_EQ(text(), L"3.500000");

    // A file asking for two billion places gets the most the box shows.
    box->setDecimalPlaces(2000000000);
    EXPECT_LE(text().size(), 99u);
    EXPECT_FLOAT_EQ(box->getValue(), 3.5f);
}

TEST_F(CGUISpinBoxTest, RangeClampsTextButtonsAndReturn)
{
    box->getEditBox()->setText(L"12");
    box->setRange(0.0f, 10.0f);
    EXPECT_EQ(text(), L"10.000000");

    click(box->getUpButton());
    EXPECT_EQ(text(), L"10.000000");
    EXPECT_EQ(changes(), (Kinds{EGUI_EVENT_KIND::spinBoxChanged}))
        << "a click at the bound still reports";
    click(box->getDownButton());
    EXPECT_EQ(text(), L"9.000000");
    EXPECT_EQ(changes().size(), 1u);

    // Typed text is only checked when return is pressed in the edit box.
    (void)env().setFocus(box->getEditBox());
    box->getEditBox()->setText(L"-3");
    EXPECT_TRUE(changes().empty());
    (void)env().postEventFromUser(GUIEventLog::key(KEY_RETURN, true));
    EXPECT_EQ(text(), L"0.000000");
    EXPECT_EQ(changes(), (Kinds{EGUI_EVENT_KIND::spinBoxChanged}));
}

TEST_F(CGUISpinBoxTest, ClampingABoundTheFormatCannotShowSettles)
{
    // 0.25 shows as 0.2 with one place, which is below the range again: clamping once
    // settles where clamping until in range would never end.
    box->setDecimalPlaces(1);
    box->setRange(0.25f, 10.0f);
    EXPECT_EQ(text(), L"0.2");
    box->setText(L"-7");
    EXPECT_EQ(text(), L"0.2");
}

TEST_F(CGUISpinBoxTest, ButtonsShowTheSkinIconsOrSigns)
{
    EXPECT_TRUE(box->getUpButton()->isSubElement());
    EXPECT_TRUE(box->getEditBox()->isSubElement());
    EXPECT_FALSE(box->isTabStop());

    env().setSkin(nullptr);
    auto* bare = static_cast<CGUISpinBox*>(env().addSpinBox(L"1", {0, 0, 80, 20}));
    EXPECT_EQ(bare->getUpButton()->getAbsolutePosition().getWidth(), 16);
    EXPECT_EQ(std::wstring(bare->getUpButton()->getText()), L"+");
    EXPECT_EQ(std::wstring(bare->getDownButton()->getText()), L"-");
    EXPECT_EQ(std::wstring(bare->getText()), L"1") << "the initial text is shown as given";
}

}  // namespace
