#pragma once

#include "TavlinkTestPaths.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/TestServerProcess.h"

#include <filesystem>
#include <fstream>
#include <string>

/// The promotion test server over a site folder the test fills, with a bundle "html" folder and
/// a documents folder of its own.
struct PromotionSite
{
    PromotionSite()
    {
        std::filesystem::create_directories(site);
        std::filesystem::create_directories(bundleHtml + "/core");
        std::filesystem::create_directories(documents);
    }

    /// Writes text to path, making its folders.
    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    /// The text of path; "" when it does not exist.
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    [[nodiscard]] std::string Host() const
    {
        return "http://127.0.0.1:" + std::to_string(server.Port());
    }
    [[nodiscard]] std::string Requests() const { return Read(requestLog); }

    testing_support::TempDir folder;
    std::string site = folder.path + "/site";
    std::string bundleHtml = folder.path + "/bundle/html";
    std::string documents = folder.path + "/documents";
    std::string requestLog = folder.path + "/requests.log";
    TestServerProcess server{PROMOTION_SERVER, {"--site", site, "--request-log", requestLog}};
};
