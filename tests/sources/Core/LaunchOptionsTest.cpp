#include "LaunchOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

bool Parse(LaunchOptions& options, std::vector<const char*> args)
{
    args.insert(args.begin(), "cragfall");
    return options.Parse(static_cast<int>(args.size()), args.data());
}

TEST(LaunchOptionsTest, ReadsEveryOption)
{
    LaunchOptions options;
    ASSERT_TRUE(Parse(options, {"--headless",
                                "--frames",
                                "12",
                                "--data",
                                "d",
                                "--save-dir",
                                "s",
                                "--music-dir",
                                "m",
                                "--pictures-dir",
                                "p",
                                "--screenshot",
                                "shot.tga",
                                "--startup-screenshot",
                                "s.tga",
                                "--frame-times",
                                "times.txt",
                                "--driver",
                                "es1",
                                "--scene",
                                "data/3d/a.bdae",
                                "--debugger",
                                "--debugger-address",
                                "10.0.0.2",
                                "--keys",
                                "300:9,302:0x27,302:13",
                                "--portal-host",
                                "http://127.0.0.1:9",
                                "--portal-browser",
                                "/opt/chromium",
                                "--social-network-host",
                                "http://127.0.0.1:7",
                                "--open-portal",
                                "40",
                                "--portal-leaderboard",
                                "--taps",
                                "70:111:17,71:0:320",
                                "--promotion-host",
                                "http://127.0.0.1:8",
                                "--install-report",
                                "--open-promotion",
                                "50",
                                "--request-link",
                                "60",
                                "--seed",
                                "4294967295",
                                "--control"}));
    EXPECT_TRUE(options.Control);
    EXPECT_EQ(options.Seed, 4294967295u);
    EXPECT_EQ(options.RequestLinkFrame, 60);
    ASSERT_EQ(options.Taps.size(), 2u);
    EXPECT_EQ(options.Taps[0].Frame, 70);
    EXPECT_EQ(options.Taps[0].XPt, 111);
    EXPECT_EQ(options.Taps[0].YPt, 17);
    EXPECT_EQ(options.Taps[1].Frame, 71);
    EXPECT_EQ(options.Taps[1].YPt, 320);
    EXPECT_EQ(options.PromotionHost, "http://127.0.0.1:8");
    EXPECT_TRUE(options.InstallReport);
    EXPECT_EQ(options.OpenPromotionFrame, 50);
    EXPECT_EQ(options.PortalHost, "http://127.0.0.1:9");
    EXPECT_EQ(options.PortalBrowser, "/opt/chromium");
    EXPECT_EQ(options.SocialNetworkHost, "http://127.0.0.1:7");
    EXPECT_EQ(options.OpenPortalFrame, 40);
    EXPECT_TRUE(options.PortalLeaderboard);
    ASSERT_EQ(options.Keys.size(), 3u);
    EXPECT_EQ(options.Keys[0].Frame, 300);
    EXPECT_EQ(options.Keys[0].KeyCode, 9u);
    EXPECT_EQ(options.Keys[1].KeyCode, 0x27u) << "hexadecimal";
    EXPECT_EQ(options.Keys[2].Frame, 302);
    EXPECT_EQ(options.Keys[2].KeyCode, 13u);
    EXPECT_EQ(options.Scene, "data/3d/a.bdae");
    EXPECT_TRUE(options.Debugger);
    EXPECT_EQ(options.DebuggerAddress, "10.0.0.2");
    EXPECT_TRUE(options.Headless);
    EXPECT_EQ(options.GlesVersion, 1);
    EXPECT_EQ(options.Screenshot, "shot.tga");
    EXPECT_EQ(options.StartupScreenshot, "s.tga");
    EXPECT_EQ(options.FrameTimes, "times.txt");
    EXPECT_EQ(options.Frames, 12);
    EXPECT_EQ(options.DataDir, "d");
    EXPECT_EQ(options.SaveDir, "s");
    EXPECT_EQ(options.MusicDir, "m");
    EXPECT_EQ(options.PicturesDir, "p");
}

TEST(LaunchOptionsTest, AFixedStepIsOptional)
{
    LaunchOptions realTime;
    ASSERT_TRUE(Parse(realTime, {"--headless"}));
    EXPECT_EQ(realTime.FixedStepMs, 0u) << "frames follow the real time unless asked";
    for (const char* step : {"1", "33", "1000"})
    {
        LaunchOptions options;
        ASSERT_TRUE(Parse(options, {"--fixed-step", step, "--control"})) << step;
        EXPECT_EQ(std::to_string(options.FixedStepMs), step);
    }
}

