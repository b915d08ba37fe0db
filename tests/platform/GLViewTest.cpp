#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(GLViewTest, AHeadlessViewClearsItsFrameToOpaqueBlack)
{
    platform::GLViewConfig config;
    config.headless = true;
    config.widthPt = 48;
    config.heightPt = 32;
    config.scale = 2.0f;
    const auto view = platform::GLView::create(config);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isHeadless());
    EXPECT_EQ(view->glesVersion(), 2);
    EXPECT_EQ(view->backingWidthPx(), 96);
    EXPECT_EQ(view->backingHeightPx(), 64);
    view->clearFrame();
    view->flush();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(view->readPixels(rgba));
    ASSERT_EQ(rgba.size(), 96u * 64u * 4u);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[3], 255);
    EXPECT_EQ(rgba[rgba.size() - 1], 255);
}

TEST(GLViewTest, RefusesAnEmptyView)
{
    platform::GLViewConfig config;
    config.headless = true;
    config.widthPt = 0;
    EXPECT_EQ(platform::GLView::create(config), nullptr);
}

}  // namespace
