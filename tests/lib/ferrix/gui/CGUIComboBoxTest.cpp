#include "gui/CGUIComboBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/io/IAttributes.h"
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
using Kinds = std::vector<EGUI_EVENT_KIND>;

struct CGUIComboBoxTest : ::testing::Test
{
    CGUIComboBoxTest()
    {
        env().setUserEventReceiver(&receiver);
        box = static_cast<CGUIComboBox*>(env().addComboBox({10, 10, 110, 30}, nullptr, 6));
        for (const wchar_t* item : {L"low", L"mid", L"high"})
            (void)box->addItem(item);
        (void)env().setFocus(box);
        (void)receiver.take();
    }
    CGUIEnvironment& env() { return *device->environment; }
    void post(const SEvent& event) { (void)env().postEventFromUser(event); }
    /// Only the combo box's own reports.
    Kinds changes()
    {
        Kinds out;
        for (const EGUI_EVENT_KIND kind : receiver.take())
            if (kind == EGUI_EVENT_KIND::comboBoxChanged)
                out.push_back(kind);
        return out;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
    CGUIComboBox* box = nullptr;
};

TEST_F(CGUIComboBoxTest, KeysAndWheelStepWithinTheEntries)
{
    EXPECT_EQ(box->getSelected(), 0) << "the first entry added is selected";
    post(GUIEventLog::key(KEY_DOWN, true));
    post(GUIEventLog::key(KEY_DOWN, true));
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_EQ(changes().size(), 2u);
    post(GUIEventLog::key(KEY_DOWN, true));
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(std::wstring(box->getText()), L"high");

    post(GUIEventLog::key(KEY_HOME, true));
    EXPECT_EQ(changes().size(), 1u);
    EXPECT_FALSE(box->onEvent(GUIEventLog::mouse(20, 20, EMIE_MOUSE_WHEEL, -1.0f)))
        << "the wheel goes on to the parent";
    EXPECT_EQ(box->getSelected(), 1);
    EXPECT_EQ(changes().size(), 1u);
    (void)box->onEvent(GUIEventLog::mouse(20, 20, EMIE_MOUSE_WHEEL, 1.0f));
    (void)box->onEvent(GUIEventLog::mouse(20, 20, EMIE_MOUSE_WHEEL, 1.0f));
    EXPECT_EQ(box->getSelected(), 0);
    EXPECT_EQ(changes().size(), 1u) << "the wheel at the first entry changes nothing";
}

TEST_F(CGUIComboBoxTest, TheDropListChoosesAnEntry)
{
    const core::rect<s32>& button = box->getDropButton()->getAbsolutePosition();
    const s32 bx = button.getCenter().x;
    const s32 by = button.getCenter().y;
    post(GUIEventLog::mouse(bx, by, EMIE_LMOUSE_PRESSED_DOWN));
    post(GUIEventLog::mouse(bx, by, EMIE_LMOUSE_LEFT_UP));
    IGUIListBox* list = box->getDropList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(env().hasFocus(list));
    const core::rect<s32>& r = list->getAbsolutePosition();
    EXPECT_EQ(r.upperLeftCorner.y, 30) << "directly below the field";
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(list->getItemCount(), 3u);

    // The third row: three rows share the list's height.
    const s32 rowY = r.upperLeftCorner.y + 1 + 2 * (r.getHeight() / 3) + 2;
    post(GUIEventLog::mouse(20, rowY, EMIE_LMOUSE_PRESSED_DOWN));
    post(GUIEventLog::mouse(20, rowY, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(box->getDropList(), nullptr);
    EXPECT_EQ(box->getSelected(), 2);
    EXPECT_EQ(changes(), (Kinds{EGUI_EVENT_KIND::comboBoxChanged}));
    EXPECT_TRUE(env().hasFocus(box));

    box->openCloseMenu();
    post(GUIEventLog::key(KEY_ESCAPE, true));
    EXPECT_EQ(box->getDropList(), nullptr);
    EXPECT_EQ(box->getSelected(), 2) << "escape closes without a change";
}

TEST_F(CGUIComboBoxTest, RemovingKeepsTheSelectedNumber)
{
    box->setSelected(2);
    box->removeItem(0);
    EXPECT_EQ(box->getSelected(), 2) << "the number stays although no entry has it now";
    box->removeItem(7);
    box->setSelected(-2);
    EXPECT_EQ(box->getItemCount(), 2u);
    box->clear();
    EXPECT_EQ(box->getSelected(), -1);
    EXPECT_EQ(std::wstring(box->getText()), L"");
}

TEST_F(CGUIComboBoxTest, EntriesTravelUnderDecimalIndexedNames)
{
    box->setSelected(1);
    const boost::intrusive_ptr<io::IAttributes> attributes =
        env().getFileSystem()->createEmptyAttributes();
    box->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getInt("ItemCount"), 3);
    EXPECT_EQ(std::wstring(attributes->getStringW("Item0Text").c_str()), L"low");
    EXPECT_EQ(std::wstring(attributes->getStringW("Item2Text").c_str()), L"high");

    auto* copy = static_cast<CGUIComboBox*>(env().addComboBox({0, 0, 50, 20}));
    copy->deserializeAttributes(attributes.get());
    ASSERT_EQ(copy->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(copy->getItem(0)), L"low");
    EXPECT_EQ(copy->getSelected(), 1);
}

}  // namespace
