// The catalogue store: the first-run copy (its own thread), the page build from the bundle's
// package (main thread), and the update (its own thread): a POST to the promotion service, the
// downloads it names, the pages it carries and the design files swapped behind the page's
// overlay. Files are named by the server only as plain names inside the page folder.
#include "Tavlink/ZnpCatalogueStore.h"

#include "Tavlink/ZnpFetch.h"
#include "Tavlink/ZnpFiles.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace
{

constexpr const char* PAID_FILES[] = {
    "gamedescription.txt", "icon.jpg", "scr0.jpg", "scr1.jpg", "scr2.jpg", "splash.jpg"};
constexpr auto HANDSHAKE_POLL = std::chrono::milliseconds(20);
constexpr int STATUS_OK_FIRST = 200;
constexpr int STATUS_OK_LAST = 299;
constexpr int STATUS_ANSWERED_LAST = 300;

void MakeDir(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
}

/// Refuses (with a log line) a name the server gave for a file.
bool SafeName(const std::string& name, const char* use)
{
    if (ZnpIsSafeFileName(name))
    {
        return true;
    }
    ZnpLog("refused the %s name \"%s\" (not a plain file name)", use, name.c_str());
    return false;
}

}  // namespace

ZnpCatalogueStore::ZnpCatalogueStore(ZnpStoreSetup setup) : m_setup(std::move(setup))
{
    if (m_setup.packageHost.empty())
    {
        m_setup.packageHost = m_setup.promotionHost;
    }
    m_pageFolder = m_setup.documentsFolder + "/html/";
}

ZnpCatalogueStore::~ZnpCatalogueStore()
{
    b_znp_is_active = false;
    if (m_copyThread.joinable())
    {
        m_copyThread.join();
    }
    JoinUpdate();
}

ZnpFetchTime ZnpCatalogueStore::Interruptible() const
{
    ZnpFetchTime time;
    time.keepGoing = &b_znp_is_active;
    return time;
}

void ZnpCatalogueStore::JoinUpdate()
{
    if (m_downloadThread.joinable())
    {
        m_downloadThread.join();
    }
}

std::string ZnpCatalogueStore::versionHTML() const
{
    const std::lock_guard<std::mutex> guard(m_versionLock);
    return m_versionHTML;
}

std::string ZnpCatalogueStore::BundlePackagePath() const
{
    return m_setup.bundleHtmlFolder + "/response_" + m_setup.values.language + ".txt";
}

std::string ZnpCatalogueStore::DownloadedListPath() const
{
    return m_pageFolder + "downloaded_" + m_setup.values.language + ".txt";
}

void ZnpCatalogueStore::getDefaultDocumentsPath(int language)
{
    // A run of the last opening's update ends first: it writes what is read here.
    JoinUpdate();
    if (m_copyThread.joinable())
    {
        m_copyThread.join();
    }
    m_setup.values.language = ZnpLanguageCode(language);
    m_runningFirstTime = !ZnpReadFile(DownloadedListPath(), m_downloadedGameList);
    std::string version;
    m_versionFromBundle = !ZnpReadFile(m_pageFolder + "version.txt", version);
    {
        const std::lock_guard<std::mutex> guard(m_versionLock);
        m_versionHTML = version;
    }
    m_updateLinkAddress.clear();
    if (!m_versionFromBundle)
    {
        getUpdateLinkAddress();
    }
}

void ZnpCatalogueStore::getUpdateLinkAddress()
{
    if (m_setup.promotionHost.empty())
    {
        return;
    }
    const ZnpDeviceValues& values = m_setup.values;
    std::string address =
        "/redir/iphone150.php?from=FROM&op=IPHO&country=COUNTRY&lg=LANG&udid=UDIDPHONE&"
        "ver=VERSION&d=DEVICE&f=FIRMWARE&version=HTMLVER";
    address = ZnpReplaceAll(address, "VERSION", ZNP_VERSION);
    address = ZnpReplaceAll(address, "FROM", values.gameCode);
    address = ZnpReplaceAll(address, "LANG", values.language);
    address = ZnpReplaceAll(address, "COUNTRY", values.country);
    address = ZnpReplaceAll(address, "DEVICE", values.device);
    address = ZnpReplaceAll(address, "FIRMWARE", values.firmware);
    address = ZnpReplaceAll(address, "UDIDPHONE", values.udid);
    address = ZnpReplaceAll(address, "HTMLVER", versionHTML());
    m_updateLinkAddress = m_setup.promotionHost + address;
}

void ZnpCatalogueStore::saveAllResToDocumentsFolder()
{
    b_thread_done = false;
    if (m_copyThread.joinable())
    {
        m_copyThread.join();
    }
    m_copyThread = std::thread([this] { CopyFirstRun(); });
}

