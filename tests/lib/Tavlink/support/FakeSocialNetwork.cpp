#include "support/FakeSocialNetwork.h"

class FakeSocialNetworkSession : public SocialNetworkSession
{
public:
    FakeSocialNetworkSession(FakeSocialNetwork& network, SocialNetworkSessionDelegate& delegate)
        : m_network(network), m_delegate(delegate)
    {
    }

    bool resume() override
    {
        m_network.calls.push_back("resume");
        if (!m_network.storedSession)
        {
            return false;
        }
        Later([this] { m_delegate.sessionDidLogin(); });
        return true;
    }
    void logout() override
    {
        m_network.calls.push_back("logout");
        m_network.storedSession = false;
        Later([this] { m_delegate.sessionDidLogout(); });
    }
    std::int64_t uid() const override { return m_network.userId; }
    void showLoginDialog() override
    {
        m_network.calls.push_back("login dialog");
        if (m_network.loginAccepted)
        {
            m_network.storedSession = true;
            Later([this] { m_delegate.sessionDidLogin(); });
        }
        else
        {
            Later([this] { m_delegate.sessionLoginCancelled(); });
        }
    }
    void showPermissionDialog(const std::string& permission) override
    {
        m_network.calls.push_back("permission dialog " + permission);
    }
    void send(const std::string& method,
              const std::map<std::string, std::string>& parameters) override
    {
        m_network.calls.push_back("send " + method);
        m_network.parameters.push_back(parameters);
        Later([this, method] { Answer(method); });
    }
    void fetchPicture(const std::string& url) override
    {
        m_network.calls.push_back("picture " + url);
        Later(
            [this, url] {
                m_delegate.pictureLoaded(url,
                                         TavlinkImage{2, 2, std::vector<std::uint8_t>(16, 200)});
            });
    }

private:
    void Later(std::function<void()> answer) { m_network.m_answers.push_back(std::move(answer)); }

    void Answer(const std::string& method)
    {
        SocialNetworkResult result;
        if (method == "facebook.fql.query")
        {
            result.rows.push_back(
                {{"uid", std::to_string(m_network.userId)}, {"name", m_network.userName}});
        }
        else if (method == "facebook.friends.get")
        {
            for (const FakeSocialNetwork::Friend& user : m_network.friends)
            {
                result.rows.push_back({{"uid", user.uid}});
            }
        }
        else if (method == "facebook.users.getinfo")
        {
            for (const FakeSocialNetwork::Friend& user : m_network.friends)
            {
                SocialNetworkRow row = {{"name", user.name}};
                if (!user.picture.empty())
                {
                    row["pic_square"] = user.picture;
                }
                result.rows.push_back(row);
            }
        }
        else if (method == "facebook.users.hasAppPermission")
        {
            result.text = m_network.statusPermission ? "1" : "0";
        }
        else if (method == "facebook.users.setStatus" && !m_network.statusErrors.empty())
        {
            const int code = m_network.statusErrors.front();
            m_network.statusErrors.pop_front();
            m_delegate.requestFailed(method, code, "refused");
            return;
        }
        m_delegate.requestLoaded(method, result);
    }

    FakeSocialNetwork& m_network;
    SocialNetworkSessionDelegate& m_delegate;
};

std::unique_ptr<SocialNetworkSession> FakeSocialNetwork::MakeSession(
    const SocialNetworkCredentials& credentials, SocialNetworkSessionDelegate& delegate)
{
    credentialsSeen.push_back(credentials);
    return std::make_unique<FakeSocialNetworkSession>(*this, delegate);
}

int FakeSocialNetwork::Deliver()
{
    int ran = 0;
    while (!m_answers.empty())
    {
        std::function<void()> answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer();
        ++ran;
    }
    return ran;
}
