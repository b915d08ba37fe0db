// The online-services glue. Every request outcome ends in a state of the table in the header;
// nothing is retried by itself. The password is never logged and is wiped as soon as the login
// request that carries it has been sent. A score whose upload failed or timed out is put aside
// and added to the next upload, and a re-login keeps a score not yet confirmed.
#include "Online/COrbnetManager.h"

#include "Orbnet/OrbnetLeaderboard.h"
#include "Orbnet/OrbnetLogin.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSereverConfig.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "ferrix/os/Printer.h"

#include <cstring>

namespace
{

constexpr int LOGIN_FUNCTION_ID = 15;
constexpr int LEADERBOARD_EXTRA_COLUMNS = 1;
constexpr int UPLOAD_NUMBER = 1;
constexpr int NO_LEADERBOARD_LEVEL = -1;
constexpr int LOGIN_NUMBER = 1;
constexpr char LOGIN_LANGUAGE[] = "EN";
/// The social portal's stored login buffers, in bytes.
constexpr int STORED_LOGIN_BYTES = 32;

using ferrix::os::Printer;

}  // namespace

COrbnetManager::COrbnetManager() = default;

COrbnetManager::~COrbnetManager()
{
    OB_API_WIPE(m_password);
}

// ---- Life cycle ----

void COrbnetManager::Init()
{
    if (m_initialised)
    {
        return;
    }
    m_serverConfig = std::make_unique<OrbnetSereverConfig>(GAME_VERSION, m_settings);
    // Registered first: a refused request reports at once.
    m_serverConfig->RegisterObserver(this);
    int result = 0;
    (void)m_serverConfig->SendGetServerConfig(result);
    Printer::logf(ferrix::ELL_INFORMATION, "ServerConfig error code: %d", result);
    if (result == 1)
    {
        CreateComponents();
    }
    else if (result == 0)
    {
        m_state = STATE_WAIT_CONFIG;
    }
    m_initialised = true;
}

void COrbnetManager::CreateComponents()
{
    m_login = std::make_unique<OrbnetLogin>(m_settings);
    m_leaderboard = std::make_unique<OrbnetLeaderboard>(m_settings);
    m_login->RegisterObserver(this);
    m_leaderboard->RegisterObserver(this);
    m_leaderboard->SetExtraColumnCount(LEADERBOARD_EXTRA_COLUMNS);
    m_state = STATE_READY;
}

void COrbnetManager::Update()
{
    if (!m_initialised)
    {
        return;
    }
    switch (m_state)
    {
        case STATE_WAIT_CONFIG:
            if (m_serverConfig != nullptr)
            {
                m_serverConfig->Update();
            }
            break;
        case STATE_RELOGIN:
        case STATE_LOGOUT:
            m_login->Update();
            break;
        case STATE_SEND_LOGIN:
            // The login's text holds the password only until it is sent.
            (void)m_login->SendLogin(m_userName.c_str(), m_password.c_str(), nullptr, LOGIN_NUMBER,
                                     nullptr, LOGIN_LANGUAGE, true);
            OB_API_WIPE(m_password);
            m_state = STATE_READY;
            break;
        case STATE_READY:
            m_login->Update();
            if (m_login->IsLoggedIn())
            {
                const char* uid = m_login->GetUID();
                Printer::logf(ferrix::ELL_INFORMATION, "OrbnetManager: logged in UID = %s",
                              uid != nullptr ? uid : "");
                m_leaderboard->SetUID(uid);
                m_state = STATE_LOGGED_IN;
            }
            break;
        case STATE_SEND_LOGOUT:
            (void)m_login->SendLogout();
            m_state = STATE_LOGOUT;
            break;
        case STATE_LOGGED_IN:
            m_leaderboard->SetExtraColumnCount(LEADERBOARD_EXTRA_COLUMNS);
            m_state = STATE_FIRST_UPLOAD;
            break;
        case STATE_FIRST_UPLOAD:
            m_leaderboard->Update();
            Printer::logf(ferrix::ELL_INFORMATION, "OrbnetManager PROCESSSYNCHRONISE: score: %d",
                          m_scoreToUpload);
            (void)UploadMyScore(m_scoreToUpload);
            if (m_state == STATE_FIRST_UPLOAD)
            {
                m_state = STATE_IDLE;
            }
            break;
        case STATE_SEND_UPLOAD:
            if (LoginSaysLoggedIn() && m_leaderboard != nullptr)
            {
                Printer::logf(ferrix::ELL_INFORMATION, "OrbnetManager SENDINGHIGHSCORE: score: %d",
                              m_scoreToUpload);
                (void)m_leaderboard->sendHighScore(m_scoreToUpload, NO_LEADERBOARD_LEVEL,
                                                   UPLOAD_NUMBER);
                m_state = STATE_UPLOADING;
            }
            else
            {
                m_state = STATE_IDLE;
            }
            break;
        case STATE_UPLOADING:
            m_leaderboard->Update();
            break;
        default:
            break;
    }
    if (m_state != STATE_WAIT_CONFIG && LoginSaysLoggedIn())
    {
        m_login->KeepAlive();
    }
}

// ---- Login and upload ----

bool COrbnetManager::LoginSaysLoggedIn() const
{
    return m_login != nullptr && m_login->IsLoggedIn();
}

