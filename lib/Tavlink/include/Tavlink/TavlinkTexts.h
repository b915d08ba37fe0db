#pragma once

/// The rows of the portal's text table, each with one text per portal language.
enum TavlinkTextRow
{
    TXT_TAVLINK_LANGUAGES,
    TXT_TAVLINK_ACHIEVEMENT_UNLOCK,
    TXT_TAVLINK_NET_ERROR,
    TXT_TAVLINK_OK,
    TXT_PAGE_TITLE,
    TXT_FOOTER_INBOX,
    TXT_FOOTER_FRIENDS,
    TXT_FOOTER_HOME,
    TXT_FOOTER_GAMES,
    TXT_NO_RECIEPIENTS,
    TXT_NO_CAMERA,
    TXT_EMPTY_MESSAGE,
    TXT_DONE,
    TXT_TAVLINK_CANCEL,
    TXT_INTERACT,
    TXT_EMAIL,
    TXT_SEND,
    TXT_RECOMMEND_VIA,
    TXT_SEND_MESSAGE,
    TXT_CHOOSE_MAIL,
    TXT_NEW_MESSAGE,
    TXT_COMPARE_GAMES,
    TXT_CHALLENGE,
    TXT_DELETE_FRIEND,
    TXT_ADD_FRIEND,
    TXT_EDIT,
    TXT_RATE,
    TXT_RATE_UP,
    TXT_RATE_DOWN,
    TAVLINK_TEXT_ROWS
};

/// The portal's languages, in the order of the table's columns: EN, FR, DE, IT, SP, JP, KR, CN.
constexpr int TAVLINK_LANGUAGE_COUNT = 8;

/// The text of row in language (UTF-8, static); a language outside 0-7 reads as English, a row
/// outside the table as "".
[[nodiscard]] const char* TavlinkText(int row, int language);
