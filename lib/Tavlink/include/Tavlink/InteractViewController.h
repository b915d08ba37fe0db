#pragma once

#include "Tavlink/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// What the interaction sheet asks of the portal it sits on.
class InteractPortal
{
public:
    /// Opens path (on the social service's web host, values already encoded) over the current
    /// page, without clearing the stack.
    virtual void openServicePath(const std::string& path) = 0;
    /// Opens the mail composer for gameId with the preview and send address format (one "%@").
    virtual void sendMail(const std::string& gameId, const std::string& urlFormat) = 0;
    /// Posts status as the social-network status.
    virtual void setFaceBookStatus(const std::string& status) = 0;
    /// Opens the message composer addressed to the user only.
    virtual void sendNewMessageToFriend(const std::string& userId, const std::string& userName) = 0;

protected:
    ~InteractPortal() = default;
};

/// A sheet or an alert as shown: its title (or message) and its buttons, numbered from 0.
struct InteractChoices
{
    std::string title;
    std::vector<std::string> buttons;
};

/// The action sheet a portal page's interaction or recommend button opens: for a user, invite to
/// play, message, compare games, rate, delete or add; for a game, recommend by mail, on Twitter
/// or as a social-network status; plus the rating and delete alerts. Main thread only.
class InteractViewController
{
public:
    /// portal is not owned and must outlive the controller.
    InteractViewController(InteractPortal& portal, int language)
        : m_portal(portal), m_language(language)
    {
    }

    void setLanguage(int language) { m_language = language; }
    /// Clears both modes and takes a shown sheet or alert away.
    void reinit();
    /// Recommend mode for the game.
    void setGame(std::string gameId, std::string gameName, std::string message);
    /// Friend mode for the user.
    void setUser(std::string userId, std::string userName, bool isFriend, bool showAddFriend,
                 bool showRate);

    /// Shows the sheet of the mode; nothing without a mode.
    void showActionSheet();
    /// The sheet on screen (its cancel button last), if any.
    [[nodiscard]] const std::optional<InteractChoices>& actionSheet() const { return m_sheet; }
    /// The player pressed button index of the sheet; the sheet goes. Nothing without a sheet.
    void actionSheetClickedButtonAtIndex(int index);
    /// The alert on screen, if any.
    [[nodiscard]] const std::optional<InteractChoices>& alertView() const { return m_alert; }
    /// The player pressed button index of the alert; the alert goes.
    void alertViewClickedButtonAtIndex(int index);

    /// The address book the contact pickers offer (sorted by name).
    void setAddressBook(std::vector<AddressBookPerson> people)
    {
        m_addressBook = std::move(people);
    }
    /// The contact pickers: the address book's people with a phone number, or with an e-mail
    /// address, in a list whose rows show it, under the title "Choose phone" or the mail
    /// picker's text. No button of the sheet opens them.
    void showPickerPhone();
    void showPickerMail();
    /// Done and cancel both take the picker away.
    void doneSelect() { m_tableController.reset(); }
    void cancelSelect() { m_tableController.reset(); }
    /// The open picker (null while none is).
    [[nodiscard]] TableViewController* tableController() const { return m_tableController.get(); }
    [[nodiscard]] const std::string& pickerTitle() const { return m_pickerTitle; }

    [[nodiscard]] bool bRecommendGame() const { return m_bRecommendGame; }
    [[nodiscard]] bool bInteractFriend() const { return m_bInteractFriend; }
    [[nodiscard]] const std::string& userNameString() const { return m_userNameString; }

private:
    void OpenUserPath(const char* format);
    void ShowRateAlert();
    void ShowDeleteAlert();
    void ShowPicker(int detailField, std::string title);

    InteractPortal& m_portal;
    int m_language = 0;
    bool m_bRecommendGame = false;
    bool m_bInteractFriend = false;
    bool m_bIsFriend = false;
    bool m_bShowAddFriend = false;
    bool m_bShowRate = false;
    std::string m_userIdString;
    std::string m_userNameString;
    std::string m_iGameid;
    std::string m_sGameName;
    std::string m_sMessage;
    std::optional<InteractChoices> m_sheet;
    std::optional<InteractChoices> m_alert;
    std::vector<AddressBookPerson> m_addressBook;
    std::unique_ptr<TableViewController> m_tableController;
    std::string m_pickerTitle;
};
