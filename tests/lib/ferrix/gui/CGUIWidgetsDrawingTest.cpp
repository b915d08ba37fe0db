// The dialogs and widgets of the engine GUI on a real OpenGL ES 2.0 context, driven by events
// injected into the environment: the file-open dialog walks a temporary folder tree, a table
// sorts by header clicks, the colour dialog shows its hue ring, a fader covers the screen and
// the mesh viewer shows the frame of the engine time.
#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIColorSelectDialog.h"
#include "ferrix/gui/IGUIFileOpenDialog.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIInOutFader.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUIMeshViewer.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUITable.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "gui/GUIEventLog.h"
#include "gui/GUIGLDevice.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::s32;
using core::u32;
using testing_support::GUIEventLog;
using testing_support::GUIGLDevice;
using video::SColor;

constexpr s32 WIDGETS_WIDTH_PX = 320;
constexpr s32 WIDGETS_HEIGHT_PX = 240;

/// Red, green and blue of a screen pixel.
std::array<u32, 3> rgb(const video::CImage& image, s32 x, s32 y)
{
    const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() + x * 3;
    return {p[0], p[1], p[2]};
}

class CGUIWidgetsDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = boost::intrusive_ptr<GUIGLDevice>(
            new GUIGLDevice(WIDGETS_WIDTH_PX, WIDGETS_HEIGHT_PX), false);
        ASSERT_NE(device->environment, nullptr);
        device->environment->setUserEventReceiver(&receiver);
        os::Timer::setTime(1000);
    }
    CGUIEnvironment& env() { return *device->environment; }
    /// A left click (press and release) at (x, y).
    void click(s32 x, s32 y)
    {
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_PRESSED_DOWN));
        (void)env().postEventFromUser(GUIEventLog::mouse(x, y, EMIE_LMOUSE_LEFT_UP));
    }

    boost::intrusive_ptr<GUIGLDevice> device;
    GUIEventLog receiver;
};

// ---- File-open dialog ----

/// A folder tree under a new temporary folder, removed again at the end.
struct STempTree
{
    STempTree()
    {
        std::filesystem::create_directories(root + "/alpha/inner");
        std::filesystem::create_directories(root + "/beta");
        std::ofstream(root + "/alpha/note.txt") << "note";
        std::ofstream(root + "/z.txt") << "z";
        std::ofstream(root +
                      "/s\xC3\xBC"
                      "d.txt")
            << "south";
    }
    const testing_support::TempDir folder;
    const std::string root{folder.path};
};

std::string currentDirectory()
{
    return std::filesystem::current_path().string();
}

TEST_F(CGUIWidgetsDrawingTest, TheFileDialogWalksAFolderTreeWithoutChangingDirectory)
{
    const STempTree tree;
    ASSERT_FALSE(tree.root.empty());
    const std::string before = currentDirectory();
    IGUIFileOpenDialog* dialog = env().addFileOpenDialog(L"Open", false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getRelativePosition(), core::rect<s32>(-15, -5, 335, 245));
    EXPECT_EQ(before, dialog->getDirectoryName()) << "starts in the working directory";
    dialog->openDirectory(tree.root.c_str());

    IGUIListBox* list = nullptr;
    IGUIElement* shownDirectory = nullptr;
    for (const auto& child : dialog->getChildren())
    {
        if (child->getType() == EGUIET_LIST_BOX)
            list = static_cast<IGUIListBox*>(child.get());
        else if (child->getType() == EGUIET_STATIC_TEXT)
            shownDirectory = child.get();
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(shownDirectory, nullptr);
    const auto names = [list]
    {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < list->getItemCount(); ++i)
            out.emplace_back(list->getListItem(i));
        return out;
    };
    EXPECT_EQ(names(),
              (std::vector<std::wstring>{L"..", L"alpha", L"beta", L"s\u00FCd.txt", L"z.txt"}))
        << "folders first; a UTF-8 name reads as its characters";
    const s32 itemHeight = env().getSkin()->getFont()->getDimension(L"A").height + 4;
    const auto itemY = [&](s32 index)
    { return list->getAbsolutePosition().upperLeftCorner.y + 1 + index * itemHeight + 2; };
    const s32 itemX = list->getAbsolutePosition().upperLeftCorner.x + 20;

    click(itemX, itemY(1));
    click(itemX, itemY(1));
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"..", L"inner", L"note.txt"}));
    EXPECT_EQ(std::string(dialog->getDirectoryName()), tree.root + "/alpha");
    EXPECT_EQ(std::wstring(shownDirectory->getText()),
              std::filesystem::path(tree.root + "/alpha").wstring());
    click(itemX, itemY(0));
    click(itemX, itemY(0));
    EXPECT_EQ(std::string(dialog->getDirectoryName()), tree.root) << "\"..\" goes up";
    click(itemX, itemY(1));
    click(itemX, itemY(1));

    const IGUIElement* okButton = nullptr;
    for (const auto& child : dialog->getChildren())
        if (child->getType() == EGUIET_BUTTON && std::wstring(child->getText()) == L"OK")
            okButton = child.get();
    ASSERT_NE(okButton, nullptr);
    const core::position2d<s32> ok = okButton->getAbsolutePosition().getCenter();
    const auto posted = [this](EGUI_EVENT_KIND kind)
    {
        const auto kinds = receiver.take();
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    click(ok.x, ok.y);
    EXPECT_FALSE(posted(EGUI_EVENT_KIND::fileSelected));
    EXPECT_NE(dialog->getParent(), nullptr) << "OK with no file chosen keeps the dialog";
    click(itemX, itemY(2));
    EXPECT_STREQ(dialog->getFileName(),
                 (std::filesystem::path(tree.root) / "alpha" / "note.txt").wstring().c_str());
    const boost::intrusive_ptr<IGUIElement> keep(dialog);
    const auto shown = device->frame([&] { env().drawAll(); });
    ASSERT_NE(shown, nullptr);
    click(ok.x, ok.y);
    EXPECT_TRUE(posted(EGUI_EVENT_KIND::fileSelected));
    EXPECT_EQ(dialog->getParent(), nullptr) << "closed";
    EXPECT_EQ(currentDirectory(), before) << "the process's working directory never moved";
}

