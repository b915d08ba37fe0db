#include "gui/CGUITab.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "gui/CGUITabControl.h"

namespace ferrix::gui
{

CGUITab::CGUITab(core::s32 number, IGUIEnvironment* environment, IGUIElement* parent,
                 const core::rect<core::s32>& rectangle, core::s32 id)
    : IGUITab(EGUIET_TAB, environment, parent, id, rectangle), m_number(number)
{
    IGUISkin* skin = environment->getSkin();
    m_textColor = skin != nullptr ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
}

void CGUITab::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment->getSkin();
    if (skin != nullptr && m_drawBackground)
        skin->draw2DRectangle(this, m_backColor, AbsoluteRect, &AbsoluteClippingRect);
    IGUIElement::draw();
}

void CGUITab::serializeAttributes(io::IAttributes* out,
                                  io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addInt("TabNumber", m_number);
    out->addBool("DrawBackground", m_drawBackground);
    out->addColor("BackColor", m_backColor);
    out->addColor("TextColor", m_textColor);
}

void CGUITab::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    setNumber(in->getInt("TabNumber"));
    setDrawBackground(in->getBool("DrawBackground"));
    setBackgroundColor(in->getColor("BackColor"));
    setTextColor(in->getColor("TextColor"));
    if (Parent != nullptr && Parent->getType() == EGUIET_TAB_CONTROL)
    {
        auto* control = static_cast<CGUITabControl*>(Parent);
        control->addTab(this);
        if (isVisible())
            (void)control->setActiveTab(this);
    }
}

}  // namespace ferrix::gui
