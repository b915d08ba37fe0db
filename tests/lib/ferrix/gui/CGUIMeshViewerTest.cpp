#include "gui/CGUIMeshViewer.h"

#include "ferrix/gui/IGUIMeshViewer.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;

TEST(CGUIMeshViewerTest, FramesRunAtFiftyASecondAndLoop)
{
    struct Case
    {
        core::u32 timeMs;
        core::u32 frames;
        s32 frame;
    };
    for (const Case c : {Case{260, 10, 3}, Case{200, 10, 0}, Case{400, 10, 0}, Case{19, 10, 0},
                         Case{20, 10, 1}, Case{5000, 0, 0}})
        EXPECT_EQ(CGUIMeshViewer::frameAt(c.timeMs, c.frames), c.frame) << c.timeMs;
}

TEST(CGUIMeshViewerTest, TheFrameCoversTheBorderEvenOfATinyViewer)
{
    const boost::intrusive_ptr<testing_support::GUITestDevice> device(
        new testing_support::GUITestDevice(), false);
    IGUIMeshViewer* viewer = device->environment->addMeshViewer({10, 10, 12, 12});
    device->driver().quads.clear();
    viewer->draw();
    ASSERT_EQ(device->driver().quads.size(), 4u);
    EXPECT_EQ(device->driver().quads[0].dest, (rect<s32>(10, 10, 12, 11)));
    EXPECT_EQ(device->driver().quads[1].dest, (rect<s32>(10, 10, 11, 12)));
    EXPECT_EQ(device->driver().quads[2].dest, (rect<s32>(11, 10, 12, 12)));
    EXPECT_EQ(device->driver().quads[3].dest, (rect<s32>(10, 11, 12, 12)));

    const boost::intrusive_ptr<scene::IAnimatedMesh> mesh(new scene::SAnimatedMesh());
    viewer->setMesh(mesh);
    viewer->setMesh(viewer->getMesh());
    EXPECT_EQ(viewer->getMesh(), mesh) << "setting the shown mesh again keeps it";
    device->environment->setSkin(nullptr);
    device->driver().quads.clear();
    viewer->draw();
    EXPECT_TRUE(device->driver().quads.empty()) << "no frame without a skin";
}

}  // namespace
