// The mail composer. Typed addresses become recipients only when they are one plain address;
// every value sent is percent-encoded; the send and the hand-off to the desktop's mail program
// run in the background, after the composer has closed.
#include "Tavlink/SendMailViewController.h"

#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/ComposerHost.h"
#include "Tavlink/DesktopMail.h"
#include "Tavlink/SectionedNames.h"
#include "Tavlink/TavlinkAddress.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/ZnpFetch.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int ENTRY_START_WIDTH_PT = 30;
constexpr int ENTRY_MAX_WIDTH_PT = 290;
constexpr int ENTRY_RIGHT_LIMIT_PT = 295;
constexpr int MAIL_NEW_ROW_X_PT = 8;
constexpr const char* MAIL_UNAVAILABLE =
    "Mail is unavailable: this computer has no mail program (xdg-email).";

}  // namespace

std::string MailSendBody(const std::vector<MailRecipient>& recipients)
{
    std::string body;
    for (const MailRecipient& recipient : recipients)
    {
        body += TavlinkFormField("email[]", recipient.address);
    }
    for (const MailRecipient& recipient : recipients)
    {
        body += TavlinkFormField("name[]", recipient.name);
    }
    return body;
}

SendMailViewController::SendMailViewController(ComposerHost& host, SendMailSetup setup)
    : m_host(host), m_setup(std::move(setup))
{
}

SendMailViewController::~SendMailViewController()
{
    if (m_myWebView != nullptr)
    {
        m_myWebView->setDelegate(nullptr);
    }
}

std::string SendMailViewController::SendAddress() const
{
    std::string path = m_urlView;
    const std::size_t slot = path.find("%@");
    if (slot != std::string::npos)
    {
        path.replace(slot, 2, OrbnetPercentEncode(m_gameId));
    }
    return m_host.ServiceAddress(path);
}

void SendMailViewController::reinit()
{
    m_open = true;
    m_addressEntry = false;
    m_textFieldForEdit.clear();
    m_recipients.clear();
    m_bubbles.Clear();
    m_mailController.reset();
    m_title = TavlinkText(TXT_NEW_MESSAGE, m_host.language());
    m_subject.clear();
    m_mailText.clear();
    if (m_myWebView == nullptr)
    {
        m_myWebView = m_host.MakeViewPage();
    }
    if (m_myWebView != nullptr)
    {
        m_myWebView->setDelegate(this);
        m_ownLoad = true;
        if (m_myWebView->loadUrl(SendAddress()))
        {
            m_host.setBrowserActivity(true);
        }
    }
}

bool SendMailViewController::shouldStartLoad(platform::WebView&,
                                             const platform::NavigationRequest& request)
{
    // The preview shows the service's page; it does not go anywhere else.
    const bool own = m_ownLoad;
    m_ownLoad = false;
    if (!own)
    {
        std::fprintf(stderr, "mail composer: the preview may not open %s\n",
                     OrbnetMaskSecrets(request.url).c_str());
    }
    return own;
}

void SendMailViewController::didFinishLoad(platform::WebView& view)
{
    m_host.setBrowserActivity(false);
    m_subject = view.evaluate("sSubject");
    m_mailText = view.evaluate("document.body ? document.body.innerText : ''");
}

void SendMailViewController::didFailLoad(platform::WebView&, const std::string& reason)
{
    std::fprintf(stderr, "mail composer: the preview failed: %s\n", reason.c_str());
    m_host.setBrowserActivity(false);
}

bool SendMailViewController::startAddMail()
{
    if (m_addressEntry)
    {
        EndAddressEntry();
        return false;
    }
    m_addressEntry = true;
    m_textFieldForEdit.clear();
    const bool wraps = m_bubbles.Wraps(ENTRY_START_WIDTH_PT);
    m_addressFrame = {wraps ? MAIL_NEW_ROW_X_PT : m_bubbles.cursorX(),
                      m_bubbles.cursorY() + (wraps ? RecipientBubbles::ROW_STEP_PT : 0),
                      ENTRY_START_WIDTH_PT, RecipientBubbles::BUBBLE_HEIGHT_PT};
    return true;
}

