#pragma once

#include "Tavlink/MyUITextView.h"
#include "Tavlink/RecipientBubbles.h"
#include "platform/WebView.h"

#include <memory>
#include <string>
#include <vector>

class ComposerHost;

/// The body the message composer posts: "&user_id[]=" and each id, then "&message=" and the
/// text, every value percent-encoded.
[[nodiscard]] std::string MessageSendBody(const std::vector<std::string>& userIds,
                                          const std::string& text);

/// The composer of a short portal message to portal friends: recipients picked on the service's
/// friends page shown inside it, as bubbles; "Send" posts their ids and the text to the service
/// and then shows the sent messages. Main thread only.
class SendSmsViewController : private platform::WebViewDelegate
{
public:
    /// host is not owned and must outlive the composer; udid is the device's id for the friends
    /// page.
    SendSmsViewController(ComposerHost& host, std::string udid);
    ~SendSmsViewController();
    SendSmsViewController(const SendSmsViewController&) = delete;
    SendSmsViewController& operator=(const SendSmsViewController&) = delete;

    void setAllowAddRecipients(bool allow) { m_allowAddRecipients = allow; }
    [[nodiscard]] bool allowAddRecipients() const { return m_allowAddRecipients; }
    /// Opens the composer empty.
    void initArrays();
    /// Adds a bubble showing name (the lists are the caller's to fill).
    void addTextFieldWithString(const std::string& name);
    void refreshRecipientsList() { m_bubbles.LayOut(); }
    [[nodiscard]] std::vector<std::string>& recipientsNamesArray() { return m_names; }
    [[nodiscard]] std::vector<std::string>& recipientsUsersIdArray() { return m_userIds; }
    [[nodiscard]] MyUITextView& smsContentView() { return m_smsContentView; }
    /// The text changed: the box grows with its lines up to six, then scrolls.
    void textViewDidChange();
    /// The text box and the strip that carries it.
    [[nodiscard]] PortalRect textBox() const { return m_textBox; }
    [[nodiscard]] PortalRect textStrip() const { return m_textStrip; }
    [[nodiscard]] bool textScrolls() const { return m_textScrolls; }
    [[nodiscard]] const RecipientBubbles& bubbles() const { return m_bubbles; }
    [[nodiscard]] bool isOpen() const { return m_open; }

    /// A touch on bubble index removes that recipient.
    void touchBubble(std::size_t index);
    /// The add button: the friends page opens over the composer.
    void showFriends();
    /// The close button of the friends page (shown while the page loads).
    void cancelLoadFriends();
    [[nodiscard]] bool closeButtonShown() const { return m_closeButtonShown; }
    /// The friends page (null while closed).
    [[nodiscard]] platform::WebView* friendsPage() const
    {
        return m_friendsShown ? m_myWebView.get() : nullptr;
    }

    /// Send: with recipients and text the message goes and the composer closes; otherwise an
    /// alert says what is missing.
    void done();
    /// The composer closes; its recipients and text stay until the next opening.
    void cancel();

private:
    bool shouldStartLoad(platform::WebView& view,
                         const platform::NavigationRequest& request) override;
    void didStartLoad(platform::WebView&) override {}
    void didFinishLoad(platform::WebView& view) override;
    void didFailLoad(platform::WebView& view, const std::string& reason) override;

    void CloseFriends();

    ComposerHost& m_host;
    std::string m_udid;
    bool m_allowAddRecipients = true;
    std::vector<std::string> m_names;
    std::vector<std::string> m_userIds;
    RecipientBubbles m_bubbles{MessageRecipientBox()};
    MyUITextView m_smsContentView;
    PortalRect m_textBox;
    PortalRect m_textStrip;
    bool m_textScrolls = false;
    std::unique_ptr<platform::WebView> m_myWebView;
    bool m_friendsShown = false;
    bool m_closeButtonShown = false;
    bool m_open = false;
};
