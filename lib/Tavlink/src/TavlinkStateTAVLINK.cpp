// The social state's life, its loop and its calls out. The loop holds m_lock for a pass and
// releases it while it waits, so the portal's calls on the main thread wait at most one pass;
// the portal's request flags are atomics set under m_lock, so a flag raised while the loop is
// about to wait still wakes it.
#include "Tavlink/TavlinkStateTAVLINK.h"

#include "Orbnet/OrbnetBase64.h"
#include "Orbnet/OrbnetPort.h"
#include "Tavlink/OrbnetUser.h"
#include "Tavlink/TavlinkMainThreadQueue.h"
#include "Tavlink/TavlinkPortal.h"
#include "platform/GameKit.h"

#include <utility>

std::atomic<TavlinkStateTAVLINK*> TavlinkStateTAVLINK::Singleton{nullptr};
std::atomic<int> TavlinkStateTAVLINK::m_instanceCount{0};
std::atomic<std::uint64_t> TavlinkStateTAVLINK::m_frameCount{0};

// ---- Life ----

TavlinkStateTAVLINK::TavlinkStateTAVLINK(const TavlinkEnvironment& environment)
    : m_environment(environment)
{
    if (Singleton.exchange(this) != nullptr)
    {
        OB_DEBUG_OUT("assert %s failed(%d) %s \n", "0 == Singleton", __LINE__, __FILE__);
    }
    tavlink::CIPhoneSocket::Startup();
    m_user = std::make_unique<tavlink::OrbnetUser>(tavlink::ClientSettings(environment.client));
    RegisterOnlineObject();
    m_instanceCount.fetch_add(1);
    m_frameCount.store(0);
    m_constructing.store(false);
}

TavlinkStateTAVLINK::~TavlinkStateTAVLINK()
{
    Stop();
    m_instanceCount.fetch_sub(1);
    TavlinkStateTAVLINK* self = this;
    (void)Singleton.compare_exchange_strong(self, nullptr);
}

void TavlinkStateTAVLINK::Start()
{
    if (m_loop.joinable())
    {
        return;
    }
    m_stop.store(false);
    m_loop = std::thread([this] { Update(); });
}

void TavlinkStateTAVLINK::Stop()
{
    if (!m_loop.joinable())
    {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stop.store(true);
    }
    m_wake.notify_one();
    m_loop.join();
}

void TavlinkStateTAVLINK::Update()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop.load())
    {
        if (!m_constructing.load() && m_user != nullptr)
        {
            m_user->Update();
            ServeFlags();
        }
        m_frameCount.fetch_add(1);
        // A flag waits while a request runs: requests never replace one another.
        m_wake.wait_for(lock, m_environment.passWait,
                        [this]
                        {
                            const bool flagged = m_avatarUpload.load() || m_trophyList.load() ||
                                                 m_fileUpload.load() || m_fileDownload.load();
                            return m_stop.load() || (flagged && !m_user->IsEnabled());
                        });
    }
}

void TavlinkStateTAVLINK::ServeFlags()
{
    if (m_user->IsEnabled())
    {
        return;
    }
    if (m_avatarUpload.exchange(false))
    {
        const std::vector<std::uint8_t> picture = std::move(m_picture);
        m_picture.clear();
        UploadAvatar(picture.data(), static_cast<int>(picture.size()));
    }
    else if (m_trophyList.exchange(false))
    {
        m_requestInFlight = tavlink::OrbnetUser::FUNCTION_TROPHY_LIST;
        (void)m_user->sendGetGameTrophyList(-1);
    }
    else if (m_fileUpload.exchange(false))
    {
        std::string data;
        if (!LoadFileFromLocal(m_fileName.c_str(), data))
        {
            Alert("No file to upload");
            return;
        }
        // The whole file as Base64: binary-safe, and never cut at a zero byte or a '|'.
        const std::string text = OrbnetBase64Encode(data.data(), data.size());
        m_requestInFlight = tavlink::OrbnetUser::FUNCTION_SET_STORE_DATA;
        (void)m_user->sendSetUserStoreData("saveFile", text.c_str());
    }
    else if (m_fileDownload.exchange(false))
    {
        m_requestInFlight = tavlink::OrbnetUser::FUNCTION_GET_STORE_DATA;
        (void)m_user->sendGetUserStoreData(
            "saveFile", m_downloadUserName.empty() ? nullptr : m_downloadUserName.c_str());
    }
}

