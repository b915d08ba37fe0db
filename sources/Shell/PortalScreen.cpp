// The portal's screen is drawn anew each frame from the portal's view models: first what the
// portal shows (its chrome around the top page, or its leaderboard or achievements view), then
// the native views it opened, bottom to top. A touch goes to the topmost view alone: while a
// sheet, an alert or a composer is up, nothing below it takes the player's input.
#include "Shell/PortalScreen.h"

#include "Shell/PortalScreenLayout.h"

#include "Tavlink/InteractViewController.h"
#include "Tavlink/SectionedNames.h"
#include "Tavlink/SendMailViewController.h"
#include "Tavlink/SendSmsViewController.h"
#include "Tavlink/TableViewController.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/tavlinkViewController.h"
#include "ferrix/SEvent.h"
#include "platform/WebView.h"

#include <algorithm>
#include <cstdlib>

using PortalLayout::Inside;

PortalScreen::PortalScreen(tavlinkViewController& portal, const std::string& bundleFolder)
    : m_portal(portal), m_canvas(m_fonts, PIXELS_PER_POINT)
{
    (void)m_fonts.Load(bundleFolder);
}

int PortalScreen::WidthPt() const
{
    const PortalScoresView* scores = m_portal.scoresView();
    return scores != nullptr && scores->root.w > 0 ? scores->root.w : PortalLayout::SCREEN_WIDTH_PT;
}

int PortalScreen::HeightPt() const
{
    const PortalScoresView* scores = m_portal.scoresView();
    return scores != nullptr && scores->root.h > 0 ? scores->root.h
                                                   : PortalLayout::SCREEN_HEIGHT_PT;
}

PortalScreen::View PortalScreen::Top() const
{
    if (!m_portal.alerts().empty())
    {
        return View::PortalAlert;
    }
    if (const ChooseAvatarViewController* chooser = m_portal.avatarViewController();
        chooser != nullptr && chooser->pickerOpen())
    {
        return View::AvatarPicker;
    }
    if (const InteractViewController* sheet = m_portal.interactViewController())
    {
        if (sheet->alertView())
        {
            return View::SheetAlert;
        }
        if (sheet->actionSheet())
        {
            return View::Sheet;
        }
        if (sheet->tableController() != nullptr)
        {
            return View::ContactPicker;
        }
    }
    if (SendMailViewController* mail = m_portal.sendMailViewController();
        mail != nullptr && mail->isOpen())
    {
        return mail->picker() != nullptr ? View::MailPicker : View::MailComposer;
    }
    if (const SendSmsViewController* message = m_portal.sendSmsViewController();
        message != nullptr && message->isOpen())
    {
        return message->friendsPage() != nullptr ? View::MessageFriends : View::MessageComposer;
    }
    if (m_portal.scoresView() != nullptr)
    {
        return View::Scores;
    }
    return m_portal.isInTavlink() ? View::Portal : View::None;
}

TableViewController* PortalScreen::OpenPicker() const
{
    switch (Top())
    {
        case View::MailPicker:
            return m_portal.sendMailViewController()->picker();
        case View::ContactPicker:
            return m_portal.interactViewController()->tableController();
        default:
            return nullptr;
    }
}

platform::WebView* PortalScreen::TypingPage() const
{
    switch (Top())
    {
        case View::Portal:
            return m_portal.pageCount() > 0 ? m_portal.page(m_portal.pageCount() - 1) : nullptr;
        case View::Scores:
            return m_portal.scoresPage();
        case View::MessageFriends:
            return m_portal.sendSmsViewController()->friendsPage();
        case View::MailComposer:
            return m_portal.sendMailViewController()->preview();
        default:
            return nullptr;
    }
}

PortalScreen::TextTarget PortalScreen::Target() const
{
    switch (Top())
    {
        case View::MailComposer:
            return m_portal.sendMailViewController()->addressField() ? TextTarget::MailAddress
                                                                     : TextTarget::Page;
        case View::MailPicker:
        case View::ContactPicker:
            return m_searchEditing ? TextTarget::PickerSearch : TextTarget::None;
        case View::MessageComposer:
            // The message's text keeps the keyboard while the composer is up.
            return TextTarget::MessageText;
        case View::Portal:
        case View::Scores:
        case View::MessageFriends:
            return TextTarget::Page;
        default:
            return TextTarget::None;
    }
}

// ---- Drawing ----

