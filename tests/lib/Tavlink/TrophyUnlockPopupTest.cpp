#include "Tavlink/TrophyUnlockPopup.h"

#include "Tavlink/TavlinkPaths.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

class ManualClock : public platform::IMonotonicClock
{
public:
    [[nodiscard]] std::uint64_t nowUs() const override { return now; }
    void sleepUs(std::uint64_t durationUs) override { now += durationUs; }
    std::uint64_t now = 5'000'000;
};

/// One stretch of the banner showing a message, as the player sees it.
struct Shown
{
    std::string message;
    /// Seconds the message stood at full opacity on a banner at rest.
    double restS = 0;
};

class TrophyUnlockPopupTest : public testing::Test
{
protected:
    TrophyUnlockPopupTest()
    {
        std::filesystem::create_directories(folder.path + "/bundle/TROPHIES_RES/titles");
        std::filesystem::create_directories(folder.path + "/documents");
        InitMacPathForTavlink((folder.path + "/bundle").c_str(),
                              (folder.path + "/documents").c_str());
        for (int trophy : {1, 2, 3, 4})
        {
            std::ofstream(folder.path + "/bundle/TROPHIES_RES/titles/" + std::to_string(trophy) +
                          "_EN.txt")
                << "Title " << trophy << "\n";
        }
        popup.setUnlockTitle("New achievement unlocked!");
    }
    ~TrophyUnlockPopupTest() override { InitMacPathForTavlink(nullptr, nullptr); }

    /// Runs frames of 20 ms for seconds, noting every banner that appears and every message it
    /// shows; stops early when until holds.
    void Run(double seconds, const std::function<bool()>& until = {})
    {
        const auto steps = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < steps && !(until && until()); ++i)
        {
            clock.now += 20'000;
            popup.Update(false);
            if (!host.banner)
            {
                onScreen = false;
                continue;
            }
            if (!onScreen)
            {
                onScreen = true;
                banners.emplace_back();
            }
            std::vector<Shown>& shown = banners.back();
            if (shown.empty() || shown.back().message != host.banner->message)
            {
                shown.push_back({host.banner->message, 0});
            }
            if (popup.popup_AnimState() == TrophyUnlockPopup::SHOWN &&
                host.banner->messageAlpha == 1.0f && host.banner->window.y == 0)
            {
                shown.back().restS += 0.02;
            }
        }
    }
    std::string SaveFile() const
    {
        std::ifstream file(folder.path + "/documents/save.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::TempDir folder;
    ManualClock clock;
    TrophyUnlockPopup popup{&clock};
    PopupHostView host;
    bool onScreen = false;
    std::vector<std::vector<Shown>> banners;
};

TEST_F(TrophyUnlockPopupTest, ThreeTrophiesWithinASecondShowInOneBannerOfThreeMessages)
{
    popup.initShowUnlockMessageWithView(&host);
    popup.addMessage(1);
    Run(0.3);
    popup.addMessage(2);
    Run(0.3);
    popup.addMessage(3);
    EXPECT_FALSE(host.banner.has_value());
    Run(30);

    ASSERT_EQ(banners.size(), 1u);
    ASSERT_EQ(banners[0].size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(banners[0][i].message, "Title " + std::to_string(i + 1));
        EXPECT_NEAR(banners[0][i].restS, 2.0, 0.1) << i;
    }
    EXPECT_EQ(popup.popup_AnimState(), TrophyUnlockPopup::IDLE);
    // The finished banner leaves its host.
    EXPECT_FALSE(host.banner.has_value());
    EXPECT_EQ(SaveFile(), "1,2,3,");
}

TEST_F(TrophyUnlockPopupTest, TheBannerSlidesInBelowTheTopWithItsTitleIconAndLabels)
{
    popup.initShowUnlockMessageWithView(&host);
    popup.setPortrait(false);
    popup.addMessage(2);
    Run(5, [this] { return popup.popup_AnimState() == TrophyUnlockPopup::SHOWN; });
    ASSERT_TRUE(host.banner.has_value());
    const TrophyBanner& banner = *host.banner;
    EXPECT_EQ(banner.window, (PortalRect{88, 0, 303, 63}));
    EXPECT_EQ(banner.titleFrame, (PortalRect{151, 0, 233, 31}));
    EXPECT_EQ(banner.messageFrame, (PortalRect{151, 23, 233, 31}));
    EXPECT_EQ(banner.iconFrame, (PortalRect{100, 5, 48, 48}));
    EXPECT_EQ(banner.title, "New achievement unlocked!");
    EXPECT_EQ(banner.message, "Title 2");
    EXPECT_EQ(banner.iconPath, folder.path + "/bundle/TROPHIES_RES/icons/2.png");
    popup.setPortrait(true);
    EXPECT_EQ(host.banner->window.x, 8);
}

TEST_F(TrophyUnlockPopupTest, ATrophyDuringTheFadeOutMakesASecondBannerRightAfter)
{
    popup.initShowUnlockMessageWithView(&host);
    popup.addMessage(1);
    Run(10, [this] { return popup.popup_AnimState() == TrophyUnlockPopup::FADE_OUT; });
    ASSERT_EQ(popup.popup_AnimState(), TrophyUnlockPopup::FADE_OUT);
    popup.addMessage(4);
    EXPECT_EQ(popup.teava(), "0||4");
    Run(30);
    ASSERT_EQ(banners.size(), 2u);
    ASSERT_EQ(banners[1].size(), 1u);
    EXPECT_EQ(banners[1][0].message, "Title 4");
    EXPECT_EQ(popup.teava(), "");
}

TEST_F(TrophyUnlockPopupTest, BeforeTheHostViewTrophiesAreOnlyWrittenAndQueued)
{
    popup.addMessage(7);
    popup.addMessage(8);
    Run(10);
    EXPECT_TRUE(banners.empty());
    EXPECT_EQ(popup.teava(), "0||7;0||8");
    EXPECT_EQ(SaveFile(), "7,8,");
}

TEST_F(TrophyUnlockPopupTest, ATrophyWithoutATitleFileShowsAnEmptyLine)
{
    popup.initShowUnlockMessageWithView(&host);
    popup.addMessage(99);
    Run(5, [this] { return popup.popup_AnimState() == TrophyUnlockPopup::SHOWN; });
    ASSERT_TRUE(host.banner.has_value());
    EXPECT_EQ(host.banner->message, "");
    EXPECT_EQ(host.banner->title, "New achievement unlocked!");
}

TEST_F(TrophyUnlockPopupTest, DismissingFadesTheBannerQuicklyAndThenTakesNewTrophies)
{
    popup.initShowUnlockMessageWithView(&host);
    popup.addMessage(1);
    popup.addMessage(2);
    Run(5, [this] { return popup.popup_AnimState() == TrophyUnlockPopup::SHOWN; });
    popup.dismiss();
    EXPECT_EQ(popup.popup_AnimState(), TrophyUnlockPopup::DISMISS);
    // Twenty ticks of 0.05 take the banner away, and the message wait no longer wakes it.
    Run(0.5);
    EXPECT_FALSE(host.banner.has_value());
    Run(5);
    EXPECT_EQ(popup.popup_AnimState(), TrophyUnlockPopup::IDLE);
    ASSERT_EQ(banners.size(), 1u);
    popup.addMessage(3);
    Run(2);
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[1][0].message, "Title 3");
}

}  // namespace
