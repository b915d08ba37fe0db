// The install report against the promotion test server: its query for the cases of a device
// without a country, a version with a space, a language out of range and a short game code;
// the same install date on a later launch; nothing sent while off or without a host.
#include "Tavlink/sendInfoInterface.h"

#include "support/PromotionSite.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

/// 2011-03-04 05:06:07 in the local time zone.
std::time_t FirstLaunch()
{
    std::tm local = {};
    local.tm_year = 111;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class sendInfoInterfaceTest : public testing::Test
{
protected:
    ZnpReportSetup Setup(std::time_t now) const
    {
        ZnpReportSetup setup;
        setup.enabled = true;
        setup.promotionHost = web.Host();
        setup.documentsFolder = web.documents;
        setup.device = "x86_64";
        setup.firmware = "6.1";
        setup.now = [now] { return now; };
        return setup;
    }
    /// The report's query as the server logged it, after one launch sending it.
    std::string Launch(ZnpReportSetup setup, int language, const char* version, const char* code)
    {
        std::filesystem::remove(web.requestLog);
        sendInfoInterface report(std::move(setup));
        if (!report.ZNPSendGameInfo(language, version, code))
        {
            return "not sent";
        }
        report.Join();
        return web.Requests();
    }

    PromotionSite web;
};

TEST_F(sendInfoInterfaceTest, TheReportCarriesTheGameTheDeviceAndTheFirstLaunchsDate)
{
    const std::string sent = Launch(Setup(FirstLaunch()), 7, "1.0 beta", "TRU2");
    const std::regex expected(
        "GET "
        "http://127\\.0\\.0\\.1:[0-9]+/redir/"
        "iphoneloading\\.php\\?game=TRU2&country=XX&lg=EN&ver=1\\.5\\.0&d=x86_64&"
        "f=6\\.1&udid=[0-9a-f]{32}&date_r=2011-03-04_05:06:07&g_ver=1\\.0beta&dt=0\n");
    EXPECT_TRUE(std::regex_match(sent, expected)) << sent;

    ZnpReportSetup later = Setup(FirstLaunch() + 86400);
    later.country = "FR";
    later.deviceFlag = true;
    const std::string second = Launch(later, 2, "1.1", "TRU2");
    EXPECT_NE(second.find("&country=FR&lg=DE&"), std::string::npos) << second;
    EXPECT_NE(second.find("&date_r=2011-03-04_05:06:07&g_ver=1.1&dt=1"), std::string::npos)
        << "the install date stays the first launch's: " << second;
    EXPECT_EQ(sent.substr(sent.find("udid="), 37), second.substr(second.find("udid="), 37))
        << "the same installation id";
}

TEST_F(sendInfoInterfaceTest, AShortGameCodeLeavesTheLastAcceptedOne)
{
    ZnpReportSetup setup = Setup(FirstLaunch());
    sendInfoInterface report(setup);
    EXPECT_NE(report.ReportAddress(0, "1", "TR").find("?game=&"), std::string::npos)
        << "empty in a fresh process";
    EXPECT_NE(report.ReportAddress(0, "1", "TRU2").find("?game=TRU2&"), std::string::npos);
    EXPECT_NE(report.ReportAddress(0, "1", "T").find("?game=TRU2&"), std::string::npos);
}

TEST_F(sendInfoInterfaceTest, NothingIsSentWhileOffOrWithoutAHost)
{
    ZnpReportSetup off = Setup(FirstLaunch());
    off.enabled = false;
    EXPECT_EQ(Launch(off, 0, "1", "TRU2"), "not sent");
    ZnpReportSetup noHost = Setup(FirstLaunch());
    noHost.promotionHost.clear();
    EXPECT_EQ(Launch(noHost, 0, "1", "TRU2"), "not sent");
    EXPECT_FALSE(std::filesystem::exists(web.documents + "/dateI")) << "nothing is written";
}

}  // namespace
