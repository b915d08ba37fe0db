// The context menu and the menu bar with a fixed-width menu font (10 × 12 pixels a character).
#include "gui/CGUIContextMenu.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "gui/CGUIMenu.h"
#include "gui/FixedWidthFont.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using testing_support::GUIEventLog;

/// Records each chosen item as its menu's selection and command id.
struct MenuChoices : IEventReceiver
{
    bool onEvent(const SEvent& event) override
    {
        if (event.EventType == EET_GUI_EVENT &&
            event.GUIEvent.Kind == EGUI_EVENT_KIND::menuItemSelected)
        {
            auto* menu = static_cast<IGUIContextMenu*>(event.GUIEvent.Caller);
            chosen.push_back(
                menu->getItemCommandId(static_cast<core::u32>(menu->getSelectedItem())));
        }
        return false;
    }
    std::vector<s32> chosen;
};

struct CGUIContextMenuTest : ::testing::Test
{
    CGUIContextMenuTest()
    {
        env().getSkin()->setFont(font.get(), EGDF_MENU);
        env().setUserEventReceiver(&choices);
    }
    CGUIEnvironment& env() { return *device->environment; }
    void post(const SEvent& event) { (void)env().postEventFromUser(event); }
    void clickAt(s32 x, s32 y)
    {
        post(GUIEventLog::mouse(x, y, EMIE_MOUSE_MOVED));
        post(GUIEventLog::mouse(x, y, EMIE_LMOUSE_PRESSED_DOWN));
        post(GUIEventLog::mouse(x, y, EMIE_LMOUSE_LEFT_UP));
    }
    static bool inTree(const IGUIElement* element, const IGUIElement* root)
    {
        for (const auto& child : root->getChildren())
            if (child.get() == element || inTree(element, child.get()))
                return true;
        return false;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    boost::intrusive_ptr<testing_support::FixedWidthFont> font{
        new testing_support::FixedWidthFont(), false};
    MenuChoices choices;
};

TEST_F(CGUIContextMenuTest, SizesFollowTheItems)
{
    auto* menu = static_cast<CGUIContextMenu*>(env().addContextMenu({50, 50, 60, 60}));
    EXPECT_EQ(menu->getAbsolutePosition(), core::rect<s32>(50, 50, 150, 60)) << "empty: 100 × 10";
    (void)menu->addItem(L"abc", 1);
    (void)menu->addItem(L"abcdefg", 2);
    (void)menu->addSeparator();
    // Widest text plus 40; 3 + 12 + 12 + 10 + 5 high.
    EXPECT_EQ(menu->getAbsolutePosition(), core::rect<s32>(50, 50, 160, 92));
    EXPECT_EQ(menu->getItemCommandId(2), -1) << "a separator's command";
    EXPECT_EQ(menu->getItemCommandId(9), -1);
    EXPECT_EQ(menu->getItemText(9), nullptr);
}

TEST_F(CGUIContextMenuTest, ClicksChooseCommandsAndClose)
{
    auto* menu = static_cast<CGUIContextMenu*>(env().addContextMenu({50, 50, 60, 60}));
    (void)menu->addItem(L"Open", 11);
    (void)menu->addSeparator();
    (void)menu->addItem(L"Off", 12, false);
    (void)menu->addItem(L"Save", 13);
    EXPECT_TRUE(env().hasFocus(menu));

    // Item rows: Open 53-65, separator 65-75, Off 75-87, Save 87-99.
    clickAt(70, 70);
    clickAt(70, 80);
    EXPECT_TRUE(choices.chosen.empty()) << "a separator and a disabled item choose nothing";
    EXPECT_TRUE(inTree(menu, env().getRootGUIElement())) << "and keep the menu open";
    clickAt(70, 90);
    EXPECT_EQ(choices.chosen, (std::vector<s32>{13}));
    EXPECT_FALSE(inTree(menu, env().getRootGUIElement())) << "a choice closes the menu";
}

TEST_F(CGUIContextMenuTest, SubMenusOpenUnderThePointer)
{
    auto* menu = static_cast<CGUIContextMenu*>(env().addContextMenu({0, 0, 10, 10}));
    (void)menu->addItem(L"More", 1, true, true);
    (void)menu->addItem(L"Quit", 2);
    auto* sub = static_cast<CGUIContextMenu*>(menu->getSubMenu(0));
    ASSERT_NE(sub, nullptr);
    (void)sub->addItem(L"Deep", 21);
    EXPECT_FALSE(sub->isVisible());

    post(GUIEventLog::mouse(20, 8, EMIE_MOUSE_MOVED));
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->getAbsolutePosition().upperLeftCorner, core::position2d<s32>(95, 3));
    // Away from every item, the highlight stays on the item whose sub menu is open.
    post(GUIEventLog::mouse(500, 500, EMIE_MOUSE_MOVED));
    EXPECT_EQ(menu->getSelectedItem(), 0);