bool COrbnetManager::StoreCredentials(const char* userName, const char* password)
{
    if (userName == nullptr || password == nullptr || *userName == '\0' || *password == '\0' ||
        std::strlen(userName) > MAX_CREDENTIAL_CHARS ||
        std::strlen(password) > MAX_CREDENTIAL_CHARS)
    {
        Printer::log(
            "OrbnetManager: login refused: the user name or password is missing or "
            "too long",
            ferrix::ELL_WARNING);
        return false;
    }
    m_userName = userName;
    OB_API_WIPE(m_password);
    m_password = password;
    return true;
}

void COrbnetManager::Login(const char* userName, const char* password)
{
    if (m_login == nullptr && m_state == STATE_WAIT_CONFIG && m_serverConfig != nullptr &&
        m_serverConfig->IsEnabled())
    {
        // Failing now would stop the configuration for the whole run; the login is asked again
        // once the services are there.
        Printer::log("OrbnetManager: login before the configuration arrived: dropped",
                     ferrix::ELL_WARNING);
        return;
    }
    if (m_login == nullptr || !StoreCredentials(userName, password))
    {
        m_state = STATE_FAILED;
        return;
    }
    if (m_login->IsLoggedIn())
    {
        // A score not confirmed yet stays and goes up after the new login.
        Printer::log("OrbnetManager: sending logout");
        (void)m_login->SendLogout();
        m_state = STATE_RELOGIN;
        return;
    }
    Printer::logf(ferrix::ELL_INFORMATION, "OrbnetManager: sending login data username = %s",
                  m_userName.c_str());
    m_state = STATE_SEND_LOGIN;
}

bool COrbnetManager::IsLoggedIn() const
{
    return m_state != STATE_WAIT_CONFIG && LoginSaysLoggedIn() && m_state != STATE_LOGGED_IN &&
           m_state != STATE_FIRST_UPLOAD && m_state != STATE_SEND_UPLOAD &&
           m_state != STATE_UPLOADING;
}

int COrbnetManager::UploadMyScore(std::int32_t score)
{
    if (score < m_scoreToUpload || score < 1)
    {
        Printer::logf(ferrix::ELL_INFORMATION,
                      "OrbnetManager: NOT uploading my score = %d because its NOT higher than %d",
                      score, m_scoreToUpload);
        m_state = STATE_IDLE;
        return 0;
    }
    Printer::logf(ferrix::ELL_INFORMATION,
                  "OrbnetManager: Uploading my score = %d because its higher or equal than %d",
                  score, m_scoreToUpload);
    m_scoreToUpload = score;
    if (m_login == nullptr)
    {
        Init();
        return 0;
    }
    if (m_login->IsLoggedIn())
    {
        if (m_scorePutAside > 0)
        {
            m_scoreToUpload += m_scorePutAside;
            m_scorePutAside = 0;
        }
        m_state = STATE_SEND_UPLOAD;
        return 1;
    }
    char user[STORED_LOGIN_BYTES] = {};
    char password[STORED_LOGIN_BYTES] = {};
    if (TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)))
    {
        Login(user, password);
    }
    std::memset(password, 0, sizeof(password));
    return 0;
}

void COrbnetManager::PutScoreAside()
{
    m_scorePutAside += m_scoreToUpload;
    m_scoreToUpload = 0;
}

// ---- Observer of the components ----

void COrbnetManager::OnRequestSuccess(int, const char* data, int length)
{
    Printer::logf(ferrix::ELL_INFORMATION, "OrbnetManager: REQUESTSUCCESS data = %s, data_len = %d",
                  data != nullptr ? data : "", length);
    switch (m_state)
    {
        case STATE_WAIT_CONFIG:
            CreateComponents();
            break;
        case STATE_RELOGIN:
            // The logout went through: the stored credentials go with the next Update.
            Printer::logf(ferrix::ELL_INFORMATION,
                          "OrbnetManager: sending login data username = %s", m_userName.c_str());
            m_state = STATE_SEND_LOGIN;
            break;
        case STATE_READY:
            break;
        case STATE_LOGOUT:
            m_state = STATE_WAIT_CONFIG;
            break;
        case STATE_UPLOADING:
            m_scoreToUpload = 0;
            m_state = STATE_IDLE;
            break;
        default:
            Printer::log("OrbnetManager: Request Success action not implemented!");
            break;
    }
}

void COrbnetManager::OnRequestFailure(int functionId, int code)
{
    Printer::logf(ferrix::ELL_WARNING,
                  "OrbnetManager: ERROR! REQUEST FAILURE func_id = %d, error_code = %d", functionId,
                  code);
    if (m_state == STATE_READY && functionId != LOGIN_FUNCTION_ID)
    {
        Printer::log("OrbnetManager: ERROR! LOGIN STATES MISSMATCH", ferrix::ELL_WARNING);
    }
    if (m_state == STATE_UPLOADING)
    {
        PutScoreAside();
    }
    m_state = STATE_FAILED;
}

void COrbnetManager::OnRequestTimeout(int functionId)
{
    if (m_state == STATE_UPLOADING)
    {
        PutScoreAside();
    }
    else
    {
        Printer::logf(ferrix::ELL_WARNING, "OrbnetManager: ERROR! REQUEST TIMEOUT %d", functionId);
    }
    m_state = STATE_FAILED;
}

void COrbnetManager::OnNetworkError()
{
    Printer::log("OrbnetManager: ERROR! NETWORK ERROR!", ferrix::ELL_WARNING);
    m_state = STATE_FAILED;
}
