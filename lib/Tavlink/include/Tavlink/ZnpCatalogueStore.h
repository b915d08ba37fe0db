#pragma once

#include "Tavlink/ZnpFetch.h"
#include "Tavlink/ZnpPackage.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

/// Where the catalogue lives and what it asks the promotion service with.
struct ZnpStoreSetup
{
    /// The documents folder (the player's save folder); the pages go to its "html/".
    std::string documentsFolder;
    /// The bundle's "html" resource folder: its "core/" pages and the "response_XX.txt" packages.
    std::string bundleHtmlFolder;
    /// The promotion service, "http://127.0.0.1:PORT" (no trailing '/'); "": no update.
    std::string promotionHost;
    /// The game package host of the games' pictures and descriptions; "": the promotion host.
    std::string packageHost;
    /// The device's values (the language is set by each start).
    ZnpDeviceValues values;
    /// The most bytes one update downloads into the documents folder; the files after the
    /// first that would pass it are neither fetched nor written.
    std::size_t maxUpdateBytes = 8u * 1024u * 1024u;
    /// The most games one update downloads; the games after them wait for a later update.
    std::size_t maxUpdateGames = 64;
};

/// The cross-promotion catalogue in the documents folder: the first-run copy of the bundle's
/// pages, the pages built from the bundle's package, and the update from the promotion service
/// with its downloads and the design-file swap the page shows an overlay for. The copy and the
/// update run on threads of their own, joined at the latest when the store goes; they meet the
/// main thread only through the atomic flags below. Kept for the whole run.
class ZnpCatalogueStore
{
public:
    /// The design-swap handshake's states (updateDone).
    enum UpdateDone : int
    {
        IDLE = 0,
        OVERLAY_ASKED = 1,
        OVERLAY_SHOWN = 2,
        SWAPPED = 3,
        OVERLAY_HIDDEN = 4,
    };

    explicit ZnpCatalogueStore(ZnpStoreSetup setup);
    /// Waits for the copy and the update.
    ~ZnpCatalogueStore();
    ZnpCatalogueStore(const ZnpCatalogueStore&) = delete;
    ZnpCatalogueStore& operator=(const ZnpCatalogueStore&) = delete;

    // ---- Main thread ----

    /// The page folder for language (0-7): whether this is the language's first run (no
    /// downloaded-games file) and the stored catalogue version.
    void getDefaultDocumentsPath(int language);
    /// Starts the first-run copy on its thread; threadDone tells when it has finished.
    void saveAllResToDocumentsFolder();
    /// Builds the pages from the bundle's package of the language (first run only).
    void makeHTMLFromBoundle();
    /// Starts the update on its thread unless one runs or there is no promotion service.
    void startUpdateHTML();

    /// The installation's id the pages and requests carry (made when the page first opens).
    void setUdid(std::string udid) { m_setup.values.udid = std::move(udid); }
    [[nodiscard]] bool runningFirstTime() const { return m_runningFirstTime; }
    [[nodiscard]] const std::string& pageFolder() const { return m_pageFolder; }
    [[nodiscard]] const std::string& updateLinkAddress() const { return m_updateLinkAddress; }
    [[nodiscard]] std::string versionHTML() const;
    [[nodiscard]] const ZnpDeviceValues& values() const { return m_setup.values; }
    [[nodiscard]] const std::string& promotionHost() const { return m_setup.promotionHost; }
    /// Waits for the update (tests and the end of the run).
    void JoinUpdate();

    // ---- Shared with the threads ----

    /// The first-run copy has finished.
    std::atomic<bool> b_thread_done{false};
    /// The design-swap handshake (UpdateDone).
    std::atomic<int> b_update_done{IDLE};
    /// The page is open and working; the update stops its downloads when it is cleared.
    std::atomic<bool> b_znp_is_active{false};
    /// The update has answered (status 200 to 300) or downloaded a file: the page's
    /// connectivity test may end. Cleared by the page when it takes it.
    std::atomic<bool> networkAnswered{false};
    /// Skip the next update's parse (the page quit before the last run finished).
    std::atomic<bool> b_dont_parse{false};
    /// The last update run has finished.
    std::atomic<bool> b_can_release_znphtmlViewController{false};

private:
    void CopyFirstRun();
    void RunUpdate();
    void getUpdateLinkAddress();
    [[nodiscard]] std::string BundlePackagePath() const;
    [[nodiscard]] std::string DownloadedListPath() const;
    void WritePages(const std::string& text, const std::vector<std::string>& names);
    void downloadGamePaid(const std::string& code);
    void downloadGameFree(const std::string& code);
    bool downloadResFromURL(const std::string& url, const std::string& path);
    void SwapDesign(const std::vector<std::string>& design);
    /// The fetch time of the update's requests: given up once the store stops being active.
    [[nodiscard]] ZnpFetchTime Interruptible() const;

    ZnpStoreSetup m_setup;
    std::string m_pageFolder;
    std::string m_updateLinkAddress;
    /// The stored catalogue version (guarded: the update writes it).
    mutable std::mutex m_versionLock;
    std::string m_versionHTML;
    std::string m_downloadedGameList;
    bool m_runningFirstTime = false;
    bool m_versionFromBundle = false;
    std::thread m_copyThread;
    std::thread m_downloadThread;
    std::atomic<bool> m_updateRunning{false};
    /// The bytes the running update has downloaded, and whether it has reached its limit
    /// (update thread only).
    std::size_t m_updateBytes = 0;
    bool m_updateFull = false;
};