void ZnpCatalogueStore::CopyFirstRun()
{
    if (m_runningFirstTime)
    {
        const std::string& documents = m_setup.documentsFolder;
        for (const char* folder :
             {"tmp", "html", "html/core", "html/core/RES", "html/core/RES/FREE"})
        {
            MakeDir(documents + "/" + folder);
        }
        const std::filesystem::path source = m_setup.bundleHtmlFolder + "/core";
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(source, error);
             !error && entry != std::filesystem::recursive_directory_iterator();
             entry.increment(error))
        {
            const std::filesystem::path relative = entry->path().lexically_relative(source);
            // The games' resources come from the service, never from the bundle.
            if (entry->path().string().find("RES") != std::string::npos)
            {
                continue;
            }
            const std::filesystem::path target = m_pageFolder + "core/" + relative.string();
            std::error_code copyError;
            if (entry->is_directory(copyError))
            {
                std::filesystem::create_directories(target, copyError);
            }
            else if (!std::filesystem::exists(target, copyError))
            {
                std::filesystem::copy_file(entry->path(), target, copyError);
            }
        }
    }
    b_thread_done = true;
}

void ZnpCatalogueStore::WritePages(const std::string& text, const std::vector<std::string>& names)
{
    const std::vector<std::string> pages = ZnpPages(text);
    for (std::size_t page = 0; page < pages.size() && page < names.size(); ++page)
    {
        if (SafeName(names[page], "page"))
        {
            (void)ZnpWriteFile(m_pageFolder + "core/" + names[page], pages[page]);
        }
    }
}

void ZnpCatalogueStore::makeHTMLFromBoundle()
{
    std::string response;
    if (!ZnpReadFile(BundlePackagePath(), response))
    {
        ZnpLog("the catalogue package %s cannot be read", BundlePackagePath().c_str());
    }
    if (m_versionFromBundle)
    {
        const std::string version = ZnpBundleVersion(response);
        {
            const std::lock_guard<std::mutex> guard(m_versionLock);
            m_versionHTML = version;
        }
        (void)ZnpWriteFile(m_pageFolder + "version.txt", version);
        getUpdateLinkAddress();
    }
    ZnpPackageLists lists;
    if (!ZnpReadBundleLists(response, "the bundle's catalogue package", lists) ||
        lists.pages.empty())
    {
        return;
    }
    lists.pages.pop_back();
    WritePages(ZnpBuildBundlePages(response, m_setup.bundleHtmlFolder, m_setup.values),
               lists.pages);
}

void ZnpCatalogueStore::startUpdateHTML()
{
    if (!b_znp_is_active || m_updateRunning || m_setup.promotionHost.empty())
    {
        return;
    }
    JoinUpdate();
    m_updateRunning = true;
    m_downloadThread = std::thread(
        [this]
        {
            RunUpdate();
            m_updateRunning = false;
        });
}

void ZnpCatalogueStore::RunUpdate()
{
    if (b_dont_parse)
    {
        return;
    }
    m_updateBytes = 0;
    m_updateFull = false;
    std::string bundlePackage;
    (void)ZnpReadFile(BundlePackagePath(), bundlePackage);
    ZnpPackageLists bundleLists;
    (void)ZnpReadBundleLists(bundlePackage, "the bundle's catalogue package", bundleLists);
    const std::string body =
        "bundle=" + ZnpBundleValue(bundleLists) + "&downloaded=" + m_downloadedGameList;
    const ZnpReply reply = m_updateLinkAddress.empty()
                               ? ZnpReply{}
                               : ZnpFetch(m_updateLinkAddress, &body, Interruptible());
    if (reply.received && reply.status >= STATUS_OK_FIRST && reply.status <= STATUS_ANSWERED_LAST)
    {
        networkAnswered = true;
    }
    if (!reply.received || reply.status < STATUS_OK_FIRST || reply.status > STATUS_OK_LAST)
    {
        b_can_release_znphtmlViewController = true;
        b_dont_parse = false;
        return;
    }
    ZnpPackageLists lists;
    const bool readable = ZnpReadReplyLists(reply.body, lists);
    const std::string version = ZnpReplyVersion(reply.body);
    const bool newDesign = readable && !version.empty();
    if (newDesign)
    {
        {
            const std::lock_guard<std::mutex> guard(m_versionLock);
            m_versionHTML = version;
        }
        (void)ZnpWriteFile(m_pageFolder + "version.txt", version);
        MakeDir(m_setup.documentsFolder + "/tmp");
        for (std::size_t file = 0; file + 1 < lists.design.size(); ++file)
        {
            if (SafeName(lists.design[file], "design file"))
            {
                (void)downloadResFromURL(
                    m_setup.promotionHost + "/redir/znphtml_res/" + lists.design[file],
                    m_setup.documentsFolder + "/tmp/" + lists.design[file]);
            }
        }
    }
    if (readable)
    {
        // The games after the update's limits wait for a later update.
        std::size_t games = 0;
        const auto going = [&]
        { return b_znp_is_active && !m_updateFull && games < m_setup.maxUpdateGames; };
        for (std::size_t paid = 0; paid + 1 < lists.paid.size() && going(); ++paid, ++games)
        {
            m_downloadedGameList += paid > 0 ? "," : "";
            downloadGamePaid(lists.paid[paid]);
        }
        if (lists.free.size() > 1 && !m_downloadedGameList.empty() && going())
        {
            m_downloadedGameList += ",";
        }
        for (std::size_t free = 0; free + 1 < lists.free.size() && going(); ++free, ++games)
        {
            m_downloadedGameList += free > 0 ? "," : "";
            downloadGameFree(lists.free[free]);
        }
        const auto listed = [](const std::vector<std::string>& list)
        { return list.empty() ? 0 : list.size() - 1; };
        if (games == m_setup.maxUpdateGames && games < listed(lists.paid) + listed(lists.free))
        {
            ZnpLog("the catalogue update stopped after %zu games: the rest wait for a later one",
                   games);
        }
        if (b_znp_is_active)
        {
            (void)ZnpWriteFile(DownloadedListPath(), m_downloadedGameList);
        }
        if (!lists.pages.empty())
        {
            lists.pages.pop_back();
        }
        WritePages(ZnpBuildReplyPages(reply.body, m_setup.bundleHtmlFolder), lists.pages);
    }
    if (newDesign)
    {
        SwapDesign(lists.design);
    }
    b_can_release_znphtmlViewController = true;
    b_dont_parse = false;
}

