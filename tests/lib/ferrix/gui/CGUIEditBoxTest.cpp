// The edit box driven by injected key, character and pointer events through the environment,
// measured with a fixed-width font (10 × 12 pixels a character) and a clipboard in memory.
#include "gui/CGUIEditBox.h"

#include "ferrix/IOSOperator.h"
#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Timer.h"
#include "gui/FixedWidthFont.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"
#include "gui/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using core::u32;
using testing_support::GUIEventLog;
using Kinds = std::vector<EGUI_EVENT_KIND>;

constexpr u32 KEY_A = 65;
constexpr u32 KEY_C = 67;
constexpr u32 KEY_V = 86;
constexpr u32 KEY_X = 88;
constexpr u32 KEY_DELETE = 46;

struct CGUIEditBoxTest : ::testing::Test
{
    CGUIEditBoxTest()
    {
        env().setUserEventReceiver(&receiver);
        box = static_cast<CGUIEditBox*>(env().addEditBox(L"", {10, 10, 210, 40}, true, nullptr, 3));
        box->setOverrideFont(font.get());
        (void)env().setFocus(box);
        (void)receiver.take();
        os::Timer::setTime(0);
    }
    CGUIEnvironment& env() { return *device->environment; }

    /// A key pressed down.
    void press(u32 key, bool shift = false, bool control = false, u32 character = 0)
    {
        SEvent event = GUIEventLog::key(key, true, character);
        event.KeyInput.Shift = shift;
        event.KeyInput.Control = control;
        (void)env().postEventFromUser(event);
    }
    void type(const wchar_t* text)
    {
        for (; *text != 0; ++text)
            press(0, false, false, static_cast<u32>(*text));
    }
    std::wstring text() const { return box->getText(); }
    /// The texts the font drew in the last frame.
    std::vector<std::wstring> drawn()
    {
        font->draws.clear();
        env().drawAll();
        std::vector<std::wstring> texts;
        for (const auto& draw : font->draws)
            texts.push_back(draw.Text);
        return texts;
    }

    testing_support::MemoryClipboard clipboard;
    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(createOSOperator("test", &clipboard)), false};
    boost::intrusive_ptr<testing_support::FixedWidthFont> font{
        new testing_support::FixedWidthFont(), false};
    GUIEventLog receiver;
    CGUIEditBox* box = nullptr;
};

TEST_F(CGUIEditBoxTest, ShiftMarksAndTypingReplacesTheSelection)
{
    type(L"abc");
    press(KEY_LEFT);
    press(KEY_LEFT);
    press(KEY_RIGHT, true);
    EXPECT_EQ(box->getCursorIndex(), 2);
    EXPECT_EQ(box->getSelectStart(), 1);
    EXPECT_EQ(box->getSelectEnd(), 2);
    type(L"X");
    EXPECT_EQ(text(), L"aXc");
    EXPECT_EQ(box->getCursorIndex(), 2);
    EXPECT_EQ(box->getSelectStart(), box->getSelectEnd());

    press(KEY_BACK);
    press(KEY_HOME);
    press(KEY_DELETE);
    EXPECT_EQ(text(), L"c");
    press(KEY_END);
    press(KEY_DELETE);
    press(KEY_RIGHT, true);
    EXPECT_EQ(text(), L"c") << "delete at the end and shift+right there change nothing";
    EXPECT_EQ(box->getSelectStart(), box->getSelectEnd());
}

TEST_F(CGUIEditBoxTest, ControlHomeAndEndWithShiftMarkToTheEnds)
{
    box->setText(L"hello");
    press(KEY_RIGHT);
    press(KEY_END, true, true);
    EXPECT_EQ(box->getSelectStart(), 1);
    EXPECT_EQ(box->getSelectEnd(), 5);
    EXPECT_EQ(box->getCursorIndex(), 5);
    press(KEY_LEFT);
    press(KEY_LEFT);
    press(KEY_HOME, true, true);
    EXPECT_EQ(box->getSelectStart(), 0);
    EXPECT_EQ(box->getSelectEnd(), 3);
    EXPECT_EQ(box->getCursorIndex(), 0);
}

