// The mail and message composers and the address-book picker as they slide over the portal.
// The recipients boxes scroll when a drag moves over them; a touch that stays in place on the
// mail box starts typing an address, on a bubble removes that recipient.
#include "Shell/PortalScreen.h"
#include "Shell/PortalScreenLayout.h"

#include "Tavlink/SendMailViewController.h"
#include "Tavlink/SendSmsViewController.h"
#include "Tavlink/TableViewController.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/tavlinkViewController.h"
#include "platform/WebView.h"

#include <algorithm>

using PortalLayout::Inside;

namespace
{

constexpr int RECIPIENT_TEXT_PT = 17;
constexpr int BAR_TITLE_PT = 18;

TextStyle Style(int sizePt, CanvasColour colour, bool bold = false, bool centred = false)
{
    return {.sizePt = sizePt,
            .bold = bold,
            .colour = colour,
            .centred = centred,
            .shrinkToFit = centred};
}

/// The recipients box on screen: its frame below the title bar.
PortalRect BoxOnScreen(const RecipientBubbles& bubbles, int topPt)
{
    return PortalLayout::Moved(bubbles.box(), 0, topPt);
}

}  // namespace

// ---- Recipients ----

void PortalScreen::Scroll(int dyPt)
{
    const View top = Top();
    if (top == View::MailComposer)
    {
        const RecipientBubbles& bubbles = m_portal.sendMailViewController()->bubbles();
        if (bubbles.scrollEnabled() && Inside(BoxOnScreen(bubbles, PortalLayout::MAIL_BOX_TOP_PT),
                                              m_touchStartX, m_touchStartY))
        {
            m_recipientsScroll = std::clamp(m_recipientsScroll + dyPt, 0,
                                            std::max(0, bubbles.contentHeight() - bubbles.box().h));
        }
    }
    else if (top == View::AvatarPicker)
    {
        if (Inside(PortalLayout::AVATAR_LIST, m_touchStartX, m_touchStartY))
        {
            m_pickerScroll =
                std::clamp(m_pickerScroll + dyPt, 0,
                           std::max(0, AvatarListHeightPt() - PortalLayout::AVATAR_LIST.h));
        }
    }
    else if (const TableViewController* picker = OpenPicker())
    {
        const std::vector<ListLine> lines = ListLines(*picker);
        const int height = lines.empty() ? 0 : lines.back().topPt + PortalLayout::LIST_ROW_PT;
        if (picker->scrollEnabled() &&
            Inside(PortalLayout::PICKER_LIST, m_touchStartX, m_touchStartY))
        {
            m_pickerScroll = std::clamp(m_pickerScroll + dyPt, 0,
                                        std::max(0, height - PortalLayout::PICKER_LIST.h));
        }
    }
}

// ---- The message composer ----

