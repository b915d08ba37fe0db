#include "gui/CGUITable.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUITable.h"
#include "gui/GUIEventLog.h"
#include "gui/GUITestDevice.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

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

struct CGUITableTest : ::testing::Test
{
    CGUITableTest()
    {
        env().setUserEventReceiver(&receiver);
        table = static_cast<CGUITable*>(env().addTable({10, 10, 310, 230}));
    }
    CGUIEnvironment& env() { return *device->environment; }
    void click(s32 x, s32 y)
    {
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_PRESSED_DOWN));
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_LEFT_UP));
    }
    /// One column "Name" holding texts, one row each.
    void fill(const std::vector<const wchar_t*>& texts)
    {
        table->addColumn(L"Name");
        for (u32 i = 0; i < texts.size(); ++i)
        {
            table->addRow(i);
            table->setCellText(i, 0, texts[i]);
        }
    }
    std::wstring column(u32 c) const
    {
        std::wstring out;
        for (u32 r = 0; r < static_cast<u32>(table->getRowCount()); ++r)
            out += table->getCellText(r, c);
        return out;
    }
    /// The table's own event kinds since the last call.
    Kinds tableKinds()
    {
        Kinds out;
        for (const EGUI_EVENT_KIND kind : receiver.take())
            if (kind >= EGUI_EVENT_KIND::tableChanged)
                out.push_back(kind);
        return out;
    }
    s32 rowHeight() { return env().getSkin()->getFont()->getDimension(L"A").height + 4; }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    GUIEventLog receiver;
    CGUITable* table = nullptr;
};

TEST_F(CGUITableTest, SortingIsStableInBothDirectionsAndSkipsOtherModes)
{
    fill({L"b", L"a", L"ab", L"A", L"a"});
    table->addColumn(L"Row");
    for (u32 i = 0; i < 5; ++i)
        table->setCellText(i, 1, std::to_wstring(i).c_str());
    struct Case
    {
        EGUI_ORDERING_MODE mode;
        const wchar_t* names;
        const wchar_t* rows;
    };
    for (const Case c :
         {Case{EGOM_NONE, L"baabAa", L"01234"}, Case{EGOM_ASCENDING, L"Aaaabb", L"31420"},
          Case{EGOM_DESCENDING, L"babaaA", L"02143"}})
    {
        table->orderRows(0, c.mode);
        EXPECT_EQ(column(0), c.names) << c.mode;
        EXPECT_EQ(column(1), c.rows) << c.mode << ": equal texts keep their order";
    }
    table->orderRows(7, EGOM_ASCENDING);
    EXPECT_EQ(column(1), L"02143") << "no such column";
}

TEST_F(CGUITableTest, HeaderClicksFollowTheColumnMode)
{
    fill({L"b", L"c", L"a"});
    table->addColumn(L"Custom");
    table->setColumnOrdering(0, EGCO_DESCENDING);
    table->setColumnOrdering(1, EGCO_CUSTOM);
    EXPECT_EQ(table->getActiveColumn(), 0) << "the first column added becomes active";
    EXPECT_TRUE(table->setActiveColumn(0, true));
    EXPECT_EQ(column(0), L"cba");
    EXPECT_TRUE(receiver.take().empty()) << "same column";
    EXPECT_TRUE(table->setActiveColumn(1, true));
    EXPECT_EQ(column(0), L"cba") << "a custom column is left to the application";
    EXPECT_EQ(receiver.take(),
              (Kinds{EGUI_EVENT_KIND::tableHeaderChanged, EGUI_EVENT_KIND::tableHeaderChanged}));
    EXPECT_FALSE(table->setActiveColumn(2));
    EXPECT_FALSE(table->setActiveColumn(-1));
}

TEST_F(CGUITableTest, ClicksSelectRowsClampedToTheTable)
{
    click(100, 200);
    EXPECT_EQ(table->getSelected(), -1) << "an empty table stays without selection";
    EXPECT_EQ(tableKinds(), Kinds{EGUI_EVENT_KIND::tableSelectedAgain});
    fill({L"a", L"b", L"c"});
    const s32 firstRowY = 10 + rowHeight() + 1;
    click(100, firstRowY + rowHeight() + 2);
    EXPECT_EQ(table->getSelected(), 1);
    EXPECT_EQ(tableKinds(), Kinds{EGUI_EVENT_KIND::tableChanged});
    click(100, 200);
    EXPECT_EQ(table->getSelected(), 2) << "below the last row picks the last";
    s32 row = -5, col = -5;
    table->getRowColumn(100, static_cast<u32>(firstRowY + 2), row, col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, -5) << "right of every column";
    table->getRowColumn(20, static_cast<u32>(firstRowY - 1), row, col);
    EXPECT_EQ(row, -1) << "the line under the header";
    EXPECT_EQ(col, 0);

    table->removeRow(2);
    EXPECT_EQ(table->getSelected(), 1) << "the selection moves to the new last row";
    table->removeRow(2);
    table->addRow(5);
    EXPECT_EQ(column(0), L"ab") << "indices past the end do nothing";
    table->swapRows(0, 1);
    EXPECT_EQ(table->getSelected(), 0) << "the selection follows its row";
    EXPECT_EQ(table->getCellText(9, 0), nullptr);
}

