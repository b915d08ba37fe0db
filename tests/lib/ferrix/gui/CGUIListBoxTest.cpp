#include "gui/CGUIListBox.h"

#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Timer.h"
#include "gui/CGUIScrollBar.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;
using Kinds = std::vector<EGUI_EVENT_KIND>;

constexpr EGUI_EVENT_KIND CHANGED = EGUI_EVENT_KIND::listBoxChanged;
constexpr EGUI_EVENT_KIND AGAIN = EGUI_EVENT_KIND::listBoxSelectedAgain;

struct CGUIListBoxTest : ::testing::Test
{
    CGUIListBoxTest()
    {
        os::Timer::setTime(1000);
        env().setUserEventReceiver(&log);
        box = static_cast<CGUIListBox*>(env().addListBox(rect<s32>(0, 0, 100, 61)));
        for (const wchar_t* text : {L"apple", L"banana", L"blueberry", L"cherry", L"bean"})
            box->addItem(text);
        env().setFocus(box);
        log.take();
    }
    CGUIEnvironment& env() { return *device->environment; }
    bool post(const SEvent& event) { return env().postEventFromUser(event); }
    void click(s32 y)
    {
        post(GUIEventLog::mouse(20, y, EMIE_LMOUSE_PRESSED_DOWN));
        post(GUIEventLog::mouse(20, y, EMIE_LMOUSE_LEFT_UP));
    }
    /// The top of row index, in screen pixels, with the list scrolled to the top.
    s32 rowY(s32 index) const { return 1 + index * itemHeight() + 2; }
    s32 itemHeight() const
    {
        return device->environment->getSkin()->getFont()->getDimension(L"A").height + 4;
    }
    void type(wchar_t c) { post(GUIEventLog::key(0x41, true, static_cast<core::u32>(c))); }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog log;
    CGUIListBox* box = nullptr;
};

