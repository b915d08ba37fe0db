// The social network's REST client. Each session is a shared core; the jobs on the client's
// thread hold only a weak reference to it, so a session dropped while its request is under way
// simply gets no report. Replies are bounded before they are decoded, decoded without
// exceptions, and their row count is capped; failures are logged once by method name, never
// with a key, a signature or the secret.
#include "Tavlink/HttpSocialNetwork.h"

#include "Tavlink/ChooseAvatarViewController.h"
#include "Tavlink/TavlinkBackgroundWork.h"
#include "Tavlink/TavlinkMd5.h"
#include "Tavlink/ZnpFetch.h"
#include "base/OrbnetUrlEncoding.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cstdio>
#include <map>

namespace
{

constexpr const char* LOGIN_PATH = "/auth/login";
constexpr const char* PERMISSION_PATH = "/auth/permission";
constexpr const char* LOGOUT_PATH = "/auth/logout";
constexpr const char* REST_PATH = "/restserver.php";
constexpr int NO_REPLY = -1;

using Fields = std::map<std::string, std::string>;

/// A JSON scalar as the delegates read it; false for anything else.
bool ScalarText(const nlohmann::json& value, std::string& out)
{
    if (value.is_string())
    {
        out = value.get<std::string>();
    }
    else if (value.is_number_integer())
    {
        out = value.dump();
    }
    else if (value.is_boolean())
    {
        out = value.get<bool>() ? "1" : "0";
    }
    else
    {
        return false;
    }
    return true;
}

/// The row of a JSON object: its scalar fields as text.
SocialNetworkRow RowOf(const nlohmann::json& object)
{
    SocialNetworkRow row;
    for (const auto& [name, field] : object.items())
    {
        std::string text;
        if (ScalarText(field, text))
        {
            row[name] = text;
        }
    }
    return row;
}

/// What one signed post brought back.
struct Outcome
{
    bool ok = false;
    SocialNetworkResult result;
    int code = NO_REPLY;
    std::string message;
    std::string body;
};

struct SessionCore
{
    SocialNetworkSessionDelegate* delegate = nullptr;
    std::string apiKey;
    std::string apiSecret;
    std::string sessionKey;
    std::int64_t uid = 0;
    long long callId = 0;
};

class HttpSession : public SocialNetworkSession
{
public:
    HttpSession(std::string host, TavlinkMainThreadQueue& reports, TavlinkBackgroundWork& work,
                const std::atomic<bool>& keepGoing, std::shared_ptr<SessionCore> core)
        : m_host(std::move(host)),
          m_reports(reports),
          m_work(work),
          m_keepGoing(keepGoing),
          m_core(std::move(core))
    {
    }

    bool resume() override
    {
        // Only a session of this run can be resumed: its key is never written down.
        if (m_core->sessionKey.empty())
        {
            return false;
        }
        Report([](SessionCore& core) { core.delegate->sessionDidLogin(); });
        return true;
    }

    void logout() override
    {
        Post(LOGOUT_PATH, {},
             [](SessionCore& core, const Outcome&)
             {
                 core.sessionKey.clear();
                 core.uid = 0;
                 core.delegate->sessionDidLogout();
             });
    }

    std::int64_t uid() const override { return m_core->uid; }

    void showLoginDialog() override
    {
        Post(LOGIN_PATH, {},
             [](SessionCore& core, const Outcome& outcome)
             {
                 const auto get = [&](const char* name) {
                     return outcome.result.rows.empty() ? std::string()
                                                        : Value(outcome.result.rows[0], name);
                 };
                 const std::string key = outcome.ok ? get("session_key") : "";
                 const std::string uid = get("uid");
                 std::int64_t id = 0;
                 const auto [end, error] = std::from_chars(uid.data(), uid.data() + uid.size(), id);
                 if (!outcome.ok || key.empty() || error != std::errc() ||
                     end != uid.data() + uid.size())
                 {
                     std::fprintf(stderr, "social network: the login failed (%d)\n", outcome.code);
                     core.delegate->sessionLoginCancelled();
                     return;
                 }
                 core.sessionKey = key;
                 core.uid = id;
                 core.delegate->sessionDidLogin();
             });
    }

