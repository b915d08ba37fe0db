#include "Tavlink/InteractViewController.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/TavlinkAddress.h"
#include "Tavlink/TavlinkTexts.h"

#include <span>

namespace
{

enum class Action
{
    Mail,
    Twitter,
    FacebookStatus,
    Challenge,
    Message,
    Compare,
    Rate,
    Delete,
    Add,
};

/// A button of a sheet: its caption (a text row, or fixed text when row is negative) and what
/// it does.
struct SheetButton
{
    int row;
    const char* fixedCaption;
    Action action;
};

constexpr SheetButton RECOMMEND_SHEET[] = {{TXT_EMAIL, nullptr, Action::Mail},
                                           {-1, "Twitter", Action::Twitter},
                                           {-1, "Facebook", Action::FacebookStatus}};
constexpr SheetButton FRIEND_RATE_SHEET[] = {{TXT_CHALLENGE, nullptr, Action::Challenge},
                                             {TXT_SEND_MESSAGE, nullptr, Action::Message},
                                             {TXT_COMPARE_GAMES, nullptr, Action::Compare},
                                             {TXT_RATE, nullptr, Action::Rate},
                                             {TXT_DELETE_FRIEND, nullptr, Action::Delete}};
constexpr SheetButton FRIEND_SHEET[] = {{TXT_CHALLENGE, nullptr, Action::Challenge},
                                        {TXT_SEND_MESSAGE, nullptr, Action::Message},
                                        {TXT_COMPARE_GAMES, nullptr, Action::Compare},
                                        {TXT_DELETE_FRIEND, nullptr, Action::Delete}};
constexpr SheetButton STRANGER_ADD_SHEET[] = {{TXT_SEND_MESSAGE, nullptr, Action::Message},
                                              {TXT_COMPARE_GAMES, nullptr, Action::Compare},
                                              {TXT_ADD_FRIEND, nullptr, Action::Add}};
constexpr SheetButton STRANGER_SHEET[] = {{TXT_SEND_MESSAGE, nullptr, Action::Message},
                                          {TXT_COMPARE_GAMES, nullptr, Action::Compare}};

constexpr const char* CHALLENGE_PATH = "/tavlink/challenges/create-challenge?challenged_user_id=";
constexpr const char* COMPARE_PATH = "/tavlink/games/compare/uid/";
constexpr const char* ADD_FRIEND_PATH = "/tavlink/account/add-friend/uid/";
constexpr const char* DELETE_FRIEND_PATH = "/tavlink/friends/delete-friend/uid/";
constexpr const char* TWITTER_PATH = "/tavlink/games/recommend-via-twitter/id/";
constexpr const char* MAIL_PATH_FORMAT = "/tavlink/games/recommend-via-mail/id/%@";
constexpr std::size_t RATE_ALERT_BUTTONS = 3;

}  // namespace

void InteractViewController::reinit()
{
    m_bRecommendGame = false;
    m_bInteractFriend = false;
    m_sheet.reset();
    m_alert.reset();
}

void InteractViewController::setGame(std::string gameId, std::string gameName, std::string message)
{
    m_iGameid = std::move(gameId);
    m_sGameName = std::move(gameName);
    m_sMessage = std::move(message);
    m_bRecommendGame = true;
    m_bInteractFriend = false;
}

void InteractViewController::setUser(std::string userId, std::string userName, bool isFriend,
                                     bool showAddFriend, bool showRate)
{
    m_userIdString = std::move(userId);
    m_userNameString = std::move(userName);
    m_bIsFriend = isFriend;
    m_bShowAddFriend = showAddFriend;
    m_bShowRate = showRate;
    m_bRecommendGame = false;
    m_bInteractFriend = true;
}

namespace
{

std::span<const SheetButton> SheetOf(bool recommend, bool isFriend, bool rate, bool add)
{
    if (recommend)
    {
        return RECOMMEND_SHEET;
    }
    if (isFriend)
    {
        return rate ? std::span<const SheetButton>(FRIEND_RATE_SHEET) : FRIEND_SHEET;
    }
    return add ? std::span<const SheetButton>(STRANGER_ADD_SHEET) : STRANGER_SHEET;
}

}  // namespace

