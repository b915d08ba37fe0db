#pragma once

/// What the social login state asks of the portal view controller. Called on the main thread
/// only (the state posts its calls through the main-thread queue).
class TavlinkPortal
{
public:
    /// Shows an alert with text (valid during the call).
    virtual void startAlert(const char* text) = 0;
    /// Reloads the portal's current page.
    virtual void reloadPage() = 0;
    /// The avatar upload is over without a page reload (it failed): the Edit button comes back
    /// and the activity stops.
    virtual void endUploadingPhoto() = 0;
    /// Shows the unlock message of a trophy.
    virtual void addMessage(int message) = 0;
    /// Sets the language of the portal's messages (index into its eight languages).
    virtual void setGameLanguage(int language) = 0;
    /// Starts the portal's Game Center sign-in.
    virtual void startLoginGameCenter() = 0;

protected:
    ~TavlinkPortal() = default;
};