    void showPermissionDialog(const std::string& permission) override
    {
        Post(PERMISSION_PATH, {{"ext_perm", permission}},
             [](SessionCore& core, const Outcome& outcome)
             {
                 if (!outcome.ok)
                 {
                     core.delegate->dialogFailed(outcome.code, outcome.message);
                 }
             });
    }

    void send(const std::string& method,
              const std::map<std::string, std::string>& parameters) override
    {
        Fields fields(parameters.begin(), parameters.end());
        fields["method"] = method;
        Post(REST_PATH, std::move(fields),
             [method](SessionCore& core, const Outcome& outcome)
             {
                 if (outcome.ok)
                 {
                     core.delegate->requestLoaded(method, outcome.result);
                 }
                 else
                 {
                     core.delegate->requestFailed(method, outcome.code, outcome.message);
                 }
             });
    }

    void fetchPicture(const std::string& url) override
    {
        const std::weak_ptr<SessionCore> weak = m_core;
        auto picture = std::make_shared<TavlinkImage>();
        const std::atomic<bool>* keepGoing = &m_keepGoing;
        // Pictures come from the service itself, never from an address a reply names elsewhere.
        const bool onService = url.rfind(m_host + "/", 0) == 0;
        m_work.Run(
            [url, picture, keepGoing, onService]
            {
                if (!onService)
                {
                    std::fprintf(stderr, "social network: a picture off the service refused\n");
                    return false;
                }
                ZnpFetchTime time;
                time.keepGoing = keepGoing;
                const ZnpReply reply = ZnpFetch(url, nullptr, time);
                if (!reply.received || reply.status != 200 ||
                    reply.body.size() > HttpSocialNetwork::MAX_REPLY_BYTES)
                {
                    return false;
                }
                std::string body = reply.body;
                const PictureFile file(::fmemopen(body.data(), body.size(), "rb"));
                return file != nullptr && ChooseAvatarViewController::ReadPng(
                                              file.get(), "a friend's picture", *picture);
            },
            [weak, url, picture](bool)
            {
                if (const std::shared_ptr<SessionCore> core = weak.lock())
                {
                    core->delegate->pictureLoaded(url, *picture);
                }
            });
    }

private:
    static std::string Value(const SocialNetworkRow& row, const char* name)
    {
        const auto found = row.find(name);
        return found != row.end() ? found->second : std::string();
    }

    /// Runs report with the core on the main thread, unless the session has gone.
    void Report(std::function<void(SessionCore&)> report)
    {
        const std::weak_ptr<SessionCore> weak = m_core;
        m_reports.Post(
            [weak, report = std::move(report)]
            {
                if (const std::shared_ptr<SessionCore> core = weak.lock())
                {
                    report(*core);
                }
            });
    }

    /// Signs fields with the application's values and posts them to path of the service; done
    /// gets the outcome on the main thread.
    void Post(const char* path, Fields fields,
              std::function<void(SessionCore&, const Outcome&)> done)
    {
        SessionCore& core = *m_core;
        fields["api_key"] = core.apiKey;
        fields["format"] = "JSON";
        fields["call_id"] = std::to_string(++core.callId);
        if (!core.sessionKey.empty())
        {
            fields["session_key"] = core.sessionKey;
        }
        std::string signedText;
        std::string body;
        for (const auto& [name, value] : fields)
        {
            signedText += name + "=" + value;
            body += (body.empty() ? "" : "&") + OrbnetPercentEncode(name) + "=" +
                    OrbnetPercentEncode(value);
        }
        // The transport adds its own version field, "v", which is not signed.
        body += "&sig=" + md5HexDigest(signedText + core.apiSecret);
        const std::string url = m_host + path;
        const std::string method = fields.count("method") != 0 ? fields["method"] : path;
        auto outcome = std::make_shared<Outcome>();
        const std::atomic<bool>* keepGoing = &m_keepGoing;
        m_work.Run(
            [url, body, method, outcome, keepGoing]
            {
                ZnpFetchTime time;
                time.keepGoing = keepGoing;
                const ZnpReply reply = ZnpFetch(url, &body, time);
                if (!reply.received || reply.status != 200)
                {
                    outcome->message = "no reply from the social network";
                    std::fprintf(stderr, "social network: %s: no reply (status %d)\n",
                                 method.c_str(), reply.status);
                    return false;
                }
                outcome->ok = HttpSocialNetwork::DecodeReply(reply.body, outcome->result,
                                                             outcome->code, outcome->message);
                return outcome->ok;
            },
            [weak = std::weak_ptr<SessionCore>(m_core), outcome, done = std::move(done)](bool)
            {
                if (const std::shared_ptr<SessionCore> alive = weak.lock())
                {
                    done(*alive, *outcome);
                }
            });
    }