// ---- Table ----

TEST_F(CGUIWidgetsDrawingTest, TableHeaderClicksSortAscendingThenDescending)
{
    IGUITable* table = env().addTable({10, 10, 310, 230}, nullptr, -1, true);
    table->addColumn(L"Name");
    table->addColumn(L"Kind");
    table->setColumnOrdering(0, EGCO_FLIP_ASCENDING_DESCENDING);
    const wchar_t* names[] = {L"b", L"a", L"a", L"c"};
    for (u32 i = 0; i < 4; ++i)
    {
        table->addRow(i);
        table->setCellText(i, 0, names[i]);
        table->setCellText(i, 1, std::to_wstring(i).c_str());
    }
    const auto column = [table](u32 c)
    {
        std::wstring out;
        for (u32 r = 0; r < static_cast<u32>(table->getRowCount()); ++r)
            out += table->getCellText(r, c);
        return out;
    };
    const s32 rowHeight = env().getSkin()->getFont()->getDimension(L"A").height + 4;
    // The row of "c" selected by a click; the selection follows its row through the sorts.
    click(20, 11 + rowHeight + 3 * rowHeight + 2);
    ASSERT_EQ(table->getSelected(), 3);
    receiver.take();

    click(20, 14);
    EXPECT_EQ(column(0), L"aabc");
    EXPECT_EQ(column(1), L"1203") << "equal names keep their order";
    EXPECT_EQ(table->getSelected(), 3);
    click(20, 14);
    EXPECT_EQ(column(0), L"cbaa");
    EXPECT_EQ(column(1), L"3012");
    EXPECT_EQ(table->getSelected(), 0);
    click(20, 14);
    EXPECT_EQ(column(0), L"aabc");
    EXPECT_TRUE(receiver.take().empty()) << "the active column did not change";
    EXPECT_EQ(table->getActiveColumnOrdering(), EGOM_ASCENDING);

    constexpr u32 HIGHLIGHT_RED = 200;
    env().getSkin()->setColor(EGDC_HIGH_LIGHT, SColor(255, HIGHLIGHT_RED, 0, 0));
    const auto shown = device->frame([&] { env().drawAll(); });
    ASSERT_NE(shown, nullptr);
    const s32 rowMiddle = 11 + rowHeight + 3 * rowHeight + rowHeight / 2;
    // Left of the text, inside the padding of the first column.
    EXPECT_EQ(GUIGLDevice::red(*shown, 13, rowMiddle), HIGHLIGHT_RED) << "the selected row";
    EXPECT_NE(GUIGLDevice::red(*shown, 13, rowMiddle - rowHeight), HIGHLIGHT_RED);
}

// ---- Colour dialog ----