TEST_F(CGUIEditBoxTest, MaxCharsDropsTypingAndPastesThatDoNotFit)
{
    box->setText(L"abcdef");
    press(KEY_END);
    press(KEY_HOME, true);
    box->setMax(3);
    EXPECT_EQ(text(), L"abc") << "a longer text is cut";
    EXPECT_EQ(box->getCursorIndex(), 0);
    EXPECT_EQ(std::max(box->getSelectStart(), box->getSelectEnd()), 3)
        << "the selection ends inside the cut text";
    press(KEY_C, false, true);
    EXPECT_EQ(clipboard.contents, "abc");
    type(L"z");
    press(KEY_A, false, true);
    type(L"z");
    EXPECT_EQ(text(), L"abc") << "a full box drops characters, also over a selection";

    clipboard.setText("wxyz");
    press(KEY_A, false, true);
    press(KEY_V, false, true);
    EXPECT_EQ(text(), L"abc") << "a paste that would exceed the limit is dropped whole";
    clipboard.setText("xyz");
    press(KEY_A, false, true);
    press(KEY_V, false, true);
    EXPECT_EQ(text(), L"xyz");
    EXPECT_EQ(box->getCursorIndex(), 3);
}

TEST_F(CGUIEditBoxTest, ClipboardTextIsUTF8OrUnsignedBytes)
{
    box->setText(L"Zo\u00EB\u20AC");
    press(KEY_A, false, true);
    press(KEY_C, false, true);
    EXPECT_EQ(clipboard.contents, "Zo\xC3\xAB\xE2\x82\xAC");

    press(KEY_X, false, true);
    EXPECT_EQ(text(), L"");
    press(KEY_V, false, true);
    EXPECT_EQ(text(), L"Zo\u00EB\u20AC") << "what was cut pastes back";

    // Bytes that are no UTF-8 read as unsigned characters, never as negative ones.
    box->setText(L"");
    clipboard.setText("\xE9t\xE9");
    press(KEY_V, false, true);
    EXPECT_EQ(text(), L"\u00E9t\u00E9");
    for (const wchar_t c : text())
        EXPECT_GT(static_cast<s32>(c), 0);
}

TEST_F(CGUIEditBoxTest, PasswordModeMasksAndNeverCopies)
{
    box->setPasswordBox(true, L'#');
    box->setText(L"abcd");
    clipboard.setText("kept");
    press(KEY_A, false, true);
    press(KEY_C, false, true);
    press(KEY_X, false, true);
    EXPECT_EQ(clipboard.contents, "kept");
    EXPECT_EQ(text(), L"abcd");

    press(KEY_END);
    press(KEY_LEFT);
    press(KEY_LEFT);
    os::Timer::setTime(0);
    const std::vector<std::wstring> texts = drawn();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"####");
    EXPECT_EQ(texts[1], L"_");
    EXPECT_EQ(font->draws[1].Position.upperLeftCorner.x,
              font->draws[0].Position.upperLeftCorner.x + 20)
        << "the cursor stands after two mask characters";
}

TEST_F(CGUIEditBoxTest, TheCursorBlinksOnTheVirtualClock)
{
    box->setText(L"ab");
    const struct
    {
        u32 timeMs;
        bool shown;
    } cases[] = {{0, true},   {349, true},  {350, false}, {699, false},
                 {700, true}, {1049, true}, {1050, false}};
    for (const auto& c : cases)
    {
        os::Timer::setTime(c.timeMs);
        const std::vector<std::wstring> texts = drawn();
        const bool cursor = texts.size() == 2 && texts[1] == L"_";
        EXPECT_EQ(cursor, c.shown) << c.timeMs << " ms";
    }
    os::Timer::setTime(500);
    type(L"c");
    EXPECT_EQ(drawn().size(), 2u) << "an edit restarts the blink";
    (void)env().removeFocus(box);
    os::Timer::setTime(500);
    EXPECT_EQ(drawn().size(), 1u) << "an unfocused box shows no cursor";
}