void InteractViewController::showActionSheet()
{
    if (!m_bRecommendGame && !m_bInteractFriend)
    {
        return;
    }
    InteractChoices sheet;
    sheet.title = TavlinkText(m_bRecommendGame ? TXT_RECOMMEND_VIA : TXT_INTERACT, m_language);
    for (const SheetButton& button :
         SheetOf(m_bRecommendGame, m_bIsFriend, m_bShowRate, m_bShowAddFriend))
    {
        sheet.buttons.emplace_back(button.row >= 0 ? TavlinkText(button.row, m_language)
                                                   : button.fixedCaption);
    }
    sheet.buttons.emplace_back(TavlinkText(TXT_TAVLINK_CANCEL, m_language));
    m_sheet = std::move(sheet);
}

void InteractViewController::OpenUserPath(const char* path)
{
    m_portal.openServicePath(path + OrbnetPercentEncode(m_userIdString));
}

void InteractViewController::actionSheetClickedButtonAtIndex(int index)
{
    if (!m_sheet)
    {
        return;
    }
    m_sheet.reset();
    const std::span<const SheetButton> sheet =
        SheetOf(m_bRecommendGame, m_bIsFriend, m_bShowRate, m_bShowAddFriend);
    if (index < 0 || static_cast<std::size_t>(index) >= sheet.size())
    {
        // The cancel button (last) does nothing.
        return;
    }
    switch (sheet[static_cast<std::size_t>(index)].action)
    {
        case Action::Mail:
            m_portal.sendMail(m_iGameid, MAIL_PATH_FORMAT);
            break;
        case Action::Twitter:
            m_portal.openServicePath(TWITTER_PATH + OrbnetPercentEncode(m_iGameid));
            break;
        case Action::FacebookStatus:
            m_portal.setFaceBookStatus(m_sMessage);
            break;
        case Action::Challenge:
            OpenUserPath(CHALLENGE_PATH);
            break;
        case Action::Message:
            m_portal.sendNewMessageToFriend(m_userIdString, m_userNameString);
            break;
        case Action::Compare:
            OpenUserPath(COMPARE_PATH);
            break;
        case Action::Rate:
            ShowRateAlert();
            break;
        case Action::Delete:
            ShowDeleteAlert();
            break;
        case Action::Add:
            OpenUserPath(ADD_FRIEND_PATH);
            break;
    }
}

void InteractViewController::ShowRateAlert()
{
    m_alert = InteractChoices{
        TavlinkText(TXT_RATE, m_language),
        {TavlinkText(TXT_RATE_UP, m_language), TavlinkText(TXT_RATE_DOWN, m_language),
         TavlinkText(TXT_TAVLINK_CANCEL, m_language)}};
}

void InteractViewController::ShowDeleteAlert()
{
    m_alert = InteractChoices{
        TavlinkText(TXT_DELETE_FRIEND, m_language),
        {TavlinkText(TXT_TAVLINK_CANCEL, m_language), TavlinkText(TXT_TAVLINK_OK, m_language)}};
}

void InteractViewController::alertViewClickedButtonAtIndex(int index)
{
    if (!m_alert)
    {
        return;
    }
    const bool rating = m_alert->buttons.size() == RATE_ALERT_BUTTONS;
    m_alert.reset();
    if (rating && (index == 0 || index == 1))
    {
        // The rate page's own address drops the user's page below it once loaded.
        m_portal.openServicePath("/tavlink/friends/evaluate/fid/" +
                                 OrbnetPercentEncode(m_userIdString) + "/value/" +
                                 (index == 0 ? "1" : "0") + "/iDelete=1");
    }
    else if (!rating && index == 1)
    {
        OpenUserPath(DELETE_FRIEND_PATH);
    }
}

// ---- Contact pickers ----

void InteractViewController::ShowPicker(int detailField, std::string title)
{
    m_tableController = std::make_unique<TableViewController>();
    m_tableController->setListOfItems(PeopleWithDetail(m_addressBook, detailField));
    m_tableController->setCellDetailField(detailField);
    m_tableController->viewDidLoad();
    m_pickerTitle = std::move(title);
}

void InteractViewController::showPickerPhone()
{
    ShowPicker(TableViewController::DETAIL_PHONE, "Choose phone");
}

void InteractViewController::showPickerMail()
{
    ShowPicker(TableViewController::DETAIL_MAIL, TavlinkText(TXT_CHOOSE_MAIL, m_language));
}