    std::string m_host;
    TavlinkMainThreadQueue& m_reports;
    TavlinkBackgroundWork& m_work;
    const std::atomic<bool>& m_keepGoing;
    std::shared_ptr<SessionCore> m_core;
};

}  // namespace

std::unique_ptr<HttpSocialNetwork> HttpSocialNetwork::Create(const std::string& host)
{
    if (host.rfind("http://", 0) != 0 || host.find_first_of("/?#@", 7) != std::string::npos)
    {
        std::fprintf(stderr,
                     "social network: the host \"%s\" is not on this machine: none is used\n",
                     host.c_str());
        return nullptr;
    }
    return std::unique_ptr<HttpSocialNetwork>(new HttpSocialNetwork(host));
}

HttpSocialNetwork::HttpSocialNetwork(std::string host)
    : m_host(std::move(host)), m_work(std::make_unique<TavlinkBackgroundWork>(m_reports))
{
}

HttpSocialNetwork::~HttpSocialNetwork()
{
    m_keepGoing = false;
    m_work.reset();
}

std::unique_ptr<SocialNetworkSession> HttpSocialNetwork::MakeSession(
    const SocialNetworkCredentials& credentials, SocialNetworkSessionDelegate& delegate)
{
    auto core = std::make_shared<SessionCore>();
    core->delegate = &delegate;
    core->apiKey = credentials.apiKey;
    core->apiSecret = credentials.apiSecret;
    return std::make_unique<HttpSession>(m_host, m_reports, *m_work, m_keepGoing, std::move(core));
}

bool HttpSocialNetwork::DecodeReply(const std::string& body, SocialNetworkResult& out, int& code,
                                    std::string& message)
{
    out = SocialNetworkResult();
    code = NO_REPLY;
    message.clear();
    if (body.size() > MAX_REPLY_BYTES)
    {
        message = "the reply is too large";
        std::fprintf(stderr, "social network: a reply above %zu bytes refused\n", MAX_REPLY_BYTES);
        return false;
    }
    const nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded())
    {
        message = "the reply is not JSON";
        std::fprintf(stderr, "social network: a reply that is not JSON refused\n");
        return false;
    }
    if (value.is_object())
    {
        const auto error = value.find("error_code");
        if (error != value.end())
        {
            const std::int64_t number =
                error->is_number_integer() ? error->get<std::int64_t>() : NO_REPLY;
            code = number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : NO_REPLY;
            const auto text = value.find("error_msg");
            message = text != value.end() && text->is_string() ? text->get<std::string>() : "";
            return false;
        }
        out.rows.push_back(RowOf(value));
        return true;
    }
    if (value.is_array())
    {
        for (const nlohmann::json& element : value)
        {
            if (out.rows.size() == MAX_ROWS)
            {
                std::fprintf(stderr, "social network: a reply of more than %zu rows cut\n",
                             MAX_ROWS);
                break;
            }
            if (!element.is_object())
            {
                continue;
            }
            out.rows.push_back(RowOf(element));
        }
        return true;
    }
    if (!ScalarText(value, out.text))
    {
        message = "the reply is empty";
        return false;
    }
    return true;
}