TEST_F(CGUIWidgetsDrawingTest, TheColourRingIsRedAtTheTopAndBuiltOnce)
{
    video::CTextureManager& textures = *device->getVideoDriver()->getTextureManager();
    IGUIElement* dialog = env().addColorSelectDialog(L"Colour", false);
    ASSERT_NE(dialog, nullptr);
    const u32 texturesAfterFirst = textures.getTextureCount();
    ASSERT_NE(textures.getId("#colorring"), video::CTextureManager::INVALID_ID);
    IGUIElement* second = env().addColorSelectDialog(L"Colour", false);
    EXPECT_EQ(textures.getTextureCount(), texturesAfterFirst) << "the second finds the ring";
    second->remove();

    const auto shown = device->frame([&] { env().drawAll(); });
    ASSERT_NE(shown, nullptr);
    const core::position2d<s32> centre =
        dialog->getAbsolutePosition().upperLeftCorner + core::position2d<s32>(20 + 64, 20 + 64);
    // The screen samples the texture between texels, so neighbours may add a trace.
    const auto top = rgb(*shown, centre.x, centre.y - 45);
    EXPECT_EQ(top[0], 255u);
    EXPECT_LE(top[1], 3u);
    EXPECT_LE(top[2], 3u);
    const auto right = rgb(*shown, centre.x + 45, centre.y);
    EXPECT_NEAR(right[0], 127, 3);
    EXPECT_EQ(right[1], 255u);
    EXPECT_LE(right[2], 3u);
}

// ---- In-out fader ----

TEST_F(CGUIWidgetsDrawingTest, AFadeOutOfASecondIsHalfWayAfterHalfASecond)
{
    IGUIInOutFader* fader = env().addInOutFader();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->getAbsolutePosition(),
              core::rect<s32>(0, 0, WIDGETS_WIDTH_PX, WIDGETS_HEIGHT_PX));
    fader->setColor(SColor(255, 255, 0, 0));
    fader->fadeOut(1000);
    struct Case
    {
        u32 elapsedMs;
        u32 red;
    };
    for (const Case c : {Case{0, 0}, Case{500, 127}, Case{1000, 255}, Case{5000, 255}})
    {
        os::Timer::setTime(1000 + c.elapsedMs);
        const auto shown = device->frame([&] { env().drawAll(); });
        ASSERT_NE(shown, nullptr);
        EXPECT_NEAR(GUIGLDevice::red(*shown, 160, 120), c.red, 1) << c.elapsedMs << " ms";
    }
    EXPECT_TRUE(fader->isReady());
}

// ---- Mesh viewer ----

TEST_F(CGUIWidgetsDrawingTest, ATenFrameMeshShowsTheFrameOfTheEngineTime)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    const boost::intrusive_ptr<video::CMaterial> white = renderers.getMaterialInstance(
        renderers.createMaterialRenderer(video::EMT_UNLIT_NON_TEXTURED), false);
    // Frame 3 is a large cube, every other frame a small one.
    constexpr s32 LARGE_FRAME = 3;
    const boost::intrusive_ptr<scene::SAnimatedMesh> mesh(new scene::SAnimatedMesh());
    for (s32 frame = 0; frame < 10; ++frame)
        mesh->addMesh(scene::createCubeMesh(1u << video::EVA_COLOR0, driver,
                                            frame == LARGE_FRAME ? 1.2f : 0.2f));
    // The frame lines are drawn through the same transforms; black keeps them out of the way.
    env().getSkin()->setColor(EGDC_3D_SHADOW, SColor(255, 0, 0, 0));
    env().getSkin()->setColor(EGDC_3D_HIGH_LIGHT, SColor(255, 0, 0, 0));
    IGUIMeshViewer* viewer = env().addMeshViewer({0, 0, WIDGETS_WIDTH_PX, WIDGETS_HEIGHT_PX});
    viewer->setMesh(mesh);
    viewer->setMaterial(white);
    // The viewer draws through the view and projection the driver holds: clip space here, in
    // a 3D pass (a 2D pass would give the view rectangle's pixel projection).
    const auto drawAt = [&](u32 timeMs)
    {
        os::Timer::setTime(timeMs);
        driver->setClearColor(SColor(255, 0, 0, 0));
        driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        driver->setTransform(video::ETS_VIEW, core::matrix4());
        driver->setTransform(video::ETS_PROJECTION, core::matrix4());
        env().drawAll();
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
    };
    const s32 probeX = WIDGETS_WIDTH_PX / 2 + WIDGETS_WIDTH_PX / 4;
    for (const u32 timeMs : {260u, 200u, 400u})
    {
        const auto shown = drawAt(timeMs);
        ASSERT_NE(shown, nullptr);
        const bool large = timeMs == 260;
        EXPECT_EQ(GUIGLDevice::red(*shown, probeX, WIDGETS_HEIGHT_PX / 2), large ? 255u : 0u)
            << timeMs << " ms";
        EXPECT_EQ(GUIGLDevice::red(*shown, WIDGETS_WIDTH_PX / 2, WIDGETS_HEIGHT_PX / 2), 255u)
            << "every frame covers the centre";
    }
}

}  // namespace
