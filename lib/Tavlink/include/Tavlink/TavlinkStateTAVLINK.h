#pragma once

#include "Orbnet/OrbnetProfileFile.h"
#include "Orbnet/OrbnetSettings.h"
#include "Tavlink/TavlinkClient.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TavlinkMainThreadQueue;
class TavlinkPortal;

namespace platform
{
class IGameKit;
}

namespace tavlink
{
class OrbnetUser;
}

/// One entry of the game's trophy list (reply 86): "id^name^description^value^icon".
struct TrophyInfo
{
    int trophyId = 0;
    int value = 0;
    std::string name;
    std::string description;
    std::string icon;
};

/// What the social login state works with; pointers are not owned and must outlive the state.
struct TavlinkEnvironment
{
    /// Clock, alphabet and configuration host of the social client (its folders are
    /// TavlinkPaths').
    OrbnetSettings client;
    /// Receives alerts, page reloads and messages on the main thread; null: they are logged.
    TavlinkPortal* portal = nullptr;
    /// Where calls to the portal and Game Center are posted; null: they are dropped (logged).
    TavlinkMainThreadQueue* mainThread = nullptr;
    /// Game Center; null where there is none.
    platform::IGameKit* gameKit = nullptr;
    /// The longest wait of the loop between passes when no request flag is set.
    std::chrono::milliseconds passWait{10};
};

/// The social library's state: the stored social login ("profile.sav"), the record of trophies
/// earned on this device ("trophy.sav"), the social user component, and the background loop
/// that turns the portal's request flags into requests. The request flags are atomics, the user
/// component and the texts the loop reads are behind one lock, the trophy file behind another;
/// the loop sleeps on a condition variable between passes and is stopped and joined by Stop and
/// the destructor. Portal and Game Center calls are posted to the main thread.
class TavlinkStateTAVLINK : public tavlink::OrbnetObserver
{
public:
    /// The header of "trophy.sav" (no terminator), the trophy count and the file's size.
    static constexpr char TROPHY_HEADER[] = "_Trophy_Header_";
    static constexpr std::size_t TROPHY_HEADER_BYTES = sizeof(TROPHY_HEADER) - 1;
    static constexpr int TROPHY_COUNT = 1005;
    static constexpr std::size_t TROPHY_FILE_BYTES = 1024;
    /// Trophy byte values: earned on this device, and earned and confirmed by the service.
    static constexpr std::uint8_t TROPHY_EARNED = 1;
    static constexpr std::uint8_t TROPHY_SENT = 2;
    /// The largest local file uploaded to the store, in bytes.
    static constexpr std::size_t MAX_STORE_FILE_BYTES = 64 * 1024;

    using TrophyBytes = std::array<std::uint8_t, TROPHY_COUNT>;

    /// Sets up the social client (paths must be set with InitMacPathForTavlink first), creates
    /// the user component and registers as its observer. The loop starts with Start.
    explicit TavlinkStateTAVLINK(const TavlinkEnvironment& environment);
    /// Stops and joins the loop.
    virtual ~TavlinkStateTAVLINK();
    TavlinkStateTAVLINK(const TavlinkStateTAVLINK&) = delete;
    TavlinkStateTAVLINK& operator=(const TavlinkStateTAVLINK&) = delete;

    /// The live instance, or null. Any thread.
    static std::atomic<TavlinkStateTAVLINK*> Singleton;
    /// Live instances, and loop passes since the last construction.
    static std::atomic<int> m_instanceCount;
    static std::atomic<std::uint64_t> m_frameCount;

    // ---- Loop ----

    /// Starts the loop on a thread of its own (nothing when it runs). Main thread.
    void Start();
    /// Sets the stop flag, wakes the loop and joins it (nothing when it does not run). Main
    /// thread.
    void Stop();
    /// The loop: until the stop flag is set, updates the user component and serves the request
    /// flags, then waits for a flag or passWait.
    void Update();

    // ---- Requests from the portal (main thread) ----

    /// Uploads png (the avatar's PNG bytes) in the next pass.
    void RequestAvatarUpload(std::vector<std::uint8_t> png);
    /// Fetches the trophy list (and awards the earned trophies) in the next pass.
    void RequestTrophyList();
    /// Downloads the store entry "saveFile" into the local file name.
    void saveSaveFile(const char* name);
    /// Uploads the local file name as the store entry "saveFile".
    void loadSaveFile(const char* name);
    /// The user whose store a download reads (null: the player's own).
    void setDownloadUserName(const char* name);
    void setUserNumber(const char* number);
    void setUserUid(const char* uid);
    /// Whether the loop has nothing to do: no request flag waits and no request runs. Any thread.
    [[nodiscard]] bool IsIdle();
    /// Registers this object as the user component's observer.
    void RegisterOnlineObject();
    /// Drops the user component's running request.
    void CancelRequest();

