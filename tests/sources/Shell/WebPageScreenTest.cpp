#include "Shell/WebPageScreen.h"

#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "io/IoTestSupport.h"
#include "platform/WebView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

/// A page that hands out the pictures it is given and records what reaches it.
class RecordingPage : public platform::WebView
{
public:
    void setDelegate(platform::WebViewDelegate*) override {}
    bool loadUrl(const std::string&) override { return true; }
    bool loadHtml(const std::string&) override { return true; }
    /// The page's answer to every script: "1" says a text field has the focus.
    std::string evaluate(const std::string&) override { return answer; }
    void stopLoading() override {}
    void reload() override {}
    bool goBack() override { return false; }
    std::string currentUrl() const override { return ""; }
    void tap(int xPx, int yPx) override
    {
        events += "tap " + std::to_string(xPx) + "," + std::to_string(yPx) + "\n";
    }
    bool screenshotPng(std::vector<std::uint8_t>&) override { return false; }
    void setScreencast(bool on) override { events += on ? "shown\n" : "hidden\n"; }
    bool takeFrame(std::vector<std::uint8_t>& png) override
    {
        if (pictures.empty())
        {
            return false;
        }
        png = pictures.front();
        pictures.erase(pictures.begin());
        return true;
    }
    void pressKey(int code) override { events += "key " + std::to_string(code) + "\n"; }
    void typeText(const std::string& text) override { events += "text " + text + "\n"; }

    std::vector<std::vector<std::uint8_t>> pictures;
    std::string events;
    std::string answer;
};

/// A native screen around pages that records what reaches it.
class RecordingFrame : public PageFrame
{
public:
    int WidthPt() const override { return 320; }
    int HeightPt() const override { return 480; }
    const RgbaPicture& Compose() override
    {
        events += "compose\n";
        return picture;
    }
    void TouchBegan(int x, int y) override { Record("began", x, y); }
    void TouchMoved(int x, int y) override { Record("moved", x, y); }
    void TouchEnded(int x, int y) override { Record("ended", x, y); }
    void Key(std::uint32_t code) override { events += "key " + std::to_string(code) + "\n"; }
    void Text(const char* utf8) override { events += std::string("text ") + utf8 + "\n"; }
    bool IsTextEntry() override { return textEntry; }

    std::string events;
    RgbaPicture picture;
    bool textEntry = false;

private:
    void Record(const char* what, int x, int y)
    {
        events += std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + "\n";
    }
};