const RgbaPicture& PortalScreen::Compose()
{
    m_drawn.clear();
    if (OpenPicker() == nullptr && Top() != View::AvatarPicker)
    {
        // A picker opens with an empty search at its top.
        m_searchEditing = false;
        m_searchText.clear();
        m_pickerScroll = 0;
    }
    m_canvas.Begin(WidthPt(), HeightPt(), PortalColours::BLACK);
    if (m_portal.scoresView() != nullptr)
    {
        DrawScoresView();
    }
    else if (m_portal.isInTavlink())
    {
        DrawChrome();
    }
    if (const SendSmsViewController* message = m_portal.sendSmsViewController();
        message != nullptr && message->isOpen())
    {
        DrawMessageComposer();
    }
    if (const SendMailViewController* mail = m_portal.sendMailViewController();
        mail != nullptr && mail->isOpen())
    {
        DrawMailComposer();
    }
    if (const InteractViewController* sheet = m_portal.interactViewController())
    {
        if (const TableViewController* picker = sheet->tableController())
        {
            m_canvas.Fill(PortalLayout::WHOLE, PortalColours::WHITE);
            DrawBar(sheet->pickerTitle(), TavlinkText(TXT_TAVLINK_CANCEL, m_portal.language()),
                    TavlinkText(TXT_DONE, m_portal.language()));
            DrawPicker(*picker);
        }
        if (sheet->actionSheet())
        {
            DrawSheet();
        }
        if (sheet->alertView())
        {
            DrawAlert(sheet->alertView()->title, sheet->alertView()->buttons);
        }
    }
    if (Top() == View::AvatarPicker)
    {
        DrawAvatarPicker();
    }
    if (!m_portal.alerts().empty())
    {
        const PortalAlert& alert = m_portal.alerts().front();
        DrawAlert(alert.message, {alert.button});
    }
    // Pictures of pages no longer drawn go: a page made later may sit where one of them was.
    std::erase_if(m_pictures,
                  [this](const auto& entry) { return m_drawn.count(entry.first) == 0; });
    return m_canvas.Picture();
}

void PortalScreen::DrawPage(platform::WebView* page, const PortalRect& rect)
{
    if (page == nullptr)
    {
        return;
    }
    m_drawn.insert(page);
    // Asked each frame: a page made where an earlier one was has not been asked yet.
    page->setScreencast(true);
    PagePicture& picture = m_pictures[page];
    (void)picture.Take(*page);
    m_canvas.Draw(picture.Picture(), rect);
}

void PortalScreen::DrawButton(const PortalRect& rect, const std::string& caption, bool enabled)
{
    m_canvas.FillRounded(rect, 6, enabled ? PortalColours::BUTTON : PortalColours::BUTTON_DISABLED);
    m_canvas.Write(caption, {rect.x + 3, rect.y, rect.w - 6, rect.h},
                   {.sizePt = 14,
                    .bold = true,
                    .colour = PortalColours::WHITE,
                    .centred = true,
                    .shrinkToFit = true});
}

// ---- Touches ----

void PortalScreen::TouchBegan(int xPt, int yPt)
{
    m_touching = true;
    m_touchStartX = xPt;
    m_touchStartY = yPt;
    m_lastTouchY = yPt;
    m_dragged = false;
    m_portal.touchesBegan();
    m_pressed = Top() == View::Portal ? PressableAt(xPt, yPt) : std::nullopt;
    if (m_pressed)
    {
        m_portal.pressed(*m_pressed);
    }
}

void PortalScreen::TouchMoved(int xPt, int yPt)
{
    if (!m_touching)
    {
        return;
    }
    if (std::abs(xPt - m_touchStartX) > PortalLayout::DRAG_PT ||
        std::abs(yPt - m_touchStartY) > PortalLayout::DRAG_PT)
    {
        m_dragged = true;
    }
    if (m_dragged)
    {
        Scroll(m_lastTouchY - yPt);
    }
    m_lastTouchY = yPt;
}

void PortalScreen::TouchEnded(int xPt, int yPt)
{
    const bool dragged = m_touching && m_dragged;
    m_touching = false;
    m_dragged = false;
    if (m_pressed)
    {
        m_portal.released();
    }
    const std::optional<PortalControl> pressed = m_pressed;
    m_pressed.reset();
    // A drag scrolls what it moved over; only a touch that stayed in place is a tap.
    if (dragged)
    {
        return;
    }
    switch (Top())
    {
        case View::PortalAlert:
            if (AlertButtonAt(m_portal.alerts().front().message, 1, xPt, yPt) == 0)
            {
                m_portal.AnswerAlert();
            }
            return;
        case View::SheetAlert:
        {
            InteractViewController& sheet = *m_portal.interactViewController();
            const int button =
                AlertButtonAt(sheet.alertView()->title,
                              static_cast<int>(sheet.alertView()->buttons.size()), xPt, yPt);
            if (button >= 0)
            {
                sheet.alertViewClickedButtonAtIndex(button);
            }
            return;
        }
        case View::Sheet:
            TapSheet(xPt, yPt);
            return;
        case View::AvatarPicker:
            TapAvatarPicker(xPt, yPt);
            return;
        case View::MailPicker:
            if (Inside(PortalLayout::MAIL_BAR_LEFT, xPt, yPt))
            {
                m_portal.sendMailViewController()->cancelSelectMail();
            }
            else if (Inside(PortalLayout::MAIL_BAR_RIGHT, xPt, yPt))
            {
                m_portal.sendMailViewController()->doneSelectMail();
            }
            else
            {
                TapPicker(*OpenPicker(), xPt, yPt);
            }
            return;
        case View::ContactPicker:
            if (Inside(PortalLayout::MAIL_BAR_LEFT, xPt, yPt))
            {
                m_portal.interactViewController()->cancelSelect();
            }
            else if (Inside(PortalLayout::MAIL_BAR_RIGHT, xPt, yPt))
            {
                m_portal.interactViewController()->doneSelect();
            }
            else
            {
                TapPicker(*OpenPicker(), xPt, yPt);
            }
            return;
        case View::MailComposer:
            TapMailComposer(xPt, yPt);
            return;
        case View::MessageComposer:
        case View::MessageFriends:
            TapMessageComposer(xPt, yPt);
            return;
        case View::Scores:
            TapScoresView(xPt, yPt);
            return;
        case View::Portal:
            // A press that began on the close button or a tab acts only when it ends there.
            if (!pressed || PressableAt(xPt, yPt) == pressed)
            {
                TapChrome(xPt, yPt);
            }
            return;
        case View::None:
            return;
    }
}