void SendMailViewController::typeAddress(const std::string& text)
{
    if (!m_addressEntry)
    {
        return;
    }
    const std::size_t separator = text.find_first_of(" ;,");
    m_textFieldForEdit += text.substr(0, separator);
    if (separator != std::string::npos)
    {
        EndAddressEntry();
        return;
    }
    int limit = std::max(ENTRY_MAX_WIDTH_PT - m_addressFrame.x, ENTRY_START_WIDTH_PT);
    if (m_addressFrame.x + limit > ENTRY_RIGHT_LIMIT_PT)
    {
        limit = ENTRY_MAX_WIDTH_PT;
    }
    const int measured = std::min(TavlinkTextWidthPt(m_textFieldForEdit), ENTRY_MAX_WIDTH_PT);
    m_addressFrame.w = std::min(measured + 20, limit);
}

void SendMailViewController::eraseAddressCharacter()
{
    if (!m_addressEntry || m_textFieldForEdit.empty())
    {
        return;
    }
    m_textFieldForEdit = DropLastUtf8Character(m_textFieldForEdit);
    // Typing nothing sizes the field to what is left.
    typeAddress("");
}

std::optional<PortalRect> SendMailViewController::addressField() const
{
    return m_addressEntry ? std::optional<PortalRect>(m_addressFrame) : std::nullopt;
}

void SendMailViewController::EndAddressEntry()
{
    if (!m_addressEntry)
    {
        return;
    }
    m_addressEntry = false;
    std::string typed = std::move(m_textFieldForEdit);
    m_textFieldForEdit.clear();
    if (typed.empty())
    {
        return;
    }
    if (!TavlinkIsOneMailAddress(typed))
    {
        std::fprintf(stderr, "mail composer: a typed text is not one mail address: refused\n");
        return;
    }
    AddRecipient({typed, typed});
}

void SendMailViewController::AddRecipient(MailRecipient recipient)
{
    m_bubbles.Add(recipient.name);
    m_recipients.push_back(std::move(recipient));
}

void SendMailViewController::touchBubble(std::size_t index)
{
    EndAddressEntry();
    if (index < m_recipients.size())
    {
        m_recipients.erase(m_recipients.begin() + static_cast<std::ptrdiff_t>(index));
        m_bubbles.RemoveAt(index);
    }
}

void SendMailViewController::showPicker()
{
    EndAddressEntry();
    m_pickerPeople = PeopleWithDetail(m_setup.addressBook, TableViewController::DETAIL_MAIL);
    m_mailController = std::make_unique<TableViewController>();
    m_mailController->setListOfItems(m_pickerPeople);
    m_mailController->setCellDetailField(TableViewController::DETAIL_MAIL);
    m_mailController->viewDidLoad();
    m_title = TavlinkText(TXT_CHOOSE_MAIL, m_host.language());
}

void SendMailViewController::doneSelectMail()
{
    if (m_mailController == nullptr)
    {
        return;
    }
    for (const int entry : m_mailController->selectedItems())
    {
        const AddressBookPerson& person = m_pickerPeople[static_cast<std::size_t>(entry)];
        AddRecipient({TableViewController::EntryName(person), person.emails.front()});
    }
    cancelSelectMail();
}

void SendMailViewController::cancelSelectMail()
{
    m_mailController.reset();
    m_title = TavlinkText(TXT_NEW_MESSAGE, m_host.language());
}

void SendMailViewController::doneSendMail()
{
    EndAddressEntry();
    if (m_recipients.empty())
    {
        m_host.ShowViewAlert(TavlinkText(TXT_NO_RECIEPIENTS, m_host.language()));
        return;
    }
    if (m_setup.mailProgram.empty())
    {
        m_host.ShowViewAlert(MAIL_UNAVAILABLE);
        return;
    }
    DesktopMailMessage mail;
    for (const MailRecipient& recipient : m_recipients)
    {
        mail.addresses.push_back(recipient.address);
    }
    mail.subject = m_subject;
    mail.body = m_mailText;
    m_host.RunInBackground(
        [url = SendAddress(), body = MailSendBody(m_recipients), program = m_setup.mailProgram,
         mail = std::move(mail)]
        {
            // The service keeps the recommendation; the player's own mail program sends it.
            (void)ZnpFetch(url, &body);
            return DesktopMail::Hand(program, mail);
        },
        [this](bool handed)
        {
            if (!handed)
            {
                m_host.ShowViewAlert(MAIL_UNAVAILABLE);
            }
        });
    Close();
}

void SendMailViewController::cancelSendMail()
{
    EndAddressEntry();
    Close();
}

void SendMailViewController::Close()
{
    m_open = false;
    m_mailController.reset();
}