TEST_F(CGUIEditBoxTest, MultiLineLinesAndVerticalMoves)
{
    box->setMultiLine(true);
    box->setText(L"ab\ncd");
    ASSERT_EQ(box->getLines().size(), 2u);
    EXPECT_EQ(box->getLines()[0], L"ab ");
    EXPECT_EQ(box->getLines()[1], L"cd");
    EXPECT_EQ(box->getLineStarts(), (std::vector<s32>{0, 3}));

    press(KEY_RIGHT);
    press(KEY_END);
    EXPECT_EQ(box->getCursorIndex(), 2) << "end stops before the line break";
    press(KEY_LEFT);
    press(KEY_DOWN);
    EXPECT_EQ(box->getCursorIndex(), 4);
    press(KEY_UP);
    EXPECT_EQ(box->getCursorIndex(), 1);

    press(KEY_RETURN);
    EXPECT_EQ(text(), L"a\nb\ncd") << "return breaks the line in multi-line mode";
    EXPECT_TRUE(receiver.take().empty());

    box->setMultiLine(false);
    box->setWordWrap(true);
    box->setText(L"ab\r\ncd");
    EXPECT_EQ(text(), L"ab\rcd") << "layout drops the line feed after a carriage return";
    ASSERT_EQ(box->getLines().size(), 1u) << "word wrap alone treats breaks as spaces";
}

TEST_F(CGUIEditBoxTest, WordWrapBreaksAtSpacesToFitTheWidth)
{
    // Words of 100 pixels in a box 200 wide (194 for text): one word a line.
    box->setWordWrap(true);
    box->setText(L"abcdefghij abcdefghij abcdefghij");
    EXPECT_EQ(box->getLines(),
              (std::vector<core::stringw>{L"abcdefghij", L"abcdefghij", L"abcdefghij"}));
    EXPECT_EQ(box->getLineStarts(), (std::vector<s32>{0, 11, 22}));
    press(KEY_DOWN);
    EXPECT_EQ(box->getCursorIndex(), 11) << "word wrap with several lines moves by line";
    EXPECT_EQ(box->getScrollX(), 0) << "a wrapped box never scrolls sideways";
}

TEST_F(CGUIEditBoxTest, ReturnInOneLinePostsEnterAndKeysItDoesNotUseClimb)
{
    type(L"ok");
    press(KEY_RETURN);
    EXPECT_EQ(receiver.take(), (Kinds{EGUI_EVENT_KIND::editBoxEnter}));
    EXPECT_EQ(text(), L"ok");

    SEvent wheel = GUIEventLog::mouse(20, 20, EMIE_MOUSE_WHEEL, 1.0f);
    EXPECT_FALSE(box->onEvent(wheel));
    box->setEnabled(false);
    type(L"x");
    EXPECT_EQ(text(), L"ok") << "a disabled box passes everything on";
}

TEST_F(CGUIEditBoxTest, AutoScrollKeepsTheCursorInTheFrame)
{
    // 30 characters: 300 pixels in a frame narrower than 200.
    box->setText(L"abcdefghijklmnopqrstuvwxyz0123");
    press(KEY_END);
    const s32 frameRight = box->getAbsolutePosition().lowerRightCorner.x -
                           env().getSkin()->getSize(EGDS_TEXT_DISTANCE_X) - 1;
    const s32 textLeft = box->getAbsolutePosition().upperLeftCorner.x +
                         env().getSkin()->getSize(EGDS_TEXT_DISTANCE_X) + 1;
    // The cursor plus "_ " (two characters) ends at the frame's right edge.
    EXPECT_EQ(textLeft - box->getScrollX() + 300 + 20, frameRight);
    press(KEY_HOME);
    EXPECT_EQ(box->getScrollX(), 0);
}

TEST_F(CGUIEditBoxTest, DraggingThePointerMarksText)
{
    (void)env().removeFocus(box);
    box->setText(L"abcdef");
    const s32 left = box->getAbsolutePosition().upperLeftCorner.x +
                     env().getSkin()->getSize(EGDS_TEXT_DISTANCE_X) + 1;
    // The lookup adds 3 pixels, so x = left + 7 is inside character 1.
    (void)env().postEventFromUser(GUIEventLog::mouse(left + 7, 25, EMIE_LMOUSE_PRESSED_DOWN));
    (void)env().postEventFromUser(GUIEventLog::mouse(left + 37, 25, EMIE_MOUSE_MOVED));
    (void)env().postEventFromUser(GUIEventLog::mouse(left + 37, 25, EMIE_LMOUSE_LEFT_UP));
    EXPECT_TRUE(env().hasFocus(box));
    EXPECT_EQ(box->getSelectStart(), 1);
    EXPECT_EQ(box->getSelectEnd(), 4);
    EXPECT_EQ(box->getCursorIndex(), 4);
    (void)env().removeFocus(box);
    EXPECT_EQ(box->getSelectStart(), box->getSelectEnd()) << "losing the focus unmarks";
}

}  // namespace