TEST(LaunchOptionsTest, AScreenshotNeedsTheLastFrameOrTheDriversShots)
{
    const std::vector<std::pair<std::vector<const char*>, bool>> cases = {
        {{"--screenshot", "s.png"}, false},
        {{"--screenshot", "s.png", "--frames", "3"}, true},
        {{"--screenshot", "s.png", "--control"}, true},
    };
    for (const auto& [args, taken] : cases)
    {
        LaunchOptions options;
        EXPECT_EQ(Parse(options, args), taken) << args.size();
    }
}

TEST(LaunchOptionsTest, HelpEndsTheReadingOfWhatFollows)
{
    for (const char* help : {"--help", "-h"})
    {
        LaunchOptions options;
        ASSERT_TRUE(Parse(options, {"--headless", help, "--frames", "x"})) << help;
        EXPECT_TRUE(options.Help);
        EXPECT_TRUE(options.Headless) << "what came before is read";
    }
    LaunchOptions malformedFirst;
    EXPECT_FALSE(Parse(malformedFirst, {"--frames", "x", "--help"}));
    LaunchOptions asValue;
    ASSERT_TRUE(Parse(asValue, {"--data", "--help"}));
    EXPECT_FALSE(asValue.Help) << "the value of --data";
    EXPECT_EQ(asValue.DataDir, "--help");
}

TEST(LaunchOptionsTest, RejectsMalformedArguments)
{
    const std::vector<std::vector<const char*>> cases = {{"--frames"},
                                                         {"--frames", "x"},
                                                         {"--frames", "-3"},
                                                         {"--frames", "3x"},
                                                         {"--data"},
                                                         {"--fast"},
                                                         {"--screenshot", "shot.tga"},
                                                         {"--driver", "es3"},
                                                         {"--scene"},
                                                         {"--debugger-address"},
                                                         {"--keys"},
                                                         {"--keys", ""},
                                                         {"--keys", "3"},
                                                         {"--keys", "3:"},
                                                         {"--keys", ":9"},
                                                         {"--keys", "-1:9"},
                                                         {"--keys", "3:9,"},
                                                         {"--keys", "3:0x"},
                                                         {"--keys", "3:9x"},
                                                         {"--keys", "3:99999999999"},
                                                         {"--open-portal", "-1"},
                                                         {"--open-portal", "x"},
                                                         {"--taps", "3:4"},
                                                         {"--taps", "3:4:"},
                                                         {"--taps", "3::5"},
                                                         {"--taps", "3:-4:5"},
                                                         {"--taps", "3:4:5:6"},
                                                         {"--taps", "3:4:5,"},
                                                         {"--open-promotion", "-2"},
                                                         {"--request-link", "z"},
                                                         {"--seed"},
                                                         {"--seed", "-1"},
                                                         {"--seed", "4294967296"},
                                                         {"--seed", "7x"},
                                                         {"--fixed-step"},
                                                         {"--fixed-step", "0"},
                                                         {"--fixed-step", "1001"},
                                                         {"--fixed-step", "-33"},
                                                         {"--fixed-step", "33ms"},
                                                         {"--fixed-step", "33", "--debugger"}};
    for (const auto& args : cases)
    {
        LaunchOptions options;
        EXPECT_FALSE(Parse(options, args)) << args[0];
    }
}

}  // namespace

namespace
{

std::string Usage()
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    LaunchOptions::PrintUsage(out, "cragfall");
    std::fclose(out);
    std::string usage(text, size);
    std::free(text);
    return usage;
}

TEST(LaunchOptionsTest, UsageNamesEveryControlCommandAndTheDefaultSaveFolder)
{
    const std::string usage = Usage();
    for (const char* command :
         {"tap X Y", "drag X Y TOX TOY", "key CODE", "text STRING", "shot", "quit", "step N"})
    {
        EXPECT_NE(usage.find(command), std::string::npos) << command;
    }
    const std::string saveDir = LaunchOptions::DefaultSaveDir("/data", nullptr);
    EXPECT_NE(usage.find("$XDG_DATA_HOME" + saveDir.substr(5)), std::string::npos) << usage;
}

}  // namespace
