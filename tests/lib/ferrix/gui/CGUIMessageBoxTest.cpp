#include "ferrix/SEvent.h"
#include "ferrix/gui/EMessageBoxFlags.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIWindow.h"
#include "ferrix/io/IAttributes.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using testing_support::GUIEventLog;
using Kinds = std::vector<EGUI_EVENT_KIND>;

struct CGUIMessageBoxTest : ::testing::Test
{
    CGUIMessageBoxTest()
    {
        env().setUserEventReceiver(&receiver);
        IGUISkin* skin = env().getSkin();
        skin->setSize(EGDS_MESSAGE_BOX_WIDTH, 300);
        skin->setSize(EGDS_BUTTON_WIDTH, 80);
        skin->setSize(EGDS_WINDOW_BUTTON_WIDTH, 15);
    }
    CGUIEnvironment& env() { return *device->environment; }
    bool post(const SEvent& event) { return env().postEventFromUser(event); }
    /// The answer buttons of box: its visible button children after the close button.
    static std::vector<IGUIButton*> answers(IGUIWindow* box)
    {
        std::vector<IGUIButton*> buttons;
        for (const auto& child : box->getChildren())
            if (child->getType() == EGUIET_BUTTON && child.get() != box->getCloseButton())
                buttons.push_back(static_cast<IGUIButton*>(child.get()));
        return buttons;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
};

TEST_F(CGUIMessageBoxTest, TwoButtonsAreCentredAndTheBoxFitsItsText)
{
    IGUIWindow* box = env().addMessageBox(L"Quit", L"Really?", false, EMBF_OK | EMBF_CANCEL);
    ASSERT_NE(box, nullptr);
    const std::vector<IGUIButton*> buttons = answers(box);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getRelativePosition().upperLeftCorner.x, 55);
    EXPECT_EQ(buttons[1]->getRelativePosition().upperLeftCorner.x, 150);
    EXPECT_STREQ(buttons[0]->getText(), env().getSkin()->getDefaultText(EGDT_MSG_BOX_OK));
    EXPECT_STREQ(buttons[1]->getText(), env().getSkin()->getDefaultText(EGDT_MSG_BOX_CANCEL));
    EXPECT_EQ(env().getFocus(), buttons[0]);

    const s32 bh = env().getSkin()->getSize(EGDS_BUTTON_HEIGHT);
    const s32 oneLine = box->getAbsolutePosition().getHeight();
    const IGUIElement* text = nullptr;
    for (const auto& child : box->getChildren())
        text = child->getType() == EGUIET_STATIC_TEXT ? child.get() : text;
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isSubElement());
    EXPECT_EQ(oneLine, 15 + 2 + static_cast<s32>(std::floor(2.5 * bh)) +
                           text->getRelativePosition().getHeight())
        << "title, two and a half button heights and the text";
    EXPECT_EQ(box->getRelativePosition().getWidth(), 300);
    IGUIWindow* longer = env().addMessageBox(
        nullptr, L"A much longer text that has to wrap over several lines inside the box", false,
        EMBF_OK);
    const s32 rootHeight = env().getRootGUIElement()->getAbsolutePosition().getHeight();
    EXPECT_GT(longer->getAbsolutePosition().getHeight(), oneLine);
    EXPECT_EQ(longer->getRelativePosition().getWidth(), 300) << "the width never changes";
    EXPECT_EQ(longer->getRelativePosition().upperLeftCorner.y,
              (rootHeight - longer->getRelativePosition().getHeight()) / 2);
}

TEST_F(CGUIMessageBoxTest, ButtonsAndKeysAnswerOnceAndTheBoxGoesAway)
{
    struct Case
    {
        const char* name;
        s32 flags;
        std::vector<std::pair<core::u32, bool>> keys;
        Kinds answer;
    };
    const Case cases[] = {
        {"return",
         EMBF_OK,
         {{KEY_RETURN, true}, {KEY_RETURN, false}},
         {EGUI_EVENT_KIND::messageBoxOk}},
        {"Y then N",
         EMBF_YES | EMBF_NO,
         {{'Y', true}, {'Y', false}},
         {EGUI_EVENT_KIND::messageBoxYes}},
        {"N", EMBF_YES | EMBF_NO, {{'N', true}, {'N', false}}, {EGUI_EVENT_KIND::messageBoxNo}},
        {"escape without buttons",
         0,
         {{KEY_ESCAPE, true}, {KEY_ESCAPE, false}},
         {EGUI_EVENT_KIND::messageBoxCancel}},
        {"Y, escape, Y up", EMBF_YES, {{'Y', true}, {KEY_ESCAPE, true}, {'Y', false}}, {}},
        {"return without OK", EMBF_YES, {{KEY_RETURN, true}, {KEY_RETURN, false}}, {}},
    };
    for (const Case& c : cases)
    {
        IGUIWindow* box = env().addMessageBox(L"Ask", L"Question", true, c.flags);
        const boost::intrusive_ptr<IGUIWindow> watch(box);
        (void)env().setFocus(box);
        ASSERT_EQ(env().getFocus(), box) << c.name;
        receiver.take();
        for (const auto& [code, down] : c.keys)
            (void)post(GUIEventLog::key(code, down));
        Kinds answers;
        for (const EGUI_EVENT_KIND kind : receiver.take())
            if (kind >= EGUI_EVENT_KIND::messageBoxYes && kind <= EGUI_EVENT_KIND::messageBoxCancel)
                answers.push_back(kind);
        EXPECT_EQ(answers, c.answer) << c.name;
        EXPECT_EQ(box->getParent() == nullptr, !c.answer.empty()) << c.name;
        env().clear();
    }
}

TEST_F(CGUIMessageBoxTest, AClickOnAnAnswerButtonAnswers)
{
    IGUIWindow* box = env().addMessageBox(L"Ask", L"Question", true, EMBF_YES | EMBF_NO);
    const core::position2d<s32> no = answers(box)[1]->getAbsolutePosition().getCenter();
    receiver.take();
    (void)post(GUIEventLog::mouse(no.x, no.y, EMIE_LMOUSE_PRESSED_DOWN));
    (void)post(GUIEventLog::mouse(no.x, no.y, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(receiver.take().back(), EGUI_EVENT_KIND::messageBoxNo);
    EXPECT_TRUE(env().getRootGUIElement()->getChildren().empty()) << "modal screen gone too";
}

TEST_F(CGUIMessageBoxTest, AttributesRebuildTheButtons)
{
    IGUIWindow* box = env().addMessageBox(nullptr, L"Old", false, EMBF_OK | EMBF_CANCEL);
    const boost::intrusive_ptr<io::IAttributes> attributes =
        env().getFileSystem()->createEmptyAttributes();
    box->serializeAttributes(attributes.get());
    attributes->setAttribute("OkayButton", false);
    attributes->setAttribute("CancelButton", false);
    attributes->setAttribute("YesButton", true);
    attributes->setAttribute("NoButton", true);
    attributes->setAttribute("MessageText", L"New");
    box->deserializeAttributes(attributes.get());
    const std::vector<IGUIButton*> buttons = answers(box);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_STREQ(buttons[0]->getText(), env().getSkin()->getDefaultText(EGDT_MSG_BOX_YES));
    EXPECT_STREQ(buttons[1]->getText(), env().getSkin()->getDefaultText(EGDT_MSG_BOX_NO));
}

TEST_F(CGUIMessageBoxTest, NoBoxWithoutASkin)
{
    env().setSkin(nullptr);
    EXPECT_EQ(env().addMessageBox(L"Ask", L"Question"), nullptr);
}

}  // namespace