    clickAt(100, 8);
    EXPECT_EQ(choices.chosen, (std::vector<s32>{21}));
    EXPECT_FALSE(inTree(menu, env().getRootGUIElement()));
}

TEST_F(CGUIContextMenuTest, ItemsTravelUnderDecimalIndexedNames)
{
    auto* menu = static_cast<CGUIContextMenu*>(env().addContextMenu({0, 0, 10, 10}));
    (void)menu->addItem(L"One", 1, true, false, true);
    (void)menu->addSeparator();
    (void)menu->addItem(L"Three", 3, false);
    const boost::intrusive_ptr<io::IAttributes> attributes =
        env().getFileSystem()->createEmptyAttributes();
    menu->serializeAttributes(attributes.get());
    for (const char* name : {"IsSeparator0", "IsSeparator1", "IsSeparator2", "Text0", "Text2"})
        EXPECT_TRUE(attributes->existsAttribute(name)) << name;
    EXPECT_FALSE(attributes->existsAttribute("Text1")) << "a separator writes no text";

    auto* copy = static_cast<CGUIContextMenu*>(env().addContextMenu({0, 0, 10, 10}));
    copy->deserializeAttributes(attributes.get());
    ASSERT_EQ(copy->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(copy->getItemText(2)), L"Three");
    EXPECT_EQ(copy->getItemCommandId(2), 3);
    EXPECT_FALSE(copy->isItemEnabled(2));
    EXPECT_TRUE(copy->isItemChecked(0));
    EXPECT_EQ(copy->getItemCommandId(1), -1);
}

TEST_F(CGUIContextMenuTest, TheMenuBarSpansItsParentAndOpensOnClicks)
{
    IGUIElement* window = env().addStaticText(L"", {0, 0, 300, 200});
    auto* bar = static_cast<CGUIMenu*>(env().addMenu(window));
    (void)bar->addItem(L"ab", 1, true, true);
    (void)bar->addItem(L"abc", 2, true, true);
    EXPECT_EQ(bar->getAbsolutePosition(), core::rect<s32>(0, 0, 300, 17))
        << "as wide as the parent and as high as \"A\" plus 5";
    auto* file = static_cast<CGUIContextMenu*>(bar->getSubMenu(0));
    auto* edit = static_cast<CGUIContextMenu*>(bar->getSubMenu(1));
    (void)file->addItem(L"New", 100);
    (void)edit->addItem(L"Copy", 200);
    EXPECT_EQ(edit->getAbsolutePosition().upperLeftCorner, core::position2d<s32>(40, 17))
        << "items at 0 and 40, 40 and 50 wide";

    clickAt(10, 8);
    EXPECT_TRUE(file->isVisible());
    post(GUIEventLog::mouse(50, 8, EMIE_MOUSE_MOVED));
    EXPECT_TRUE(edit->isVisible()) << "with one open, hovering switches";
    EXPECT_FALSE(file->isVisible());
    clickAt(50, 8);
    EXPECT_FALSE(edit->isVisible()) << "a second click on the bar closes";
    post(GUIEventLog::mouse(10, 8, EMIE_MOUSE_MOVED));
    EXPECT_FALSE(file->isVisible()) << "with none open, moving only highlights";

    clickAt(50, 8);
    clickAt(60, 25);
    EXPECT_EQ(choices.chosen, (std::vector<s32>{200}));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(inTree(bar, window)) << "the bar stays";

    window->setRelativePosition({0, 0, 400, 200});
    EXPECT_EQ(bar->getAbsolutePosition().getWidth(), 400);
}

}  // namespace