void ZnpCatalogueStore::SwapDesign(const std::vector<std::string>& design)
{
    b_update_done = OVERLAY_ASKED;
    // The page shows its overlay and answers; a page that has closed answers nothing, and the
    // swap then runs without the overlay.
    while (b_update_done == OVERLAY_ASKED && b_znp_is_active)
    {
        std::this_thread::sleep_for(HANDSHAKE_POLL);
    }
    for (std::size_t file = 0; file + 1 < design.size(); ++file)
    {
        const std::string& name = design[file];
        if (!ZnpIsSafeFileName(name))
        {
            continue;
        }
        const std::string target = m_pageFolder + "core/" + name;
        std::string bytes;
        if (ZnpReadFile(m_setup.documentsFolder + "/tmp/" + name, bytes))
        {
            std::error_code error;
            std::filesystem::remove(target, error);
            (void)ZnpWriteFile(target, bytes);
        }
    }
    b_update_done = SWAPPED;
    int hidden = OVERLAY_HIDDEN;
    (void)b_update_done.compare_exchange_strong(hidden, IDLE);
}

void ZnpCatalogueStore::downloadGamePaid(const std::string& code)
{
    if (!SafeName(code, "game code"))
    {
        return;
    }
    const std::string folder = m_pageFolder + "core/RES/" + code + "/" + m_setup.values.language;
    MakeDir(folder);
    for (const char* file : PAID_FILES)
    {
        (void)downloadResFromURL(m_setup.packageHost + "/ZNPPackages/RES/" + code + "/" +
                                     m_setup.values.language + "/" + file,
                                 folder + "/" + file);
    }
    m_downloadedGameList += code;
}

void ZnpCatalogueStore::downloadGameFree(const std::string& code)
{
    if (!SafeName(code, "game code"))
    {
        return;
    }
    const std::string folder = m_pageFolder + "core/RES/FREE/";
    MakeDir(folder);
    for (const std::string& file :
         {code + "_gamedescription_" + m_setup.values.language + ".txt", code + "_icon.jpg"})
    {
        (void)downloadResFromURL(m_setup.packageHost + "/ZNPPackages/RES//FREE/" + file,
                                 folder + file);
    }
    m_downloadedGameList += code;
}

bool ZnpCatalogueStore::downloadResFromURL(const std::string& url, const std::string& path)
{
    // Pictures and texts alike are kept as the bytes that came; an error page is no file. An
    // update's downloads together stay within its limit: what would pass it ends them.
    if (m_updateFull)
    {
        return false;
    }
    const ZnpReply reply = ZnpFetch(url, nullptr, Interruptible());
    const bool fetched =
        reply.received && reply.status >= STATUS_OK_FIRST && reply.status <= STATUS_OK_LAST;
    if (fetched && reply.body.size() > m_setup.maxUpdateBytes - m_updateBytes)
    {
        m_updateFull = true;
        ZnpLog("the catalogue update stopped at %s: its downloads would pass %zu bytes",
               url.c_str(), m_setup.maxUpdateBytes);
        return false;
    }
    m_updateBytes += fetched ? reply.body.size() : 0;
    const bool written = fetched && ZnpWriteFile(path, reply.body);
    networkAnswered = true;
    return written;
}