void PortalScreen::DrawMessageComposer()
{
    SendSmsViewController& message = *m_portal.sendSmsViewController();
    const int language = m_portal.language();
    m_canvas.Fill(PortalLayout::WHOLE, PortalColours::COMPOSER_GREY);
    m_canvas.Fill(PortalLayout::MESSAGE_BAR, PortalColours::BAR);
    m_canvas.Write(TavlinkText(TXT_NEW_MESSAGE, language), {70, 0, 180, 40},
                   Style(BAR_TITLE_PT, PortalColours::WHITE, true, true));
    DrawButton(PortalLayout::MESSAGE_BAR_RIGHT, TavlinkText(TXT_TAVLINK_CANCEL, language), true);

    const RecipientBubbles& bubbles = message.bubbles();
    const PortalRect box = BoxOnScreen(bubbles, PortalLayout::MESSAGE_BOX_TOP_PT);
    m_canvas.Fill(box, PortalColours::WHITE);
    m_canvas.SetClip(box);
    m_canvas.Write(" To: ", PortalLayout::Moved(PortalLayout::TO_LABEL, 0, box.y),
                   Style(RECIPIENT_TEXT_PT, PortalColours::LIGHT_GREY));
    for (const RecipientBubbles::Bubble& bubble : bubbles.bubbles())
    {
        const PortalRect frame = PortalLayout::Moved(bubble.frame, 0, box.y);
        m_canvas.FillRounded(frame, 12, PortalColours::BUBBLE);
        m_canvas.Write(bubble.text, frame,
                       Style(RECIPIENT_TEXT_PT, PortalColours::WHITE, false, true));
    }
    if (message.allowAddRecipients())
    {
        const PortalRect add = PortalLayout::Moved(bubbles.addButton(), 0, box.y);
        m_canvas.FillRounded(add, add.w / 2, PortalColours::LINK);
        m_canvas.Write("+", add, Style(RECIPIENT_TEXT_PT, PortalColours::WHITE, true, true));
    }
    m_canvas.ClearClip();

    const PortalRect strip = message.textStrip();
    m_canvas.Fill(strip, PortalColours::STRIP);
    const PortalRect textBox = PortalLayout::Moved(message.textBox(), strip.x, strip.y);
    m_canvas.FillRounded(textBox, 8, PortalColours::WHITE);
    const TextStyle text = Style(RECIPIENT_TEXT_PT, PortalColours::TEXT);
    const PortalRect inner = {textBox.x + 6, textBox.y + 4, textBox.w - 12, textBox.h - 8};
    // A text longer than the box shows its last lines.
    const int lines = m_canvas.CountLines(message.smsContentView().text(), inner.w, text);
    const int overflow = std::max(0, lines * PortalCanvas::LineHeightPt(text.sizePt) - inner.h);
    m_canvas.SetClip(inner);
    (void)m_canvas.WriteLines(message.smsContentView().text(),
                              {inner.x, inner.y - overflow, inner.w, inner.h + overflow}, text);
    m_canvas.ClearClip();
    DrawButton(PortalLayout::Moved(PortalLayout::MESSAGE_SEND_IN_STRIP, strip.x, strip.y),
               TavlinkText(TXT_SEND, language), true);

    if (platform::WebView* friends = message.friendsPage())
    {
        DrawPage(friends, PortalLayout::WHOLE);
        if (message.closeButtonShown())
        {
            DrawButton(PortalLayout::MESSAGE_FRIENDS_CLOSE, "\xc3\x97", true);
        }
    }
}

void PortalScreen::TapMessageComposer(int xPt, int yPt)
{
    SendSmsViewController& message = *m_portal.sendSmsViewController();
    if (platform::WebView* friends = message.friendsPage())
    {
        if (message.closeButtonShown() && Inside(PortalLayout::MESSAGE_FRIENDS_CLOSE, xPt, yPt))
        {
            message.cancelLoadFriends();
        }
        else
        {
            friends->tap(xPt, yPt);
        }
        return;
    }
    if (Inside(PortalLayout::MESSAGE_BAR_RIGHT, xPt, yPt))
    {
        message.cancel();
        return;
    }
    const PortalRect strip = message.textStrip();
    if (Inside(PortalLayout::Moved(PortalLayout::MESSAGE_SEND_IN_STRIP, strip.x, strip.y), xPt,
               yPt))
    {
        message.done();
        return;
    }
    const RecipientBubbles& bubbles = message.bubbles();
    const PortalRect box = BoxOnScreen(bubbles, PortalLayout::MESSAGE_BOX_TOP_PT);
    if (!Inside(box, xPt, yPt))
    {
        return;
    }
    const int x = xPt;
    const int y = yPt - box.y;
    if (message.allowAddRecipients() && Inside(bubbles.addButtonTouchArea(), x, y))
    {
        message.showFriends();
        return;
    }
    for (std::size_t index = 0; index < bubbles.bubbles().size(); ++index)
    {
        if (Inside(bubbles.bubbles()[index].frame, x, y))
        {
            message.touchBubble(index);
            return;
        }
    }
}

// ---- The mail composer ----

void PortalScreen::DrawBar(const std::string& title, const std::string& left,
                           const std::string& right)
{
    m_canvas.Fill(PortalLayout::MAIL_BAR, PortalColours::BAR);
    m_canvas.Write(title, {80, 0, 160, 50}, Style(BAR_TITLE_PT, PortalColours::WHITE, true, true));
    DrawButton(PortalLayout::MAIL_BAR_LEFT, left, true);
    DrawButton(PortalLayout::MAIL_BAR_RIGHT, right, true);
}

