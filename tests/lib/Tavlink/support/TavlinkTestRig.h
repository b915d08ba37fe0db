#pragma once

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetSettings.h"
#include "Tavlink/TavlinkMainThreadQueue.h"
#include "Tavlink/TavlinkPortal.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/GameKit.h"
#include "support/WebServiceProcess.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Writes each portal call as a line ("alert Download done", "reload", "message 4", ...).
class RecordingPortal : public TavlinkPortal
{
public:
    void startAlert(const char* text) override { calls += std::string("alert ") + text + "\n"; }
    void reloadPage() override { calls += "reload\n"; }
    void endUploadingPhoto() override { calls += "upload over\n"; }
    void addMessage(int message) override { calls += "message " + std::to_string(message) + "\n"; }
    void setGameLanguage(int language) override
    {
        calls += "language " + std::to_string(language) + "\n";
    }
    void startLoginGameCenter() override { calls += "login game center\n"; }

    std::string calls;
};

/// A Game Center that only records achievement reports ("achievement ID 100").
class RecordingGameKit : public platform::IGameKit
{
public:
    [[nodiscard]] bool hasLocalPlayerClass() const override { return true; }
    [[nodiscard]] bool findsPlayers() const override { return true; }
    void authenticateLocalPlayer(platform::GameKitCompletion) override {}
    [[nodiscard]] std::string localPlayerId() const override { return {}; }
    [[nodiscard]] std::string localPlayerAlias() const override { return {}; }
    void loadFriends(std::function<void(int, const platform::GameKitError*)>) override {}
    void setInviteHandler(std::function<void(const platform::GameKitInvite*,
                                             const std::vector<std::string>&)>) override
    {
    }
    void setAuthenticationChangedObserver(std::function<void()>) override {}
    void presentScreen(platform::GameKitScreen, platform::IGameKitDelegate*,
                       const platform::GameKitMatchRequest*,
                       const platform::GameKitInvite*) override
    {
    }
    void dismissScreen(platform::GameKitScreen) override {}
    void setMatchDelegate(platform::GameKitMatch&, platform::IGameKitDelegate*) override {}
    void reportScore(std::int64_t, const std::string&, platform::GameKitCompletion) override {}
    void reportAchievement(const std::string& identifier, double percentComplete,
                           platform::GameKitCompletion completion) override
    {
        reports += "achievement " + identifier + " " +
                   std::to_string(static_cast<int>(percentComplete)) + "\n";
        completion(nullptr);
    }

    std::string reports;
};

/// A clock another thread reads while the test sets it.
class SteppedClock : public OrbnetClock
{
public:
    [[nodiscard]] std::uint64_t NowMs() const override { return nowMs.load(); }
    std::atomic<std::uint64_t> nowMs{1000};
};

/// The social library's folders in a temporary root ("bundle/TAVLINK_RES" and "documents"), set
/// with InitMacPathForTavlink, and the test web service with its request log.
class SocialRig
{
public:
    /// configVariant picks the server's configuration reply.
    explicit SocialRig(const std::string& configVariant = "social");
    ~SocialRig();
    SocialRig(const SocialRig&) = delete;
    SocialRig& operator=(const SocialRig&) = delete;

    /// Writes "oconf.bar" with QGI 4242, version 7, game version 1.2 and the service at path
    /// of the test server (a whole "http://" address is taken as it stands).
    void WriteConfig(const std::string& path) const;
    /// The client settings the tests start from: the clock, the configuration host.
    [[nodiscard]] OrbnetSettings BaseSettings();
    /// The request texts the server has logged, one a line.
    [[nodiscard]] std::string RequestLog() const;
    /// A file of the save folder, whole ("" when missing).
    [[nodiscard]] std::string SavedFile(const std::string& name) const;
    [[nodiscard]] std::string SavePath(const std::string& name) const;

    testing_support::TempDir root;
    SteppedClock clock;
    WebServiceProcess server;
};

/// The bytes an xxd dump (the fixture file name under the test data folder) stands for.
[[nodiscard]] std::string ReadXxdFixture(const std::string& name);

/// Runs the main-thread queue until done holds or about ten seconds have passed; whether done
/// holds.
[[nodiscard]] bool RunMainThreadUntil(TavlinkMainThreadQueue& queue,
                                      const std::function<bool()>& done);