    // ---- Login file ----

    /// Replaces the login file "profile.sav" (OrbnetWriteProfile): the user name and, only with
    /// autoLogin, the password (each at most 15 characters). False (and a log line) when it
    /// cannot be written.
    static bool SaveUserInfo(bool autoLogin, const char* user, const char* password);
    /// Reads "profile.sav" (OrbnetReadProfile) into user and password (the password only when
    /// it was stored); false, buffers untouched, for a null or empty buffer or a file the
    /// reader refuses.
    static bool ReadUserInfo(char* user, int userSize, char* password, int passwordSize);
    /// Bytes of a buffer that holds any stored user name or password with its terminator.
    static constexpr std::size_t USER_INFO_BYTES = ORBNET_PROFILE_TEXT_BYTES;

    // ---- Trophy file ----

    /// Marks trophy index (0-1004) as earned in "trophy.sav"; false for other indexes or when
    /// the file cannot be written. Any thread.
    bool NotifyTrophy(int index);
    /// Writes the header and userNumber in front of the trophy bytes. Any thread.
    bool BindTrophyAccount(int userNumber);
    /// A copy of the trophy bytes when the file is bound to userNumber; null otherwise. Any
    /// thread.
    [[nodiscard]] std::unique_ptr<TrophyBytes> LoadTrophyData(int userNumber);
    /// Awards every listed trophy earned here and not yet confirmed (by trophy id) in one
    /// request; the sum of their values, or -1 when nothing is sent. Loop thread.
    int UploadTrophyData(const std::vector<TrophyInfo>& list);
    /// The entries of a trophy-list reply (length bytes of reply); empty items are skipped. An
    /// item above 255 characters or a field above 127 refuses the whole list (empty, logged).
    [[nodiscard]] static std::vector<TrophyInfo> processTrophyList(const char* reply, int length);

    // ---- Pictures, store files and Game Center ----

    /// Sends png as a double quote and its Base64 text (request 71); nothing without data.
    void UploadAvatar(const unsigned char* png, int length);
    /// Replaces the file name (lower-cased) in the save folder with length bytes of data.
    static bool SaveFileToLocal(const char* name, const char* data, int length);
    /// Reads the lower-cased file name from the save folder; false when it cannot be read or
    /// is above MAX_STORE_FILE_BYTES.
    static bool LoadFileFromLocal(const char* name, std::string& data);
    /// Asks the portal to show trophy message's unlock message in language.
    void ShowMessageTrophyUnlocked(int message, int language);
    /// Asks the portal to start its Game Center sign-in.
    void LoginGameCenter();
    /// Reports achievement identifier at 100 percent to Game Center (on the main thread); the
    /// completion logs the outcome. Always true.
    bool NotifyTrophyGameCenterWithoutReconnect(const char* identifier);

    // ---- Request outcomes (loop thread) ----

    /// A reply naming another function than the request in flight is ignored (logged).
    void OnNetworkError() override;
    void OnRequestTimeout(int functionId) override;
    void OnRequestSuccess(int functionId, const char* reply, int length) override;
    void OnRequestFailure(int functionId, int code) override;

private:
    /// Serves the request flags; m_lock held.
    void ServeFlags();
    /// Shows text as the portal's alert on the main thread.
    void Alert(const char* text);
    /// Calls call on the portal on the main thread (nothing without a portal).
    void PostToPortal(void (TavlinkPortal::*call)());
    /// Sets flag and wakes the loop.
    void Raise(std::atomic<bool>& flag);
    /// Marks the trophies of the award in flight as confirmed in the trophy file.
    void ConfirmAwards();

    TavlinkEnvironment m_environment;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::mutex m_fileLock;
    std::thread m_loop;

    std::string m_fileName;
    std::string m_downloadUserName;
    std::vector<std::uint8_t> m_picture;
    std::unique_ptr<tavlink::OrbnetUser> m_user;
    /// The function id of the request in flight (for network errors, which carry none).
    int m_requestInFlight = 0;
    /// The trophy ids of the award in flight.
    std::vector<int> m_awardsInFlight;

    std::atomic<bool> m_avatarUpload{false};
    std::atomic<bool> m_trophyList{false};
    std::atomic<bool> m_fileUpload{false};
    std::atomic<bool> m_fileDownload{false};
    std::atomic<bool> m_constructing{true};
    std::atomic<bool> m_stop{false};
};
