#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <thread>

/// Where the install report goes and the device values it carries.
struct ZnpReportSetup
{
    /// The report is sent only when the player or the configuration asked for it.
    bool enabled = false;
    /// The promotion service, "http://127.0.0.1:PORT"; "": no report.
    std::string promotionHost;
    /// The documents folder: "dateI" (the first report's date) and the install id live there.
    std::string documentsFolder;
    /// The locale's country code ("" none: "XX" is sent), the hardware model, the system
    /// version and the device flag.
    std::string country;
    std::string device;
    std::string firmware;
    bool deviceFlag = false;
    /// The wall clock of the install date; std::time unless a test installs another.
    std::function<std::time_t()> now;
};

/// The install report: once a launch, one GET to the promotion service's report page with the
/// game, its version, the language, the device's values, this installation's random id and the
/// date of the first report, fetched on a thread of its own (joined when this goes); the reply
/// is not read. Off unless enabled and a promotion host is configured. Main thread.
class sendInfoInterface
{
public:
    explicit sendInfoInterface(ZnpReportSetup setup);
    /// Waits for the report's thread.
    ~sendInfoInterface();
    sendInfoInterface(const sendInfoInterface&) = delete;
    sendInfoInterface& operator=(const sendInfoInterface&) = delete;

    /// Builds the report of language (0-5; others: 0), the game's version text and its code
    /// (3 or 4 characters; a shorter one is logged and the last accepted code is sent) and
    /// sends it; false (nothing sent) when the report is off.
    bool ZNPSendGameInfo(int language, const char* gameVersion, const char* gameCode);
    /// The report address ZNPSendGameInfo sends (the install date file is written when it is
    /// missing).
    [[nodiscard]] std::string ReportAddress(int language, const char* gameVersion,
                                            const char* gameCode);
    /// Waits for the report's thread.
    void Join();

private:
    ZnpReportSetup m_setup;
    /// The last accepted game code.
    std::string m_gameCode;
    std::thread m_sender;
};
