#pragma once

#include "Tavlink/tavlinkViewController.h"
#include "platform/GameKit.h"

/// One page of the portal's stack.
struct tavlinkViewController::Page
{
    std::unique_ptr<platform::WebView> view;
    /// The view's next request is the portal's own load, made by the player (byGesture) or not.
    bool ownLoadPending = true;
    bool ownLoadByGesture = false;
    /// The document loading came from the portal's host by the player's own action.
    bool loadingTrusted = false;
    /// The same for the document shown.
    bool trusted = false;
    /// The shown document's title, read when it finished loading (a page that is navigating
    /// cannot be asked).
    std::string title;
};

/// Hands the Game Center screens' ends to the portal; the screens of the views make no matches.
struct tavlinkViewController::GameCenterScreens : platform::IGameKitDelegate
{
    explicit GameCenterScreens(tavlinkViewController& owner) : portal(owner) {}

    void achievementViewControllerDidFinish() override
    {
        portal.achievementViewControllerDidFinish();
    }
    void leaderboardViewControllerDidFinish() override
    {
        portal.leaderboardViewControllerDidFinish();
    }
    void matchmakerViewControllerDidFindMatch(platform::GameKitMatch&) override {}
    void matchmakerViewControllerWasCancelled() override {}
    void matchmakerViewControllerDidFailWithError(const platform::GameKitError&) override {}
    void matchPlayerDidChangeState(platform::GameKitMatch&, const std::string&, int) override {}
    void matchDidFailWithError(const platform::GameKitError&) override {}
    void matchConnectionWithPlayerFailed(const std::string&, const platform::GameKitError&) override
    {
    }
    void matchDidReceiveData(const std::vector<std::uint8_t>&, const std::string&) override {}

    tavlinkViewController& portal;
};
