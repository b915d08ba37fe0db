#pragma once

#include "Tavlink/RecipientBubbles.h"
#include "Tavlink/TableViewController.h"
#include "platform/WebView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ComposerHost;

/// One recipient of the mail composer.
struct MailRecipient
{
    std::string name;
    std::string address;
};

/// What the mail composer works with.
struct SendMailSetup
{
    /// The address book the picker offers (sorted by name).
    std::vector<AddressBookPerson> addressBook;
    /// The desktop's mail program ("" none: sending says mail is unavailable).
    std::string mailProgram;
};

/// The body the mail composer posts to the social service: "&email[]=" and each address, then
/// "&name[]=" and each name, every value percent-encoded.
[[nodiscard]] std::string MailSendBody(const std::vector<MailRecipient>& recipients);

/// The composer that recommends the game by mail: recipients as bubbles (typed addresses or
/// address-book people), the service's preview page with its subject, and "Send", which posts
/// the recipients to the service and hands the mail to the desktop's mail program. Main thread.
class SendMailViewController : private platform::WebViewDelegate
{
public:
    /// host is not owned and must outlive the composer.
    SendMailViewController(ComposerHost& host, SendMailSetup setup);
    ~SendMailViewController();
    SendMailViewController(const SendMailViewController&) = delete;
    SendMailViewController& operator=(const SendMailViewController&) = delete;

    /// The preview and send address as a path format with one "%@" for the game id.
    void setUrlView(std::string urlView) { m_urlView = std::move(urlView); }
    void setGameId(std::string gameId) { m_gameId = std::move(gameId); }
    /// Opens the composer empty and loads the preview.
    void reinit();
    [[nodiscard]] bool isOpen() const { return m_open; }

    /// A touch on the recipients box: ends a running address entry (false) or starts one (true).
    bool startAddMail();
    /// Text typed into the address entry; a space, ";" or "," ends the entry (the rest of the
    /// typed text is dropped).
    void typeAddress(const std::string& text);
    /// The Backspace key of the address entry: its last character goes.
    void eraseAddressCharacter();
    /// The Return key of the address entry.
    void textFieldShouldReturn() { EndAddressEntry(); }
    /// The address entry's frame; nullopt while there is none.
    [[nodiscard]] std::optional<PortalRect> addressField() const;
    [[nodiscard]] const std::string& addressText() const { return m_textFieldForEdit; }

    /// A touch on bubble index removes that recipient.
    void touchBubble(std::size_t index);
    /// The add button: opens the address-book picker over the composer.
    void showPicker();
    /// The open picker (null while closed).
    [[nodiscard]] TableViewController* picker() { return m_mailController.get(); }
    void doneSelectMail();
    void cancelSelectMail();

    void doneSendMail();
    void cancelSendMail();

    [[nodiscard]] const std::vector<MailRecipient>& recipients() const { return m_recipients; }
    [[nodiscard]] const RecipientBubbles& bubbles() const { return m_bubbles; }
    [[nodiscard]] const std::string& subject() const { return m_subject; }
    /// The title bar: the composer's or, while the picker is open, the picker's.
    [[nodiscard]] const std::string& title() const { return m_title; }
    [[nodiscard]] platform::WebView* preview() const { return m_myWebView.get(); }

private:
    bool shouldStartLoad(platform::WebView& view,
                         const platform::NavigationRequest& request) override;
    void didStartLoad(platform::WebView&) override {}
    void didFinishLoad(platform::WebView& view) override;
    void didFailLoad(platform::WebView& view, const std::string& reason) override;

    [[nodiscard]] std::string SendAddress() const;
    void EndAddressEntry();
    void AddRecipient(MailRecipient recipient);
    void Close();

    ComposerHost& m_host;
    SendMailSetup m_setup;
    std::string m_urlView;
    std::string m_gameId;
    std::vector<MailRecipient> m_recipients;
    RecipientBubbles m_bubbles{MailRecipientBox()};
    bool m_addressEntry = false;
    std::string m_textFieldForEdit;
    PortalRect m_addressFrame;
    std::unique_ptr<TableViewController> m_mailController;
    std::vector<AddressBookPerson> m_pickerPeople;
    std::unique_ptr<platform::WebView> m_myWebView;
    bool m_ownLoad = false;
    std::string m_subject;
    std::string m_mailText;
    std::string m_title;
    bool m_open = false;
};
