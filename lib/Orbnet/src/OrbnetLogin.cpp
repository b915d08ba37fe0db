// The login component. The password goes into one request text, which is logged with the
// password masked and wiped once sent; the HTTP client wipes its copy when the request ends.
// The login reply must carry a user id and "t"; the optional "un", "n" and "gct" pairs are read
// in any order.
#include "Orbnet/OrbnetLogin.h"

#include "OrbnetReplyFields.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetObserver.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetRequestText.h"
#include "Orbnet/OrbnetSereverConfig.h"

namespace
{

constexpr int LOGIN_ID = 15;
constexpr int KEEP_ALIVE_ID = 16;
constexpr int LOGOUT_ID = 17;
constexpr int SUGGEST_NAME_ID = 11;
constexpr int PUSH_SETTINGS_ID = 83;
constexpr int PRODUCT_LIST_ID = 95;
constexpr int LOBBY_SERVER_ID = 107;
constexpr int NAME_TAKEN_CODE = 48;
constexpr char MASKED_PASSWORD[] = "***";

struct LoginFields
{
    const char* userName;
    const char* deviceId;
    int number;
    const char* text;
    const char* language;
    bool flag;
    int lastT;
};

OrbnetRequestText LoginRequest(int qgi, const LoginFields& fields, const char* password)
{
    OrbnetRequestText request(LOGIN_ID, qgi);
    request.AddText("u", fields.userName);
    request.AddText("p", password);
    if (fields.number > 0)
    {
        request.AddInt("o", fields.number);
    }
    if (fields.text != nullptr)
    {
        request.AddText("d", fields.text);
    }
    request.AddInt("un", 1);
    request.AddInt("n", 1);
    if (fields.language != nullptr)
    {
        request.AddText("l", fields.language);
    }
    if (fields.lastT > 0)
    {
        request.AddInt("t", fields.lastT);
    }
    if (fields.deviceId != nullptr)
    {
        request.AddText("udid", fields.deviceId);
    }
    request.AddInt("tavlink", fields.flag ? 1 : 0);
    const char* version = OrbnetSereverConfig::GetGameVersion();
    if (*version != '\0')
    {
        request.AddText("ver", version);
    }
    return request;
}

}  // namespace

OrbnetLogin::OrbnetLogin(const OrbnetSettings& settings) : OrbnetWebComponent(settings)
{
    (void)LoadConfig();
    CreateHttp(m_version.c_str());
}

int OrbnetLogin::SendLogin(const char* userName, const char* password, const char* deviceId,
                           int number, const char* text, const char* language, bool flag)
{
    if (userName == nullptr || *userName == '\0' || password == nullptr || *password == '\0')
    {
        ReportFailure(LOGIN_ID, REFUSED_CODE);
        return 0;
    }
    const LoginFields fields{userName, deviceId, number, text, language, flag, m_lastT};
    OrbnetRequestText request = LoginRequest(m_qgi, fields, password);
    if (!request.IsRefused())
    {
        const OrbnetRequestText masked = LoginRequest(m_qgi, fields, MASKED_PASSWORD);
        OB_DEBUG_OUT("[OrbnetLogin] login request %s \n", masked.GetText().c_str());
        std::string machine;
        std::string system;
        if (GetSystemInfo(machine, system))
        {
            OB_DEBUG_OUT("[OrbnetLogin] machine %s, system %s \n", machine.c_str(), system.c_str());
        }
        m_language = language != nullptr ? language : "";
    }
    const int sent = SendRequest(request);
    request.Wipe();
    return sent != 0 ? 1 : 0;
}

int OrbnetLogin::SendLogout()
{
    m_loggedIn = false;
    OrbnetRequestText request(LOGOUT_ID, m_qgi);
    request.AddText("u", GetUID());
    return SendRequest(request);
}

int OrbnetLogin::SendActive(const OrbnetRequestText& request)
{
    m_lastActivityMs = OrbnetNowMs(m_settings.clock);
    m_hasActivity = true;
    return SendRequest(request);
}

int OrbnetLogin::SendKeepAlive()
{
    OrbnetRequestText request(KEEP_ALIVE_ID, m_qgi);
    request.AddText("u", GetUID());
    return SendActive(request);
}

bool OrbnetLogin::ShouldSendKeepAlive() const
{
    // Before the first keep-alive the session has been idle since the login: one goes out at
    // once.
    return m_loggedIn &&
           (!m_hasActivity ||
            OrbnetElapsedMs(m_lastActivityMs, OrbnetNowMs(m_settings.clock)) > KEEP_ALIVE_MS);
}

