#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUICheckBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using testing_support::GUIEventLog;
using Kinds = std::vector<EGUI_EVENT_KIND>;

struct CGUICheckBoxTest : ::testing::Test
{
    CGUICheckBoxTest()
    {
        env().setUserEventReceiver(&receiver);
        box = env().addCheckBox(false, {10, 10, 110, 30}, nullptr, 4, L"Sound");
    }
    CGUIEnvironment& env() { return *device->environment; }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
    IGUICheckBox* box = nullptr;
};

TEST_F(CGUICheckBoxTest, PointerAndKeysToggleOnRelease)
{
    struct Step
    {
        SEvent event;
        bool checked;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        s32 changes;
    };
    const Case cases[] = {
        {"click",
         {{GUIEventLog::mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN), false},
          {GUIEventLog::mouse(20, 20, EMIE_LMOUSE_LEFT_UP), true}},
         1},
        {"press inside, release outside",
         {{GUIEventLog::mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN), false},
          {GUIEventLog::mouse(300, 300, EMIE_LMOUSE_LEFT_UP), false}},
         0},
        {"space",
         {{GUIEventLog::key(KEY_SPACE, true), false}, {GUIEventLog::key(KEY_SPACE, false), true}},
         1},
        {"return",
         {{GUIEventLog::key(KEY_RETURN, true), false}, {GUIEventLog::key(KEY_RETURN, false), true}},
         1},
        {"space cancelled by escape",
         {{GUIEventLog::key(KEY_SPACE, true), false},
          {GUIEventLog::key(KEY_ESCAPE, true), false},
          {GUIEventLog::key(KEY_SPACE, false), false}},
         0},
    };
    for (const Case& c : cases)
    {
        box->setChecked(false);
        ASSERT_TRUE(env().setFocus(box) || env().getFocus() == box) << c.name;
        receiver.take();
        for (const Step& step : c.steps)
        {
            (void)env().postEventFromUser(step.event);
            EXPECT_EQ(box->isChecked(), step.checked) << c.name;
        }
        s32 changes = 0;
        for (const EGUI_EVENT_KIND kind : receiver.take())
            changes += kind == EGUI_EVENT_KIND::checkBoxChanged ? 1 : 0;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
    EXPECT_EQ(env().getFocus(), box);
    (void)env().postEventFromUser(GUIEventLog::mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN));
    (void)env().postEventFromUser(GUIEventLog::mouse(20, 20, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(env().getFocus(), nullptr) << "the release takes the focus away";
}

TEST_F(CGUICheckBoxTest, ADisabledBoxPassesEverythingOnAndDrawsItsSquareInTheFace)
{
    box->setEnabled(false);
    (void)env().postEventFromUser(GUIEventLog::mouse(20, 20, EMIE_LMOUSE_PRESSED_DOWN));
    (void)env().postEventFromUser(GUIEventLog::mouse(20, 20, EMIE_LMOUSE_LEFT_UP));
    EXPECT_FALSE(box->isChecked());
    device->driver().quads.clear();
    box->draw();
    const video::SColor face = env().getSkin()->getColor(EGDC_3D_FACE);
    bool faceFilled = false;
    for (const auto& q : device->driver().quads)
        faceFilled = faceFilled || q.colors[0] == face;
    EXPECT_TRUE(faceFilled);
}

}  // namespace
