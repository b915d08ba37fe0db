// The unlock banner's message flow and animation. Messages are "0||N" texts joined with ';';
// the banner's own list is split when it is picked up, so a trophy unlocked meanwhile waits in
// teava for the next banner. A finished banner leaves its host view, so banners never pile up
// in it.
#include "Tavlink/TrophyUnlockPopup.h"

#include "Tavlink/TavlinkPaths.h"
#include "platform/FrameClock.h"

#include <charconv>
#include <cstdio>

namespace
{

constexpr std::size_t MAX_TITLE_BYTES = 1024;
constexpr float FADE_STEP = 0.01f;
constexpr float DISMISS_STEP = 0.05f;
constexpr int LABEL_X_PT = 63;
constexpr int LABEL_WIDTH_PT = 233;
constexpr int LABEL_HEIGHT_PT = 31;
constexpr int MESSAGE_Y_PT = 23;
constexpr int ICON_X_PT = 12;
constexpr int ICON_Y_PT = 5;
constexpr int ICON_SIZE_PT = 48;

/// The first maxBytes of path's content, without a closing line break; "" when unreadable.
std::string ReadSmallText(const std::string& path, std::size_t maxBytes)
{
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return {};
    }
    std::string text(maxBytes, '\0');
    text.resize(std::fread(text.data(), 1, maxBytes, file));
    std::fclose(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    {
        text.pop_back();
    }
    return text;
}

std::vector<std::string> Split(const std::string& text, std::string_view separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
        {
            return parts;
        }
        start = at + separator.size();
    }
}

}  // namespace

std::uint64_t TrophyUnlockPopup::NowUs() const
{
    return m_clock != nullptr ? m_clock->nowUs() : 0;
}

void TrophyUnlockPopup::initShowUnlockMessageWithView(PopupHostView* view)
{
    m_applicationView = view;
    m_popupMessagesJobsDone = true;
    m_teava.clear();
}

void TrophyUnlockPopup::addMessage(int trophy)
{
    const std::string savePath = TavlinkGetSaveFilePath("save.txt");
    std::FILE* file = savePath.empty() ? nullptr : std::fopen(savePath.c_str(), "a");
    if (file != nullptr)
    {
        std::fprintf(file, "%d,", trophy);
        std::fclose(file);
    }
    else
    {
        std::fprintf(stderr, "social portal: trophy %d not recorded in save.txt\n", trophy);
    }
    const std::string message = "0||" + std::to_string(trophy);
    if (m_popupMessagesJobsDone)
    {
        m_strServerResponse =
            m_strServerResponse.empty() ? message : m_strServerResponse + ";" + message;
        initAndPreparePopupMessages();
    }
    else
    {
        m_teava = m_teava.empty() ? message : m_teava + ";" + message;
    }
}

void TrophyUnlockPopup::initAndPreparePopupMessages()
{
    m_popupMessagesJobsDone = true;
    const std::uint64_t now = NowUs();
    if (!m_animTimer.valid)
    {
        m_animTimer.Arm(now, ANIMATION_TICK_US, true);
    }
    if (!m_checkTimer.valid)
    {
        m_checkTimer.Arm(now, CHECK_PERIOD_US, true);
    }
}

void TrophyUnlockPopup::setPortrait(bool portrait)
{
    m_windowX = portrait ? PORTRAIT_X_PT : LANDSCAPE_X_PT;
    LayOut();
}

void TrophyUnlockPopup::dismiss()
{
    if (m_animState != IDLE)
    {
        m_animState = DISMISS;
        m_waitTimer.Invalidate();
    }
}

void TrophyUnlockPopup::Update(bool browserHaveActivity)
{
    const std::uint64_t now = NowUs();
    if (m_checkTimer.Fire(now))
    {
        checkForPopupNewMessagesMethod();
    }
    if (m_waitTimer.Fire(now))
    {
        popupShowMessageTimeExpireMethod();
    }
    if (m_animTimer.Fire(now) && m_animState != IDLE && !browserHaveActivity)
    {
        updatePopupMethod();
    }
}

void TrophyUnlockPopup::checkForPopupNewMessagesMethod()
{
    if (!m_popupMessagesJobsDone || m_animState == DISMISS)
    {
        return;
    }
    if (m_strServerResponse.empty())
    {
        return;
    }
    m_messages = Split(m_strServerResponse, ";");
    m_currentMessage = 0;
    m_popupMessagesJobsDone = false;
    getNextPopupMessage();
    m_animState = CREATE;
}

void TrophyUnlockPopup::getNextPopupMessage()
{
    if (m_currentMessage >= m_messages.size())
    {
        return;
    }
    // "sender||icon||text" or "sender||text"; the trophy messages are of the second form.
    const std::vector<std::string> parts = Split(m_messages[m_currentMessage], "||");
    const std::string& text = parts.size() == 3 ? parts[2] : parts.back();
    int trophy = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), trophy);
    m_messageTrophy = error == std::errc() && end == text.data() + text.size() ? trophy : -1;
    m_messageText = m_messageTrophy >= 0
                        ? ReadSmallText(TrophyFile("titles", "_EN.txt"), MAX_TITLE_BYTES)
                        : std::string();
}