void PortalScreen::DrawMailComposer()
{
    SendMailViewController& mail = *m_portal.sendMailViewController();
    const int language = m_portal.language();
    const bool picking = mail.picker() != nullptr;
    m_canvas.Fill(PortalLayout::WHOLE, PortalColours::WHITE);
    DrawBar(mail.title(), TavlinkText(TXT_TAVLINK_CANCEL, language),
            TavlinkText(picking ? TXT_DONE : TXT_SEND, language));

    const RecipientBubbles& bubbles = mail.bubbles();
    const PortalRect box = BoxOnScreen(bubbles, PortalLayout::MAIL_BOX_TOP_PT);
    m_recipientsScroll =
        bubbles.scrollEnabled()
            ? std::clamp(m_recipientsScroll, 0, std::max(0, bubbles.contentHeight() - box.h))
            : 0;
    const int contentTop = box.y - m_recipientsScroll;
    m_canvas.SetClip(box);
    m_canvas.Write(" To: ", PortalLayout::Moved(PortalLayout::TO_LABEL, 0, contentTop),
                   Style(RECIPIENT_TEXT_PT, PortalColours::LIGHT_GREY));
    for (const RecipientBubbles::Bubble& bubble : bubbles.bubbles())
    {
        const PortalRect frame = PortalLayout::Moved(bubble.frame, 0, contentTop);
        m_canvas.FillRounded(frame, 12, PortalColours::BUBBLE);
        m_canvas.Write(bubble.text, frame,
                       Style(RECIPIENT_TEXT_PT, PortalColours::WHITE, false, true));
    }
    if (const std::optional<PortalRect> field = mail.addressField())
    {
        const PortalRect frame = PortalLayout::Moved(*field, 0, contentTop);
        m_canvas.Write(mail.addressText(), frame, Style(RECIPIENT_TEXT_PT, PortalColours::TEXT));
        // The caret after the typed text.
        const int caretX =
            frame.x + std::min(frame.w - 2,
                               m_canvas.TextWidthPt(mail.addressText(), RECIPIENT_TEXT_PT, false));
        m_canvas.Fill({caretX, frame.y + 3, 2, frame.h - 6}, PortalColours::LINK);
    }
    const PortalRect add = PortalLayout::Moved(bubbles.addButton(), 0, contentTop);
    m_canvas.FillRounded(add, add.w / 2, PortalColours::LINK);
    m_canvas.Write("+", add, Style(RECIPIENT_TEXT_PT, PortalColours::WHITE, true, true));
    m_canvas.ClearClip();

    m_canvas.Fill({0, 116, 320, 1}, PortalColours::LINE);
    m_canvas.Write(" Subject:", PortalLayout::MAIL_SUBJECT_LABEL,
                   Style(RECIPIENT_TEXT_PT, PortalColours::LIGHT_GREY));
    m_canvas.Write(mail.subject(), PortalLayout::MAIL_SUBJECT, Style(14, PortalColours::TEXT));
    m_canvas.Fill({0, 137, 320, 1}, PortalColours::LINE);
    DrawPage(mail.preview(), PortalLayout::MAIL_PREVIEW);
    if (picking)
    {
        DrawPicker(*mail.picker());
    }
}

void PortalScreen::TapMailComposer(int xPt, int yPt)
{
    SendMailViewController& mail = *m_portal.sendMailViewController();
    if (Inside(PortalLayout::MAIL_BAR_LEFT, xPt, yPt))
    {
        mail.cancelSendMail();
        return;
    }
    if (Inside(PortalLayout::MAIL_BAR_RIGHT, xPt, yPt))
    {
        mail.doneSendMail();
        return;
    }
    const RecipientBubbles& bubbles = mail.bubbles();
    const PortalRect box = BoxOnScreen(bubbles, PortalLayout::MAIL_BOX_TOP_PT);
    if (Inside(box, xPt, yPt))
    {
        const int x = xPt;
        const int y = yPt - box.y + m_recipientsScroll;
        if (Inside(bubbles.addButtonTouchArea(), x, y))
        {
            mail.showPicker();
            return;
        }
        for (std::size_t index = 0; index < bubbles.bubbles().size(); ++index)
        {
            if (Inside(bubbles.bubbles()[index].frame, x, y))
            {
                mail.touchBubble(index);
                return;
            }
        }
        // A touch that ended without a drag anywhere else in the box: an address is typed.
        (void)mail.startAddMail();
        return;
    }
    if (platform::WebView* preview = mail.preview();
        preview != nullptr && Inside(PortalLayout::MAIL_PREVIEW, xPt, yPt))
    {
        preview->tap(xPt - PortalLayout::MAIL_PREVIEW.x, yPt - PortalLayout::MAIL_PREVIEW.y);
    }
}

// ---- The address-book picker ----

