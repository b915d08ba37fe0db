#include "platform/LocalGameKit.h"

#include <algorithm>

namespace platform
{

namespace
{

std::size_t Index(GameKitScreen screen)
{
    return static_cast<std::size_t>(screen);
}

}  // namespace

LocalGameKit::LocalGameKit() = default;

LocalGameKit::~LocalGameKit() = default;

void LocalGameKit::complete(const GameKitCompletion& completion,
                            const std::optional<GameKitError>& error)
{
    if (completion)
    {
        completion(error ? &*error : nullptr);
    }
}

void LocalGameKit::authenticateLocalPlayer(GameKitCompletion completion)
{
    m_pendingAuthentication = std::move(completion);
    if (!m_deferred)
    {
        (void)finishAuthentication();
    }
}

bool LocalGameKit::finishAuthentication()
{
    if (!m_pendingAuthentication)
    {
        return false;
    }
    GameKitCompletion completion = std::move(m_pendingAuthentication);
    m_pendingAuthentication = nullptr;
    m_signedIn = !m_authenticationError.has_value();
    complete(completion, m_authenticationError);
    return true;
}

std::string LocalGameKit::localPlayerId() const
{
    return m_signedIn ? m_playerId : std::string();
}

std::string LocalGameKit::localPlayerAlias() const
{
    return m_signedIn ? m_playerAlias : std::string();
}

void LocalGameKit::loadFriends(std::function<void(int count, const GameKitError* error)> done)
{
    if (done)
    {
        done(m_friendCount, nullptr);
    }
}

void LocalGameKit::setInviteHandler(
    std::function<void(const GameKitInvite*, const std::vector<std::string>&)> handler)
{
    m_inviteHandler = std::move(handler);
}

void LocalGameKit::setAuthenticationChangedObserver(std::function<void()> observer)
{
    m_authenticationChanged = std::move(observer);
}

void LocalGameKit::presentScreen(GameKitScreen screen, IGameKitDelegate* delegate,
                                 const GameKitMatchRequest* request, const GameKitInvite* invite)
{
    m_screenOpen[Index(screen)] = true;
    m_screenDelegates[Index(screen)] = delegate;
    if (screen == GameKitScreen::Matchmaker)
    {
        m_lastRequest = request != nullptr ? std::optional(*request) : std::nullopt;
        m_lastInvite = invite != nullptr ? std::optional(*invite) : std::nullopt;
    }
}

void LocalGameKit::dismissScreen(GameKitScreen screen)
{
    m_screenOpen[Index(screen)] = false;
    m_screenDelegates[Index(screen)] = nullptr;
}

bool LocalGameKit::isScreenOpen(GameKitScreen screen) const
{
    return m_screenOpen[Index(screen)];
}

void LocalGameKit::setMatchDelegate(GameKitMatch& match, IGameKitDelegate* delegate)
{
    if (m_match != nullptr && &match == m_match.get())
    {
        m_matchDelegate = delegate;
    }
}

void LocalGameKit::reportScore(std::int64_t value, const std::string& category,
                               GameKitCompletion completion)
{
    if (!m_reportError)
    {
        m_scores.push_back(Score{value, category});
    }
    complete(completion, m_reportError);
}

void LocalGameKit::reportAchievement(const std::string& identifier, double percentComplete,
                                     GameKitCompletion completion)
{
    if (!m_reportError)
    {
        m_achievements.push_back(Achievement{identifier, percentComplete});
    }
    complete(completion, m_reportError);
}

void LocalGameKit::setLocalPlayer(std::string id, std::string alias)
{
    m_playerId = std::move(id);
    m_playerAlias = std::move(alias);
}

void LocalGameKit::setAuthenticationError(std::optional<GameKitError> error)
{
    m_authenticationError = std::move(error);
}

void LocalGameKit::setReportError(std::optional<GameKitError> error)
{
    m_reportError = std::move(error);
}

void LocalGameKit::signOut()
{
    m_signedIn = false;
    if (m_authenticationChanged)
    {
        m_authenticationChanged();
    }
}

void LocalGameKit::acceptInvite(const char* inviterId)
{
    if (!m_inviteHandler)
    {
        return;
    }
    const std::vector<std::string> noPlayers;
    if (inviterId == nullptr)
    {
        m_inviteHandler(nullptr, noPlayers);
        return;
    }
    const GameKitInvite invite{inviterId};
    m_inviteHandler(&invite, noPlayers);
}

bool LocalGameKit::closeScreen(GameKitScreen screen)
{
    if (!isScreenOpen(screen))
    {
        return false;
    }
    IGameKitDelegate* delegate = m_screenDelegates[Index(screen)];
    if (delegate == nullptr)
    {
        dismissScreen(screen);
        return true;
    }
    switch (screen)
    {
        case GameKitScreen::Achievements:
            delegate->achievementViewControllerDidFinish();
            break;
        case GameKitScreen::Leaderboards:
            delegate->leaderboardViewControllerDidFinish();
            break;
        case GameKitScreen::Matchmaker:
            delegate->matchmakerViewControllerWasCancelled();
            break;
    }
    return true;
}

bool LocalGameKit::findMatch(std::vector<std::string> players, int expected)
{
    if (!isScreenOpen(GameKitScreen::Matchmaker))
    {
        return false;
    }
    m_match = std::make_unique<GameKitMatch>();
    m_match->playerIDs = std::move(players);
    m_match->expectedPlayerCount = expected;
    m_matchDelegate = nullptr;
    if (IGameKitDelegate* delegate = m_screenDelegates[Index(GameKitScreen::Matchmaker)])
    {
        delegate->matchmakerViewControllerDidFindMatch(*m_match);
    }
    return true;
}

bool LocalGameKit::failMatchmaker(const GameKitError& error)
{
    if (!isScreenOpen(GameKitScreen::Matchmaker))
    {
        return false;
    }
    if (IGameKitDelegate* delegate = m_screenDelegates[Index(GameKitScreen::Matchmaker)])
    {
        delegate->matchmakerViewControllerDidFailWithError(error);
    }
    return true;
}

bool LocalGameKit::connectPlayer(const std::string& playerId)
{
    if (m_match == nullptr)
    {
        return false;
    }
    m_match->playerIDs.push_back(playerId);
    if (m_match->expectedPlayerCount > 0)
    {
        --m_match->expectedPlayerCount;
    }
    if (m_matchDelegate != nullptr)
    {
        m_matchDelegate->matchPlayerDidChangeState(*m_match, playerId, GAMEKIT_PLAYER_CONNECTED);
    }
    return true;
}

bool LocalGameKit::disconnectPlayer(const std::string& playerId)
{
    if (m_match == nullptr)
    {
        return false;
    }
    std::vector<std::string>& players = m_match->playerIDs;
    const auto found = std::find(players.begin(), players.end(), playerId);
    if (found == players.end())
    {
        return false;
    }
    players.erase(found);
    if (m_matchDelegate != nullptr)
    {
        m_matchDelegate->matchPlayerDidChangeState(*m_match, playerId, GAMEKIT_PLAYER_DISCONNECTED);
    }
    return true;
}

bool LocalGameKit::failMatch(const GameKitError& error)
{
    if (m_match == nullptr)
    {
        return false;
    }
    if (m_matchDelegate != nullptr)
    {
        m_matchDelegate->matchDidFailWithError(error);
    }
    return true;
}

}  // namespace platform
