#pragma once

#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class OrbnetLeaderboard;
class OrbnetLogin;
class OrbnetSereverConfig;

/// The game's glue to the online services for the single-player side: fetches the server
/// configuration, logs the player in when asked, keeps the login alive and uploads the score to
/// the leaderboard. Its one instance is Singleton<COrbnetManager>::s_inst; it observes the three
/// components it owns. Main thread only: the observer calls arrive inside Update.
class COrbnetManager : public OrbnetObserver
{
public:
    /// The glue's states.
    static constexpr int STATE_WAIT_CONFIG = 0;
    static constexpr int STATE_RELOGIN = 2;
    static constexpr int STATE_SEND_LOGIN = 3;
    static constexpr int STATE_READY = 4;
    static constexpr int STATE_SEND_LOGOUT = 5;
    static constexpr int STATE_LOGOUT = 6;
    static constexpr int STATE_LOGGED_IN = 8;
    static constexpr int STATE_FIRST_UPLOAD = 9;
    static constexpr int STATE_SEND_UPLOAD = 10;
    static constexpr int STATE_UPLOADING = 11;
    static constexpr int STATE_IDLE = 16;
    static constexpr int STATE_FAILED = 17;
    /// The longest user name and password kept, in characters; longer ones are refused.
    static constexpr std::size_t MAX_CREDENTIAL_CHARS = 45;
    /// The version text the configuration is asked for.
    static constexpr char GAME_VERSION[] = "1.0.0";

    COrbnetManager();
    ~COrbnetManager();
    COrbnetManager(const COrbnetManager&) = delete;
    COrbnetManager& operator=(const COrbnetManager&) = delete;

    /// Where the client finds its service and files; copied. Set before Init (an empty
    /// configuration host keeps the client offline).
    void SetSettings(const OrbnetSettings& settings) { m_settings = settings; }
    /// Once per run: asks for the server configuration (or, when it is known, makes the login
    /// and leaderboard components at once). Without a game id nothing is ever asked.
    void Init();
    /// Once a frame: one step of the state table, then the login's keep-alive when due.
    void Update();
    /// Logs in with the credentials (after a logout when logged in); state 17 without a login
    /// component or for a name or password above MAX_CREDENTIAL_CHARS or missing. Dropped
    /// while the configuration is on its way.
    void Login(const char* userName, const char* password);
    /// Logged in and no upload prepared or running.
    [[nodiscard]] bool IsLoggedIn() const;
    /// Queues score (with the amount put aside by failed uploads) for upload: 1 when it will be
    /// sent in the next Update; 0 when it is below 1 or below the pending score, or when not
    /// logged in (a stored social login is then used to log in).
    [[nodiscard]] int UploadMyScore(std::int32_t score);

    [[nodiscard]] int GetState() const { return m_state; }
    [[nodiscard]] std::int32_t GetScoreToUpload() const { return m_scoreToUpload; }
    [[nodiscard]] std::int32_t GetScorePutAside() const { return m_scorePutAside; }
    [[nodiscard]] bool IsInitialised() const { return m_initialised; }

    // ---- Observer of the components ----

    void OnNetworkError() override;
    void OnRequestTimeout(int functionId) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;

    /// Set before the glue is used with internet access.
    bool m_online = false;

private:
    /// Makes the login and leaderboard components and observes them: state 4.
    void CreateComponents();
    /// The login component exists and says it is logged in.
    [[nodiscard]] bool LoginSaysLoggedIn() const;
    /// Keeps the credentials until the login that uses them is sent; false when refused.
    [[nodiscard]] bool StoreCredentials(const char* userName, const char* password);
    /// Moves the score of a failed upload to the amount put aside.
    void PutScoreAside();

    OrbnetSettings m_settings;
    bool m_initialised = false;
    std::unique_ptr<OrbnetLogin> m_login;
    std::unique_ptr<OrbnetLeaderboard> m_leaderboard;
    std::unique_ptr<OrbnetSereverConfig> m_serverConfig;
    int m_state = STATE_WAIT_CONFIG;
    std::int32_t m_scoreToUpload = 0;
    std::int32_t m_scorePutAside = 0;
    std::string m_userName;
    /// Wiped as soon as the login that carries it is sent.
    std::string m_password;
};