std::string TrophyUnlockPopup::TrophyFile(const char* folder, const char* suffix) const
{
    const std::string bundle = TavlinkGetBundleFolder();
    if (bundle.empty() || m_messageTrophy < 0)
    {
        return {};
    }
    return bundle + "/TROPHIES_RES/" + folder + "/" + std::to_string(m_messageTrophy) + suffix;
}

void TrophyUnlockPopup::popupShowMessageTimeExpireMethod()
{
    if (m_animState == IDLE)
    {
        m_currentMessage = 0;
        return;
    }
    ++m_currentMessage;
    m_animState = m_currentMessage >= m_messages.size() ? FADE_OUT : FADE_MESSAGE_OUT;
}

void TrophyUnlockPopup::updatePopupMethod()
{
    switch (m_animState)
    {
        case CREATE:
            m_windowY = -WINDOW_HEIGHT_PT;
            m_windowAlpha = 1.0f;
            m_messageAlpha = 1.0f;
            if (m_applicationView != nullptr)
            {
                m_applicationView->banner = TrophyBanner();
                m_applicationView->banner->title = m_unlockTitle;
                m_applicationView->banner->message = m_messageText;
                m_applicationView->banner->iconPath = TrophyFile("icons", ".png");
            }
            m_animState = SLIDE_IN;
            break;
        case SLIDE_IN:
            m_windowY += SLIDE_STEP_PT;
            if (m_windowY >= 0)
            {
                m_windowY = 0;
                m_windowAlpha = 1.0f;
                m_messageAlpha = 1.0f;
                m_waitTimer.Arm(NowUs(), MESSAGE_WAIT_US, false);
                m_animState = SHOWN;
            }
            break;
        case FADE_MESSAGE_IN:
            m_messageAlpha += FADE_STEP;
            if (m_messageAlpha >= 1.0f)
            {
                m_messageAlpha = 1.0f;
                m_waitTimer.Arm(NowUs(), MESSAGE_WAIT_US, false);
                m_animState = SHOWN;
            }
            break;
        case FADE_MESSAGE_OUT:
            m_messageAlpha -= FADE_STEP;
            if (m_messageAlpha <= 0.0f)
            {
                m_messageAlpha = 0.0f;
                getNextPopupMessage();
                if (m_applicationView != nullptr && m_applicationView->banner)
                {
                    m_applicationView->banner->message = m_messageText;
                    m_applicationView->banner->iconPath = TrophyFile("icons", ".png");
                }
                m_animState = m_currentMessage < m_messages.size() ? FADE_MESSAGE_IN : FADE_OUT;
            }
            break;
        case FADE_OUT:
        case DISMISS:
        {
            const float step = m_animState == DISMISS ? DISMISS_STEP : FADE_STEP;
            m_windowAlpha -= step;
            m_messageAlpha -= step;
            if (m_windowAlpha <= 0.0f)
            {
                Finish();
                return;
            }
            break;
        }
        default:
            break;
    }
    LayOut();
}

void TrophyUnlockPopup::Finish()
{
    m_animState = IDLE;
    m_popupMessagesJobsDone = true;
    m_strServerResponse.clear();
    m_messages.clear();
    m_currentMessage = 0;
    m_animTimer.Invalidate();
    m_checkTimer.Invalidate();
    m_waitTimer.Invalidate();
    if (m_applicationView != nullptr)
    {
        m_applicationView->banner.reset();
    }
    if (!m_teava.empty())
    {
        m_strServerResponse = m_teava;
        m_teava.clear();
        initAndPreparePopupMessages();
    }
}

void TrophyUnlockPopup::LayOut()
{
    if (m_applicationView == nullptr || !m_applicationView->banner)
    {
        return;
    }
    TrophyBanner& banner = *m_applicationView->banner;
    const int x = m_windowX;
    const int y = m_windowY;
    banner.window = {x, y, WINDOW_WIDTH_PT, WINDOW_HEIGHT_PT};
    banner.titleFrame = {x + LABEL_X_PT, y, LABEL_WIDTH_PT, LABEL_HEIGHT_PT};
    banner.messageFrame = {x + LABEL_X_PT, y + MESSAGE_Y_PT, LABEL_WIDTH_PT, LABEL_HEIGHT_PT};
    banner.iconFrame = {x + ICON_X_PT, y + ICON_Y_PT, ICON_SIZE_PT, ICON_SIZE_PT};
    banner.windowAlpha = m_windowAlpha;
    banner.messageAlpha = m_messageAlpha;
}
