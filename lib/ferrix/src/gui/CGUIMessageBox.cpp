#include "gui/CGUIMessageBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "gui/GUIEventPost.h"

#include <bit>
#include <cmath>

namespace ferrix::gui
{

using core::rect;
using core::s32;

namespace
{

constexpr core::u32 KEY_Y = 'Y';
constexpr core::u32 KEY_N = 'N';

void showPressed(const boost::intrusive_ptr<IGUIButton>& button, bool pressed)
{
    if (button)
        button->setPressed(pressed);
}

}  // namespace

CGUIMessageBox::CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption,
                               const wchar_t* text, s32 flags, IGUIElement* parent, s32 id,
                               const rect<s32>& rectangle)
    : CGUIWindow(environment, parent, id, rectangle),
      m_flags(flags),
      m_messageText(text != nullptr ? text : L"")
{
    Type = EGUIET_MESSAGE_BOX;
    (void)Environment->setFocus(nullptr);
    // Only the close button stays on the title bar; the window part keeps the others.
    getMaximizeButton()->remove();
    getMinimizeButton()->remove();
    if (caption != nullptr)
        setText(caption);
    (void)Environment->setFocus(this);
    refreshControls();
}

CGUIMessageBox::~CGUIMessageBox() = default;

void CGUIMessageBox::placeButton(boost::intrusive_ptr<IGUIButton>& button, bool wanted,
                                 const rect<s32>& r, const wchar_t* text)
{
    if (!wanted)
    {
        if (button)
            button->remove();
        button.reset();
        return;
    }
    if (button)
        button->setRelativePosition(r);
    else
    {
        button = Environment->addButton(r, this, -1, nullptr, nullptr);
        button->setSubElement(true);
    }
    button->setText(text);
}

void CGUIMessageBox::refreshControls()
{
    IGUISkin* skin = Environment->getSkin();
    if (skin == nullptr || Parent == nullptr)
        return;
    const s32 bh = skin->getSize(EGDS_BUTTON_HEIGHT);
    const s32 bw = skin->getSize(EGDS_BUTTON_WIDTH);
    const s32 th = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) + 2;
    const s32 gap = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
    s32 cw = AbsoluteClippingRect.getWidth();
    const s32 ch = AbsoluteClippingRect.getHeight();

    const rect<s32> textRect(bw / 2, th + bh / 2, bw / 2 + cw - bw, th + bh / 2 + ch - 3 * bh);
    if (m_staticText)
    {
        m_staticText->setRelativePosition(textRect);
        m_staticText->setText(m_messageText.c_str());
    }
    else
    {
        m_staticText = Environment->addStaticText(m_messageText.c_str(), textRect, false, false,
                                                  this, -1, false);
        m_staticText->setWordWrap(true);
        m_staticText->setSubElement(true);
    }
    const s32 textHeight = m_staticText->getTextHeight();
    rect<s32> fitted = m_staticText->getRelativePosition();
    fitted.lowerRightCorner.y = fitted.upperLeftCorner.y + textHeight;
    m_staticText->setRelativePosition(fitted);

    const s32 height = th + static_cast<s32>(std::floor(2.5 * bh)) + textHeight;
    rect<s32> box = RelativeRect;
    box.upperLeftCorner.y = (Parent->getAbsolutePosition().getHeight() - height) / 2;
    box.lowerRightCorner.y = box.upperLeftCorner.y + height;
    setRelativePosition(box);

    const s32 y = th + bh / 2 + bh / 2 + textHeight;
    const s32 count = std::popcount(static_cast<core::u32>(m_flags & 15));
    cw = AbsoluteClippingRect.getWidth();
    s32 x = (cw - count * (bw + gap)) / 2;
    const struct
    {
        boost::intrusive_ptr<IGUIButton>& button;
        EMESSAGE_BOX_FLAG flag;
        EGUI_DEFAULT_TEXT text;
    } row[] = {{m_okButton, EMBF_OK, EGDT_MSG_BOX_OK},
               {m_cancelButton, EMBF_CANCEL, EGDT_MSG_BOX_CANCEL},
               {m_yesButton, EMBF_YES, EGDT_MSG_BOX_YES},
               {m_noButton, EMBF_NO, EGDT_MSG_BOX_NO}};
    for (const auto& entry : row)
    {
        const bool wanted = (m_flags & entry.flag) != 0;
        placeButton(entry.button, wanted, rect<s32>(x, y, x + bw, y + bh),
                    skin->getDefaultText(entry.text));
        if (wanted)
            x += bw + gap;
    }

    if (Environment->hasFocus(this))
    {
        for (const auto& entry : row)
        {
            if (entry.button)
            {
                (void)Environment->setFocus(entry.button.get());
                break;
            }
        }
    }
}