/// A PNG of 2 x 2 pixels: red, green over blue, white.
std::vector<std::uint8_t> TwoByTwoPng()
{
    boost::intrusive_ptr<ferrix::video::CImage> image =
        new (ferrix::memory::EMH_DEFAULT) ferrix::video::CImage(
            ferrix::video::EPF_R8G8B8, ferrix::core::dimension2d<ferrix::core::s32>(2, 2));
    const std::uint8_t pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    for (int row = 0; row < 2; ++row)
    {
        std::copy_n(pixels + row * 6, 6, image->getData() + row * image->getPitch());
    }
    testing_support::TempDir folder;
    const std::string path = folder.path + "/picture.png";
    {
        const boost::intrusive_ptr<ferrix::io::IWriteFile> file =
            ferrix::io::createWriteFile(path.c_str(), false);
        EXPECT_TRUE(file != nullptr &&
                    ferrix::video::createImageWriterPNG()->writeImage(file.get(), image));
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

TEST(WebPageScreenTest, APageFitsTheWindowCentredWithItsProportions)
{
    struct Case
    {
        int pageWidth, pageHeight, windowWidth, windowHeight;
        int left, top, width, height;
    };
    const Case cases[] = {
        {320, 374, 960, 640, 206, 0, 547, 640},  // the portal's page: as tall as the window
        {320, 480, 960, 640, 267, 0, 426, 640},  // the cross-promotion page
        {960, 320, 960, 640, 0, 160, 960, 320},  // a wide page: as wide as the window
        {480, 320, 960, 640, 0, 0, 960, 640},    // the window's own proportions
        {0, 480, 960, 640, 0, 0, 0, 0},         {320, 480, 960, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const PagePlacement placement =
            PagePlacement::Fit(c.pageWidth, c.pageHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(placement.leftPx, c.left) << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(placement.topPx, c.top) << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(placement.widthPx, c.width) << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(placement.heightPx, c.height) << c.pageWidth << "x" << c.pageHeight;
    }
}

TEST(WebPageScreenTest, TapsLandOnThePagePixelUnderThemAndBesideThePageNowhere)
{
    RecordingPage page;
    WebPageScreen screen(nullptr, 960, 640, 2.0f);
    EXPECT_FALSE(screen.Tap(240.0f, 160.0f)) << "no page shows";
    screen.Show(&page, 320, 374);
    EXPECT_EQ(page.events, "shown\n");
    page.events.clear();
    // Window points at 2 pixels each; the page covers pixels 206 to 752 across.
    EXPECT_TRUE(screen.Tap(103.0f, 0.0f));
    EXPECT_TRUE(screen.Tap(376.4f, 319.9f));
    EXPECT_TRUE(screen.Tap(240.0f, 160.0f));
    EXPECT_FALSE(screen.Tap(102.9f, 10.0f));
    EXPECT_FALSE(screen.Tap(377.0f, 10.0f));
    EXPECT_EQ(page.events, "tap 0,0\ntap 319,373\ntap 160,187\n");
    page.events.clear();
    screen.Key(13);
    screen.Text("\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(page.events, "key 13\ntext \xc3\xa9t\xc3\xa9\n");
    screen.Hide();
    EXPECT_FALSE(screen.IsShowing());
    EXPECT_FALSE(screen.Tap(240.0f, 160.0f));
    screen.Key(13);
    EXPECT_EQ(page.events, "key 13\ntext \xc3\xa9t\xc3\xa9\n") << "nothing after the page went";
}

TEST(WebPageScreenTest, TextEntryFollowsTheFocusOfThePagesTextFieldUntilThePageGoes)
{
    RecordingPage page;
    WebPageScreen screen(nullptr, 960, 640, 2.0f);
    const struct
    {
        const char* answer;
        bool entry;
    } steps[] = {{"", false}, {"1", true}, {"1", true}, {"", false}, {"1", true}};
    for (const auto& step : steps)
    {
        page.answer = step.answer;
        screen.Show(&page, 320, 374);
        EXPECT_EQ(screen.IsTextEntry(), step.entry) << step.answer;
    }
    screen.Hide();
    EXPECT_FALSE(screen.IsTextEntry()) << "a page that went takes no text";
}

TEST(WebPageScreenTest, ThePagesPictureIsDecodedTheRightWayUp)
{
    RecordingPage page;
    page.pictures.push_back(TwoByTwoPng());
    WebPageScreen screen(nullptr, 960, 640, 2.0f);
    screen.Show(&page, 320, 374);
    ASSERT_EQ(screen.PictureWidth(), 2);
    const std::vector<std::uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                                0,   0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(screen.Picture(), expected);
    screen.Show(&page, 320, 374);
    EXPECT_EQ(screen.Picture(), expected) << "the picture stays until a new one comes";
}

TEST(WebPageScreenTest, DamagedPicturesAreRefusedWithOneLogLineWithinAMemoryBudget)
{
    const std::vector<std::uint8_t> good = TwoByTwoPng();
    ASSERT_GT(good.size(), 33u);
    const auto withSize = [&good](std::uint32_t width, std::uint32_t height)
    {
        std::vector<std::uint8_t> png = good;
        for (int byte = 0; byte < 4; ++byte)
        {
            png[16 + byte] = static_cast<std::uint8_t>(width >> (24 - 8 * byte));
            png[20 + byte] = static_cast<std::uint8_t>(height >> (24 - 8 * byte));
        }
        return png;
    };
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> png;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"a good picture", good, true},
        {"empty", {}, false},
        {"the signature alone", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), false},
        {"cut inside its data", std::vector<std::uint8_t>(good.begin(), good.end() - 20), false},
        {"not a PNG", std::vector<std::uint8_t>(64, 'x'), false},
        {"a billion pixels wide", withSize(1000000000u, 2), false},
        {"100000 pixels a side", withSize(100000u, 100000u), false},
        {"no width", withSize(0, 2), false},
        {"a size its header's check refuses", withSize(3, 2), false},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&c]
            {
                testing_support::CapturingLogger log;
                RecordingPage page;
                page.pictures = {c.png, c.png};
                WebPageScreen screen(nullptr, 960, 640, 2.0f);
                screen.Show(&page, 320, 374);
                screen.Show(&page, 320, 374);
                // The engine's PNG reader may add a line of its own on the first picture; the
                // page's second picture is not read at all.
                const auto ours =
                    std::count_if(log.lines.begin(), log.lines.end(),
                                  [](const testing_support::CapturingLogger::Line& line)
                                  { return line.text.rfind("web page:", 0) == 0; });
                return std::to_string(screen.Picture().size()) + " " + std::to_string(ours) +
                       (log.lines.size() <= 2 ? "" : " and more:\n" + log.text());
            });
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.readable ? "16 0" : "0 1") << c.name;
    }
}

TEST(WebPageScreenTest, AFrameTakesTheWindowsTouchesKeysAndTextInItsOwnPoints)
{
    RecordingPage page;
    RecordingFrame frame;
    WebPageScreen screen(nullptr, 960, 640, 2.0f);
    screen.Show(&page, 320, 374);
    screen.ShowFrame(frame);
    // The 320 x 480 point frame is 426 x 640 pixels from x 267.
    EXPECT_EQ(screen.Placement().leftPx, 267);
    EXPECT_EQ(screen.Placement().widthPx, 426);
    EXPECT_TRUE(screen.TouchBegan(133.5f, 0.0f));
    EXPECT_TRUE(screen.TouchMoved(240.0f, 160.0f));
    EXPECT_TRUE(screen.Tap(346.4f, 319.9f));
    EXPECT_FALSE(screen.Tap(133.0f, 10.0f)) << "beside the frame";
    screen.Key(8);
    screen.Text("a");
    EXPECT_EQ(frame.events, "compose\nbegan 0,0\nmoved 160,240\nended 319,479\nkey 8\ntext a\n");
    EXPECT_EQ(page.events, "shown\n") << "the page the frame replaced gets nothing";
    frame.textEntry = true;
    screen.ShowFrame(frame);
    EXPECT_TRUE(screen.IsTextEntry());
    screen.Hide();
    EXPECT_FALSE(screen.IsTextEntry());
    EXPECT_FALSE(screen.TouchBegan(240.0f, 160.0f));
    EXPECT_FALSE(screen.Tap(240.0f, 160.0f));
}

}  // namespace
