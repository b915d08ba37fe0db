#include "support/LobbyDevice.h"

#include "Netlink/COnline.h"
#include "Netlink/CSignIn.h"
#include "support/TestNote.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

LobbyDevice::LobbyDevice(std::uint16_t webPort, const std::string& folder, int maxMembers,
                         CMatching::MATCHING_PROVIDERS provider)
{
    std::ofstream(folder + "/oconf.bar") << "QGI: 4242\r\n";
    m_settings.configHost = "127.0.0.1";
    m_settings.configPort = webPort;
    m_settings.saveFolder = folder;
    m_settings.configFolder = folder;
    CMatchingTavlink::SetOrbnetSettings(m_settings);
    CMatchingTavlink::m_GameVersion = "1.0.0";
    CSignIn::s_SignInProvider = 1;
    static_cast<void>(GetOnline()->Initialize());
    GetOnline()->SetIsOnlineGame(true);
    static_cast<void>(TestNote::Register());
    CMatching::SetMatchingProvider(provider);
    m_provider = static_cast<CMatchingTavlink*>(CMatching::Get());
    if (m_provider != nullptr && m_provider->Initialize(maxMembers) >= 0)
    {
        m_ready = RunUntil([&] { return Saw(CMatching::MATCHING_EVENT_INITIALIZED); });
    }
}

LobbyDevice::~LobbyDevice()
{
    COnline::Destroy();
    CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
}

void LobbyDevice::Frame()
{
    COnline* online = GetOnline();
    online->ReceivePackets();
    COnlineImpl::Update(static_cast<float>(FRAME_MS));
    online->SendPackets();
    struct timespec pause = {0, FRAME_MS * 1000000};
    nanosleep(&pause, nullptr);
    CollectEvents();
}

void LobbyDevice::CollectEvents()
{
    const auto take = [&](CEventQueueBase& queue, int first, int last, int base)
    {
        for (int code = first; code <= last; ++code)
        {
            while (queue.ConsumeEvent(code))
            {
                m_events.push_back(base + code);
            }
        }
    };
    take(CMatching::m_eventQueue, CMatching::MATCHING_EVENT_INITIALIZED,
         CMatching::MATCHING_EVENT_INVITATION_FAILED, 0);
    if (CSignIn::s_SignIn != nullptr)
    {
        take(CSignIn::s_SignIn->m_events, SIGNIN_EVENT_LOGIN_STARTED, SIGNIN_EVENT_LOBBY_MESSAGE,
             SIGNIN_BASE);
    }
    take(CMatchingTavlink::s_eventQueueTavlinkInternal, TAVLINK_INTERNAL_GAME_LAUNCH,
         TAVLINK_INTERNAL_BECAME_MASTER, TAVLINK_BASE);
}

bool LobbyDevice::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        Frame();
    }
    return true;
}

bool LobbyDevice::SignIn(const char* user, const char* password)
{
    CSignIn* signIn = CSignIn::s_SignIn;
    if (signIn == nullptr)
    {
        return false;
    }
    std::string userText = user;
    std::string passwordText = password;
    CSignInCredentials credentials(userText.data(), passwordText.data(), nullptr);
    static_cast<void>(signIn->SignIn(credentials));
    const auto failed = [&]
    {
        return Saw(SIGNIN_BASE + SIGNIN_EVENT_LOGIN_FAILED) ||
               Saw(SIGNIN_BASE + SIGNIN_EVENT_LOGIN_REFUSED) ||
               Saw(SIGNIN_BASE + SIGNIN_EVENT_NETWORK_ERROR) ||
               Saw(SIGNIN_BASE + SIGNIN_EVENT_TIMEOUT);
    };
    return RunUntil([&] { return signIn->m_signedIn || failed(); }) && signIn->m_signedIn;
}

bool LobbyDevice::Saw(int code) const
{
    return std::find(m_events.begin(), m_events.end(), code) != m_events.end();
}