bool CGUIMessageBox::answer(EGUI_EVENT_KIND kind)
{
    // The parent's reference may be the last one, and the caller still runs in this box.
    const boost::intrusive_ptr<IGUIElement> keep(this);
    (void)postToParent(this, kind);
    remove();
    return true;
}

bool CGUIMessageBox::onEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_GUI_EVENT &&
        event.GUIEvent.Kind == EGUI_EVENT_KIND::buttonClicked)
    {
        const IGUIElement* caller = event.GUIEvent.Caller;
        if (caller != nullptr && caller == m_okButton.get())
            return answer(EGUI_EVENT_KIND::messageBoxOk);
        if (caller != nullptr && (caller == m_cancelButton.get() || caller == getCloseButton()))
            return answer(EGUI_EVENT_KIND::messageBoxCancel);
        if (caller != nullptr && caller == m_yesButton.get())
            return answer(EGUI_EVENT_KIND::messageBoxYes);
        if (caller != nullptr && caller == m_noButton.get())
            return answer(EGUI_EVENT_KIND::messageBoxNo);
    }
    if (IsEnabled && event.EventType == EET_KEY_INPUT_EVENT && onKey(event))
        return true;
    return CGUIWindow::onEvent(event);
}

bool CGUIMessageBox::onKey(const SEvent& event)
{
    const core::u32 key = event.KeyInput.Key;
    IGUIButton* close = getCloseButton();
    if (event.KeyInput.PressedDown)
    {
        boost::intrusive_ptr<IGUIButton> shown;
        if (key == KEY_RETURN && m_okButton)
            shown = m_okButton;
        else if (key == KEY_ESCAPE && m_pressed)
        {
            showPressed(m_okButton, false);
            showPressed(m_yesButton, false);
            showPressed(m_noButton, false);
            m_pressed = false;
        }
        else if (key == KEY_ESCAPE && m_cancelButton)
            shown = m_cancelButton;
        else if (key == KEY_ESCAPE && close != nullptr && close->isVisible())
            shown = close;
        else if (key == KEY_Y && m_yesButton)
            shown = m_yesButton;
        else if (key == KEY_N && m_noButton)
            shown = m_noButton;
        if (shown)
        {
            shown->setPressed(true);
            m_pressed = true;
        }
        return false;
    }
    if (!m_pressed)
        return false;
    if (key == KEY_RETURN && m_okButton)
        return answer(EGUI_EVENT_KIND::messageBoxOk);
    if (key == KEY_ESCAPE && (m_cancelButton || close != nullptr))
        return answer(EGUI_EVENT_KIND::messageBoxCancel);
    if (key == KEY_Y && m_yesButton)
        return answer(EGUI_EVENT_KIND::messageBoxYes);
    if (key == KEY_N && m_noButton)
        return answer(EGUI_EVENT_KIND::messageBoxNo);
    return false;
}

void CGUIMessageBox::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    CGUIWindow::serializeAttributes(out, options);
    out->addBool("OkayButton", (m_flags & EMBF_OK) != 0, false);
    out->addBool("CancelButton", (m_flags & EMBF_CANCEL) != 0, false);
    out->addBool("YesButton", (m_flags & EMBF_YES) != 0, false);
    out->addBool("NoButton", (m_flags & EMBF_NO) != 0, false);
    out->addString("MessageText", m_messageText.c_str(), false);
}

void CGUIMessageBox::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    m_flags = (in->getBool("OkayButton") ? EMBF_OK : 0) |
              (in->getBool("CancelButton") ? EMBF_CANCEL : 0) |
              (in->getBool("YesButton") ? EMBF_YES : 0) | (in->getBool("NoButton") ? EMBF_NO : 0);
    m_messageText = in->getStringW("MessageText");
    CGUIWindow::deserializeAttributes(in, options);
    refreshControls();
}

}  // namespace ferrix::gui