// ---- Keys and text ----

void PortalScreen::Key(std::uint32_t keyCode)
{
    switch (Target())
    {
        case TextTarget::MailAddress:
            if (keyCode == ferrix::KEY_RETURN)
            {
                m_portal.sendMailViewController()->textFieldShouldReturn();
            }
            else if (keyCode == ferrix::KEY_BACK)
            {
                m_portal.sendMailViewController()->eraseAddressCharacter();
            }
            return;
        case TextTarget::PickerSearch:
            if (keyCode == ferrix::KEY_BACK && !m_searchText.empty())
            {
                m_searchText = DropLastUtf8Character(m_searchText);
                OpenPicker()->searchBarTextDidChange(m_searchText);
            }
            return;
        case TextTarget::MessageText:
        {
            SendSmsViewController& message = *m_portal.sendSmsViewController();
            const std::string& text = message.smsContentView().text();
            if (keyCode == ferrix::KEY_BACK && !text.empty())
            {
                message.smsContentView().setText(DropLastUtf8Character(text));
                message.textViewDidChange();
            }
            else if (keyCode == ferrix::KEY_RETURN)
            {
                Text("\n");
            }
            return;
        }
        case TextTarget::Page:
            if (platform::WebView* page = TypingPage();
                page != nullptr && keyCode <= static_cast<std::uint32_t>(INT32_MAX))
            {
                page->pressKey(static_cast<int>(keyCode));
            }
            return;
        case TextTarget::None:
            return;
    }
}

void PortalScreen::Text(const char* utf8)
{
    switch (Target())
    {
        case TextTarget::MailAddress:
            m_portal.sendMailViewController()->typeAddress(utf8);
            return;
        case TextTarget::PickerSearch:
            m_searchText += utf8;
            OpenPicker()->searchBarTextDidChange(m_searchText);
            return;
        case TextTarget::MessageText:
        {
            SendSmsViewController& message = *m_portal.sendSmsViewController();
            message.smsContentView().setText(message.smsContentView().text() + utf8);
            message.textViewDidChange();
            return;
        }
        case TextTarget::Page:
            if (platform::WebView* page = TypingPage())
            {
                page->typeText(utf8);
            }
            return;
        case TextTarget::None:
            return;
    }
}

bool PortalScreen::IsTextEntry()
{
    const TextTarget target = Target();
    if (target != TextTarget::Page)
    {
        return target != TextTarget::None;
    }
    platform::WebView* page = TypingPage();
    return page != nullptr && platform::HasFocusedTextField(*page);
}

bool PortalScreen::Back()
{
    switch (Top())
    {
        case View::PortalAlert:
            m_portal.AnswerAlert();
            return true;
        case View::SheetAlert:
        {
            InteractViewController& sheet = *m_portal.interactViewController();
            // The cancel button: the last of the rating alert, the first of the delete alert.
            const int buttons = static_cast<int>(sheet.alertView()->buttons.size());
            sheet.alertViewClickedButtonAtIndex(buttons == 3 ? 2 : 0);
            return true;
        }
        case View::Sheet:
        {
            InteractViewController& sheet = *m_portal.interactViewController();
            sheet.actionSheetClickedButtonAtIndex(
                static_cast<int>(sheet.actionSheet()->buttons.size()) - 1);
            return true;
        }
        case View::AvatarPicker:
            m_portal.avatarViewController()->cancel();
            return true;
        case View::MailPicker:
            m_portal.sendMailViewController()->cancelSelectMail();
            return true;
        case View::ContactPicker:
            m_portal.interactViewController()->cancelSelect();
            return true;
        case View::MailComposer:
            m_portal.sendMailViewController()->cancelSendMail();
            return true;
        case View::MessageFriends:
            m_portal.sendSmsViewController()->cancelLoadFriends();
            return true;
        case View::MessageComposer:
            m_portal.sendSmsViewController()->cancel();
            return true;
        default:
            return false;
    }
}