std::vector<PortalScreen::ListLine> PortalScreen::ListLines(const TableViewController& picker)
{
    std::vector<ListLine> lines;
    int top = 0;
    for (int section = 0; section < picker.numberOfSectionsInTableView(); ++section)
    {
        const int rows = picker.numberOfRowsInSection(section);
        if (rows <= 0)
        {
            continue;
        }
        if (!picker.titleForHeaderInSection(section).empty())
        {
            lines.push_back({section, -1, top});
            top += PortalLayout::LIST_HEADER_PT;
        }
        for (int row = 0; row < rows; ++row)
        {
            lines.push_back({section, row, top});
            top += PortalLayout::LIST_ROW_PT;
        }
    }
    return lines;
}

void PortalScreen::DrawPicker(const TableViewController& picker)
{
    m_canvas.Fill({0, 50, 320, 430}, PortalColours::WHITE);
    m_canvas.Fill(PortalLayout::PICKER_SEARCH, PortalColours::COMPOSER_GREY);
    const PortalRect field = {8, PortalLayout::PICKER_SEARCH.y + 8, 304, 34};
    m_canvas.FillRounded(field, 8, PortalColours::WHITE);
    const PortalRect fieldText = {field.x + 10, field.y, field.w - 20, field.h};
    if (m_searchText.empty() && !m_searchEditing)
    {
        m_canvas.Write("Search", fieldText, Style(15, PortalColours::LIGHT_GREY));
    }
    else
    {
        m_canvas.Write(m_searchText, fieldText, Style(15, PortalColours::TEXT));
    }

    const std::vector<ListLine> lines = ListLines(picker);
    const PortalRect list = PortalLayout::PICKER_LIST;
    m_canvas.SetClip(list);
    for (const ListLine& line : lines)
    {
        const int top = list.y + line.topPt - m_pickerScroll;
        if (top + PortalLayout::LIST_ROW_PT < list.y || top >= list.y + list.h)
        {
            continue;
        }
        if (line.row < 0)
        {
            m_canvas.Fill({0, top, 320, PortalLayout::LIST_HEADER_PT}, PortalColours::STRIP);
            m_canvas.Write(picker.titleForHeaderInSection(line.section),
                           {10, top, 300, PortalLayout::LIST_HEADER_PT},
                           Style(14, PortalColours::TEXT, true));
            continue;
        }
        const TableViewController::Cell cell = picker.cellForRow(line.section, line.row);
        m_canvas.Write(cell.name, {10, top + 2, 240, 22}, Style(17, PortalColours::TEXT, true));
        m_canvas.Write(cell.detail, {10, top + 23, 240, 18}, Style(13, PortalColours::LIGHT_GREY));
        if (cell.checked)
        {
            // The check mark, centred at x 270 and half the row's height.
            m_canvas.FillRounded({262, top + PortalLayout::LIST_ROW_PT / 2 - 8, 16, 16}, 8,
                                 PortalColours::LINK);
        }
        m_canvas.Fill({10, top + PortalLayout::LIST_ROW_PT - 1, 310, 1}, PortalColours::LINE);
    }
    if (picker.overlayShown())
    {
        m_canvas.Fill(list, PortalColours::SEARCH_VEIL);
    }
    m_canvas.ClearClip();
}

void PortalScreen::TapPicker(TableViewController& picker, int xPt, int yPt)
{
    if (Inside(PortalLayout::PICKER_SEARCH, xPt, yPt))
    {
        if (!m_searchEditing)
        {
            m_searchEditing = true;
            picker.searchBarTextDidBeginEditing();
            picker.searchBarTextDidChange(m_searchText);
        }
        return;
    }
    if (!Inside(PortalLayout::PICKER_LIST, xPt, yPt))
    {
        return;
    }
    if (picker.overlayShown())
    {
        // A touch on the veil ends the search.
        picker.searchBarCancelButtonClicked();
        m_searchText.clear();
        m_searchEditing = false;
        return;
    }
    const int y = yPt - PortalLayout::PICKER_LIST.y + m_pickerScroll;
    for (const ListLine& line : ListLines(picker))
    {
        const int height = line.row < 0 ? PortalLayout::LIST_HEADER_PT : PortalLayout::LIST_ROW_PT;
        if (y >= line.topPt && y < line.topPt + height)
        {
            if (line.row >= 0 && picker.willSelectRow())
            {
                picker.didSelectRow(line.section, line.row);
            }
            return;
        }
    }
}
