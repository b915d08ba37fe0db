#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIColorSelectDialog.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUIScrollBar.h"
#include "gui/GUIColorRing.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using testing_support::GUIEventLog;
using video::SColor;

TEST(GUIColorRingTest, TheBandRunsThroughTheHuesClockwiseFromRedAtTheTop)
{
    const boost::intrusive_ptr<video::CImage> ring = buildColorRingImage({128, 128}, 1);
    ASSERT_NE(ring, nullptr);
    struct Case
    {
        s32 dx;
        s32 dy;
        SColor colour;
    };
    for (const Case c :
         {Case{0, -45, SColor(255, 255, 0, 0)}, Case{45, 0, SColor(255, 127, 255, 0)},
          Case{-45, 0, SColor(255, 127, 0, 255)}, Case{0, -29, SColor(0, 128, 128, 128)},
          Case{0, 0, SColor(0, 128, 128, 128)}, Case{61, 0, SColor(0, 128, 128, 128)}})
    {
        EXPECT_EQ(ring->getPixel(64 + c.dx, 64 + c.dy).color, c.colour.color)
            << c.dx << "," << c.dy;
    }
    EXPECT_LT(ring->getPixel(64, 64 - 31).getAlpha(), 255u) << "the inner rim fades in";
    EXPECT_LT(ring->getPixel(64, 64 - 59).getAlpha(), 255u) << "the outer rim fades out";
    const boost::intrusive_ptr<video::CImage> fine = buildColorRingImage({128, 128}, 2);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->getDimension(), (core::dimension2d<s32>(128, 128)));
    EXPECT_EQ(buildColorRingImage({0, 128}, 1), nullptr);
}

struct CGUIColorSelectDialogTest : ::testing::Test
{
    CGUIColorSelectDialogTest() { env().setUserEventReceiver(&receiver); }
    CGUIEnvironment& env() { return *device->environment; }
    template <class T>
    std::vector<T*> childrenOf(IGUIElement* dialog, EGUI_ELEMENT_TYPE type)
    {
        std::vector<T*> out;
        for (const auto& child : dialog->getChildren())
            if (child->getType() == type)
                out.push_back(static_cast<T*>(child.get()));
        return out;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
};

TEST_F(CGUIColorSelectDialogTest, EachBarWritesItsOwnRowUpToItsRange)
{
    IGUIElement* dialog = env().addColorSelectDialog(L"Colour", false);
    const auto bars = childrenOf<IGUIScrollBar>(dialog, EGUIET_SCROLL_BAR);
    const auto edits = childrenOf<IGUIEditBox>(dialog, EGUIET_EDIT_BOX);
    ASSERT_EQ(bars.size(), 7u);
    ASSERT_EQ(edits.size(), 7u);
    const wchar_t* ends[] = {L"255", L"255", L"255", L"255", L"360", L"100", L"100"};
    for (std::size_t i = 0; i < bars.size(); ++i)
    {
        bars[i]->setPos(bars[i]->getMax());
        SEvent changed{};
        changed.EventType = EET_GUI_EVENT;
        changed.GUIEvent.Caller = bars[i];
        changed.GUIEvent.Kind = EGUI_EVENT_KIND::scrollBarChanged;
        EXPECT_TRUE(dialog->onEvent(changed));
        for (std::size_t j = 0; j < edits.size(); ++j)
            EXPECT_STREQ(edits[j]->getText(), j <= i ? ends[j] : L"0") << i << " " << j;
    }
    EXPECT_EQ(dialog->getChildren().back()->getText(), std::wstring(L"OK")) << "drawn last";
}

TEST_F(CGUIColorSelectDialogTest, OkAndCancelTellTheParentAndClose)
{
    struct Case
    {
        const wchar_t* button;
        EGUI_EVENT_KIND answer;
    };
    for (const Case c : {Case{L"OK", EGUI_EVENT_KIND::fileSelected},
                         Case{L"Cancel", EGUI_EVENT_KIND::dialogCancelled},
                         Case{L"", EGUI_EVENT_KIND::dialogCancelled}})
    {
        IGUIElement* dialog = env().addColorSelectDialog(L"Colour", true);
        IGUIElement* button = nullptr;
        for (IGUIButton* b : childrenOf<IGUIButton>(dialog, EGUIET_BUTTON))
            if (std::wstring(b->getText()) == c.button)
                button = b;
        ASSERT_NE(button, nullptr);
        const core::position2d<s32> at = button->getAbsolutePosition().getCenter();
        (void)receiver.take();
        (void)env().postEventFromUser(GUIEventLog::mouse(at.x, at.y, EMIE_LMOUSE_PRESSED_DOWN));
        (void)env().postEventFromUser(GUIEventLog::mouse(at.x, at.y, EMIE_LMOUSE_LEFT_UP));
        const auto kinds = receiver.take();
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), c.answer), kinds.end()) << c.button;
        EXPECT_TRUE(env().getRootGUIElement()->getChildren().empty())
            << c.button << ": the dialog and its modal screen are gone";
    }
}

TEST_F(CGUIColorSelectDialogTest, WithoutASkinItIsMadeButDrawsNothing)
{
    env().setSkin(nullptr);
    IGUIElement* dialog = env().addColorSelectDialog(nullptr, false);
    ASSERT_NE(dialog, nullptr);
    const std::size_t quads = device->driver().quads.size();
    dialog->draw();
    EXPECT_EQ(device->driver().quads.size(), quads);
}

}  // namespace