// ---- Requests from the portal ----

void TavlinkStateTAVLINK::Raise(std::atomic<bool>& flag)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        flag.store(true);
    }
    m_wake.notify_one();
}

void TavlinkStateTAVLINK::RequestAvatarUpload(std::vector<std::uint8_t> png)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_picture = std::move(png);
    }
    Raise(m_avatarUpload);
}

void TavlinkStateTAVLINK::RequestTrophyList()
{
    Raise(m_trophyList);
}

void TavlinkStateTAVLINK::saveSaveFile(const char* name)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_fileName = name != nullptr ? name : "";
    }
    Raise(m_fileDownload);
}

void TavlinkStateTAVLINK::loadSaveFile(const char* name)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_fileName = name != nullptr ? name : "";
    }
    Raise(m_fileUpload);
}

void TavlinkStateTAVLINK::setDownloadUserName(const char* name)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_downloadUserName = name != nullptr ? name : "";
}

void TavlinkStateTAVLINK::setUserNumber(const char* number)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_user->setUserNumber(number);
}

void TavlinkStateTAVLINK::setUserUid(const char* uid)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_user->SetUID(uid);
}

bool TavlinkStateTAVLINK::IsIdle()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return !m_avatarUpload.load() && !m_trophyList.load() && !m_fileUpload.load() &&
           !m_fileDownload.load() && !m_user->IsEnabled();
}

void TavlinkStateTAVLINK::RegisterOnlineObject()
{
    m_user->RegisterObserver(this);
}

void TavlinkStateTAVLINK::CancelRequest()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_user->Cancel();
    m_awardsInFlight.clear();
}

// ---- Calls out, on the main thread ----

void TavlinkStateTAVLINK::Alert(const char* text)
{
    TavlinkPortal* portal = m_environment.portal;
    if (portal == nullptr || m_environment.mainThread == nullptr)
    {
        OB_DEBUG_OUT("[TavlinkState] alert without a portal: %s \n", text);
        return;
    }
    m_environment.mainThread->Post([portal, message = std::string(text)]
                                   { portal->startAlert(message.c_str()); });
}

void TavlinkStateTAVLINK::PostToPortal(void (TavlinkPortal::*call)())
{
    TavlinkPortal* portal = m_environment.portal;
    if (portal != nullptr && m_environment.mainThread != nullptr)
    {
        m_environment.mainThread->Post([portal, call] { (portal->*call)(); });
    }
}

void TavlinkStateTAVLINK::ShowMessageTrophyUnlocked(int message, int language)
{
    TavlinkPortal* portal = m_environment.portal;
    if (portal != nullptr && m_environment.mainThread != nullptr)
    {
        m_environment.mainThread->Post(
            [portal, message, language]
            {
                portal->setGameLanguage(language);
                portal->addMessage(message);
            });
    }
}

void TavlinkStateTAVLINK::LoginGameCenter()
{
    TavlinkPortal* portal = m_environment.portal;
    if (portal != nullptr && m_environment.mainThread != nullptr)
    {
        m_environment.mainThread->Post([portal] { portal->startLoginGameCenter(); });
    }
}

bool TavlinkStateTAVLINK::NotifyTrophyGameCenterWithoutReconnect(const char* identifier)
{
    platform::IGameKit* gameKit = m_environment.gameKit;
    const std::string name = identifier != nullptr ? identifier : "";
    if (gameKit == nullptr || m_environment.mainThread == nullptr)
    {
        OB_DEBUG_OUT("[TavlinkState] Game Center is unavailable: %s not reported \n", name.c_str());
        return true;
    }
    m_environment.mainThread->Post(
        [gameKit, name]
        {
            gameKit->reportAchievement(
                name, 100.0,
                [name](const platform::GameKitError* error)
                {
                    if (error != nullptr)
                    {
                        OB_DEBUG_OUT("[TavlinkState] Game Center report of %s failed: %s \n",
                                     name.c_str(), error->description.c_str());
                    }
                    else
                    {
                        OB_DEBUG_OUT("[TavlinkState] Game Center reported %s \n", name.c_str());
                    }
                });
        });
    return true;
}