TEST_F(CGUITableTest, HeaderBordersResizeNoNarrowerThanTheCaption)
{
    fill({L"a"});
    table->setColumnWidth(0, 100);
    const s32 border = 10 + 1 + 100;
    const s32 minimum = env().getSkin()->getFont()->getDimension(L"Name").width + 2 * 5;
    struct Case
    {
        s32 pressX;
        bool caught;
    };
    for (const Case c : {Case{border - 3, true}, Case{border + 2, true}, Case{border + 3, false},
                         Case{border - 4, false}})
    {
        table->setColumnWidth(0, 100);
        (void)env().postEventFromUser(GUIEventLog::mouse(c.pressX, 14, EMIE_LMOUSE_PRESSED_DOWN));
        (void)env().postEventFromUser(GUIEventLog::mouse(c.pressX - 200, 14, EMIE_MOUSE_MOVED));
        (void)env().postEventFromUser(GUIEventLog::mouse(c.pressX - 200, 14, EMIE_LMOUSE_LEFT_UP));
        s32 row = 0, col = -1;
        table->getRowColumn(static_cast<u32>(10 + 1 + minimum - 1), 100, row, col);
        const bool narrowed = col == 0 && [&]
        {
            s32 r = 0, beyond = -1;
            table->getRowColumn(static_cast<u32>(10 + 1 + minimum), 100, r, beyond);
            return beyond == -1;
        }();
        EXPECT_EQ(narrowed, c.caught) << c.pressX - border;
    }
}

TEST_F(CGUITableTest, CellTextsAreCutWithDotsAtTheColumnWidth)
{
    fill({L""});
    table->setColumnWidth(0, 60);
    const IGUIFont& font = *env().getSkin()->getFont();
    const core::stringw longText = L"a long name that cannot fit";
    const core::stringw cut = table->breakText(longText, 60);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
    EXPECT_LT(font.getDimension(cut.c_str()).width, 60);
    EXPECT_EQ(longText.substr(0, cut.size() - 3), cut.substr(0, cut.size() - 3));
    EXPECT_EQ(table->breakText(L"ab", 60), L"ab");
    EXPECT_EQ(table->breakText(L"ab\ncd", 60), L"...") << "a line feed always cuts";
    EXPECT_EQ(table->breakText(L"", 60), L"");
}

TEST_F(CGUITableTest, WithoutASkinNothingIsMeasuredOrDrawn)
{
    env().setSkin(nullptr);
    CGUITable* bare = static_cast<CGUITable*>(env().addTable({0, 0, 100, 100}));
    bare->addColumn(L"Name");
    bare->addRow(0);
    bare->setCellText(0, 0, L"x");
    const std::size_t quads = device->driver().quads.size();
    bare->draw();
    EXPECT_EQ(device->driver().quads.size(), quads);
    (void)bare->onEvent(GUIEventLog::mouse(50, 50, EMIE_LMOUSE_LEFT_UP));
    EXPECT_EQ(bare->getSelected(), -1);
    EXPECT_EQ(bare->breakText(L"x", 1), L"x");
}

TEST_F(CGUITableTest, AttributesComeBackThroughAGUIFile)
{
    fill({L"s\u00FCd", L"north"});
    table->addColumn(L"Level", 0);
    table->setColumnOrdering(1, EGCO_FLIP_ASCENDING_DESCENDING);
    table->setCellText(1, 0, L"7", video::SColor(255, 1, 2, 3));
    table->setID(9);
    (void)table->setActiveColumn(1, true);
    const testing_support::TempDir folder;
    const std::string path = folder / "table.gui";
    ASSERT_TRUE(env().saveGUI(path.c_str()));
    env().clear();
    ASSERT_TRUE(env().loadGUI(path.c_str()));
    auto* back = static_cast<IGUITable*>(env().getElementById(9));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getType(), EGUIET_TABLE);
    ASSERT_EQ(back->getColumnCount(), 2);
    ASSERT_EQ(back->getRowCount(), 2);
    EXPECT_STREQ(back->getCellText(0, 1), L"north");
    EXPECT_STREQ(back->getCellText(1, 1), L"s\u00FCd");
    EXPECT_STREQ(back->getCellText(0, 0), L"7") << "sorted with its row before saving";
    EXPECT_EQ(back->getActiveColumnOrdering(), EGOM_ASCENDING);
    EXPECT_EQ(back->getActiveColumn(), -1);
    EXPECT_TRUE(back->setActiveColumn(1, true));
    EXPECT_EQ(back->getActiveColumnOrdering(), EGOM_DESCENDING) << "the mode came back";
}

}  // namespace
