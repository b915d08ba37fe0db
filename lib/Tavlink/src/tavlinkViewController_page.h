#pragma once

#include "Tavlink/tavlinkViewController.h"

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