void OrbnetLogin::KeepAlive()
{
    // Sending now would replace the outstanding request, whose reply would never be reported.
    if (!IsEnabled() && ShouldSendKeepAlive())
    {
        (void)SendKeepAlive();
    }
}

int OrbnetLogin::SendGetLobbyServer()
{
    OrbnetRequestText request(LOBBY_SERVER_ID, m_qgi);
    request.AddText("u", GetUID());
    return SendActive(request);
}

int OrbnetLogin::SendGetLobbyServerWithGameCenter(const char* playerId, const char* second,
                                                  const char* third)
{
    OrbnetRequestText request(LOBBY_SERVER_ID, m_qgi);
    request.AddText("u", playerId);
    if (third != nullptr)
    {
        request.AddText("ver", third);
    }
    if (second != nullptr)
    {
        request.AddText("hu", second);
    }
    return SendActive(request);
}

void OrbnetLogin::Update()
{
    KeepAlive();
    OrbnetWebComponent::Update();
}

bool OrbnetLogin::ReadLogin()
{
    std::string uid;
    if (IsNextResponseStringToken("u") == 0 || GetNextResponseToken(uid)[0] == '\0')
    {
        OB_DEBUG_OUT("[OrbnetLogin] login reply without a user id \n");
        return false;
    }
    SetUID(uid.c_str());
    if (IsNextResponseStringToken("t") == 0)
    {
        OB_DEBUG_OUT("[OrbnetLogin] login reply without t \n");
        return false;
    }
    m_lastT = GetNextResponseIntToken();
    std::string key;
    for (;;)
    {
        const char* before = m_cursor;
        GetNextResponseToken(key);
        std::string* target = key == "un"    ? &m_userNumber
                              : key == "n"   ? &m_userName
                              : key == "gct" ? &m_gct
                                             : nullptr;
        if (target == nullptr)
        {
            // The rest, from this token on, is the observer's.
            m_cursor = before;
            break;
        }
        GetNextResponseToken(*target);
    }
    OB_DEBUG_OUT("[OrbnetLogin] login reply: user %s, t %d \n", uid.c_str(), m_lastT);
    return true;
}

int OrbnetLogin::OnUpdateSuccess(int functionId)
{
    if (functionId == LOGIN_ID)
    {
        if (!ReadLogin())
        {
            ReportFailure(LOGIN_ID, MISSING_FIELDS_CODE);
            return 1;
        }
        m_loggedIn = true;
    }
    else if (functionId == KEEP_ALIVE_ID)
    {
        std::string skipped;
        GetNextResponseToken(skipped);
        m_lastT = GetNextResponseIntToken();
    }
    else if (functionId == LOGOUT_ID)
    {
        m_loggedIn = false;
    }
    else if (functionId == PUSH_SETTINGS_ID || functionId == PRODUCT_LIST_ID)
    {
        const OrbnetReplyFields fields(RemainingReplyText(), '|');
        if (functionId == PUSH_SETTINGS_ID)
        {
            m_push = {fields.Text(0, SHORT_TEXT_CHARS), fields.Int(1),
                      fields.Text(2, SHORT_TEXT_CHARS), fields.Int(3),
                      fields.Text(4, LONG_TEXT_CHARS),  fields.Text(5, LONG_TEXT_CHARS),
                      fields.Text(6, LONG_TEXT_CHARS)};
        }
        else
        {
            // One product per field; the fields are counted in the body, so the list is never
            // longer than the reply.
            m_products.clear();
            m_products.reserve(fields.Count());
            for (std::size_t index = 0; index < fields.Count(); ++index)
            {
                const OrbnetReplyFields product(fields.Text(index), '^');
                m_products.push_back(
                    {product.Int(0), product.Int(1), product.Text(2, LONG_TEXT_CHARS)});
            }
        }
    }
    return OrbnetWebComponent::OnUpdateSuccess(functionId);
}

int OrbnetLogin::OnUpdateFailure(int functionId)
{
    const int code = GetNextResponseIntToken();
    if (functionId == SUGGEST_NAME_ID && code == NAME_TAKEN_CODE &&
        IsNextResponseStringToken("u") != 0)
    {
        std::string name;
        m_suggestedName = std::string(GetNextResponseToken(name)).substr(0, SUGGESTED_NAME_CHARS);
    }
    ReportFailure(functionId, code);
    return 1;
}