TEST_F(CGUIListBoxTest, SecondClickWithin500MsIsSelectedAgain)
{
    click(rowY(1));
    EXPECT_EQ(box->getSelected(), 1);
    os::Timer::setTime(1499);
    click(rowY(1));
    EXPECT_EQ(log.take(), (Kinds{EGUI_EVENT_KIND::hovered, CHANGED, AGAIN}));

    os::Timer::setTime(2000);
    click(rowY(1));
    EXPECT_EQ(log.take(), (Kinds{CHANGED})) << "after 500 ms it is a new choice";

    // Moving while held selects without posting but restarts the selection time.
    os::Timer::setTime(2400);
    post(GUIEventLog::mouse(20, rowY(1), EMIE_LMOUSE_PRESSED_DOWN));
    post(GUIEventLog::mouse(20, rowY(2), EMIE_MOUSE_MOVED));
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_TRUE(log.take().empty());
    os::Timer::setTime(2800);
    post(GUIEventLog::mouse(20, rowY(2), EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(log.take(), (Kinds{AGAIN}));
}

TEST_F(CGUIListBoxTest, NavigationKeysClampAndPostOnlyOnChange)
{
    struct Case
    {
        core::u32 key;
        s32 selected;
        bool posted;
    };
    const std::vector<Case> cases = {
        {KEY_DOWN, 0, true},  {KEY_UP, 0, false},   {KEY_END, 4, true},
        {KEY_DOWN, 4, false}, {KEY_PRIOR, 0, true}, {KEY_NEXT, 4, true},
        {KEY_UP, 3, true},    {KEY_PRIOR, 0, true}, {KEY_HOME, 0, false},
    };
    ASSERT_EQ(61 / itemHeight(), 4) << "a page is four rows of the built-in font";
    for (const Case& c : cases)
    {
        EXPECT_TRUE(post(GUIEventLog::key(c.key, true))) << c.key;
        EXPECT_EQ(box->getSelected(), c.selected) << c.key;
        EXPECT_EQ(log.take().size(), c.posted ? 1u : 0u) << c.key;
    }
    // Release of space or return chooses again, even with nothing selected.
    box->setSelected(-1);
    EXPECT_TRUE(post(GUIEventLog::key(KEY_RETURN, false)));
    EXPECT_TRUE(post(GUIEventLog::key(KEY_SPACE, false)));
    EXPECT_EQ(log.take(), (Kinds{AGAIN, AGAIN}));

    // While the pointer is held keys still select but post nothing.
    post(GUIEventLog::mouse(20, rowY(0), EMIE_LMOUSE_PRESSED_DOWN));
    EXPECT_EQ(log.take(), (Kinds{EGUI_EVENT_KIND::hovered}));
    post(GUIEventLog::key(KEY_DOWN, true));
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(CGUIListBoxTest, TypeAheadCyclesOnOneLetterAndNarrowsOnTwo)
{
    type(L'b');
    EXPECT_EQ(box->getSelected(), 1);
    os::Timer::setTime(1100);
    type(L'b');
    EXPECT_EQ(box->getSelected(), 2);
    os::Timer::setTime(1200);
    type(L'b');
    EXPECT_EQ(box->getSelected(), 4);
    os::Timer::setTime(1300);
    type(L'b');
    EXPECT_EQ(box->getSelected(), 1) << "wraps to the first match";
    EXPECT_EQ(log.take(), (Kinds{CHANGED, CHANGED, CHANGED, CHANGED}));

    // "be" from banana: bean matches after it; "bl" from bean wraps to blueberry.
    os::Timer::setTime(1400);
    type(L'e');
    EXPECT_EQ(box->getSelected(), 4);
    os::Timer::setTime(2000);
    type(L'B');
    EXPECT_EQ(box->getSelected(), 1) << "a new search after 500 ms; case-blind";
    os::Timer::setTime(2100);
    type(L'a');
    EXPECT_EQ(box->getSelected(), 1) << "the selected item already matches";
    os::Timer::setTime(3000);
    type(L'z');
    EXPECT_EQ(box->getSelected(), 1);
}

TEST_F(CGUIListBoxTest, RemoveAndInsertKeepOrMoveTheSelection)
{
    box->setSelected(3);
    box->removeItem(1);
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_STREQ(box->getListItem(2), L"cherry");
    box->insertItem(0, L"avocado", -1);
    EXPECT_EQ(box->getSelected(), 2) << "same index, another item";
    box->removeItem(2);
    EXPECT_EQ(box->getSelected(), -1);
    box->removeItem(99);
    EXPECT_EQ(box->getItemCount(), 4u);
    EXPECT_EQ(box->getListItem(99), nullptr);
    EXPECT_EQ(box->getIcon(99), -1);
}

TEST_F(CGUIListBoxTest, AutoScrollBringsTheSelectionOrTheEndIntoView)
{
    CGUIScrollBar* bar = box->getScrollBar();
    EXPECT_TRUE(bar->isVisible());
    const s32 total = 5 * itemHeight();
    EXPECT_EQ(bar->getMax(), total - 61);
    EXPECT_EQ(bar->getPos(), 0) << "adding does not scroll";
    box->setSelected(-1);
    EXPECT_EQ(bar->getPos(), total - 61);
    box->setSelected(0);
    EXPECT_EQ(bar->getPos(), 0);
    box->setSelected(4);
    EXPECT_EQ(bar->getPos(), 4 * itemHeight() - (61 - itemHeight()));

    box->setAutoScrollEnabled(false);
    box->setSelected(0);
    EXPECT_NE(bar->getPos(), 0);
    box->clear();
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(CGUIListBoxTest, AttributesRoundTripItemsAndColours)
{
    box->setItemOverrideColor(1, EGUI_LBC_TEXT_HIGHLIGHT, video::SColor(255, 1, 2, 3));
    box->setAutoScrollEnabled(false);
    const boost::intrusive_ptr<io::CAttributes> attributes{
        new io::CAttributes(device->getVideoDriver()), false};
    box->serializeAttributes(attributes.get());

    IGUIListBox* copy = env().addListBox(rect<s32>(0, 100, 50, 150));
    copy->addItem(L"stale");
    copy->deserializeAttributes(attributes.get());
    ASSERT_EQ(copy->getItemCount(), 5u);
    EXPECT_STREQ(copy->getListItem(4), L"bean");
    EXPECT_TRUE(copy->hasItemOverrideColor(1, EGUI_LBC_TEXT_HIGHLIGHT));
    EXPECT_FALSE(copy->hasItemOverrideColor(1, EGUI_LBC_TEXT));
    EXPECT_EQ(copy->getItemOverrideColor(1, EGUI_LBC_TEXT_HIGHLIGHT), video::SColor(255, 1, 2, 3));
    EXPECT_FALSE(copy->isAutoScrollEnabled());

    // A damaged count reads only what the block holds.
    attributes->setAttribute("ItemCount", 2000000000);
    copy->deserializeAttributes(attributes.get());
    EXPECT_LE(copy->getItemCount(), static_cast<core::u32>(attributes->getAttributeCount()));
}

}  // namespace
