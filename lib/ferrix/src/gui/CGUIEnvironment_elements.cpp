#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/CDefaultGUIElementFactory.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIColorSelectDialog.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUIContextMenu.h"
#include "gui/CGUIEditBox.h"
#include "gui/CGUIFileOpenDialog.h"
#include "gui/CGUIFont.h"
#include "gui/CGUIImage.h"
#include "gui/CGUIInOutFader.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIMenu.h"
#include "gui/CGUIMeshViewer.h"
#include "gui/CGUIMessageBox.h"
#include "gui/CGUIModalScreen.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUISpinBox.h"
#include "gui/CGUIStaticText.h"
#include "gui/CGUITab.h"
#include "gui/CGUITabControl.h"
#include "gui/CGUITable.h"
#include "gui/CGUIToolBar.h"
#include "gui/CGUIWindow.h"

#include <utility>

namespace ferrix::gui
{

namespace
{

/// A new element; its parent took its reference in the constructor, this one goes with the
/// returned pointer.
template <class T, class... Args>
boost::intrusive_ptr<T> created(Args&&... args)
{
    return boost::intrusive_ptr<T>(new T(std::forward<Args>(args)...), false);
}

}  // namespace

IGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text,
                                               const core::rect<core::s32>& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, core::s32 id,
                                               bool fillBackground)
{
    const auto element = created<CGUIStaticText>(text, border, this, parentOrRoot(parent), id,
                                                 rectangle, fillBackground);
    element->setWordWrap(wordWrap);
    return element.get();
}

IGUIButton* CGUIEnvironment::addButton(const core::rect<core::s32>& rectangle, IGUIElement* parent,
                                       core::s32 id, const wchar_t* text,
                                       const wchar_t* toolTipText)
{
    const auto button = created<CGUIButton>(this, parentOrRoot(parent), id, rectangle, false);
    if (text != nullptr)
        button->setText(text);
    if (toolTipText != nullptr)
        button->setToolTipText(toolTipText);
    return button.get();
}

IGUIImage* CGUIEnvironment::addImage(const boost::intrusive_ptr<video::ITexture>& image,
                                     core::position2d<core::s32> position, bool useAlphaChannel,
                                     IGUIElement* parent, core::s32 id, const wchar_t* text)
{
    const core::dimension2d<core::s32> size =
        image ? core::dimension2d<core::s32>(image->getWidth(), image->getHeight())
              : core::dimension2d<core::s32>(0, 0);
    IGUIImage* element =
        addImage(core::rect<core::s32>(
                     position, position + core::position2d<core::s32>(size.width, size.height)),
                 parent, id, text);
    if (useAlphaChannel)
        element->setUseAlphaChannel(true);
    if (image)
        element->setImage(image);
    return element;
}

IGUIImage* CGUIEnvironment::addImage(const core::rect<core::s32>& rectangle, IGUIElement* parent,
                                     core::s32 id, const wchar_t* text)
{
    const auto element = created<CGUIImage>(this, parentOrRoot(parent), id, rectangle);
    if (text != nullptr)
        element->setText(text);
    return element.get();
}

IGUIScrollBar* CGUIEnvironment::addScrollBar(bool horizontal,
                                             const core::rect<core::s32>& rectangle,
                                             IGUIElement* parent, core::s32 id)
{
    return created<CGUIScrollBar>(horizontal, this, parentOrRoot(parent), id, rectangle, false)
        .get();
}

IGUIListBox* CGUIEnvironment::addListBox(const core::rect<core::s32>& rectangle,
                                         IGUIElement* parent, core::s32 id, bool drawBackground)
{
    const auto box = created<CGUIListBox>(this, parentOrRoot(parent), id, rectangle, true,
                                          drawBackground, false);
    IGUISpriteBank* bank = m_skin ? m_skin->getSpriteBank() : nullptr;
    IGUIFont* builtIn = getBuiltInFont();
    if (bank == nullptr && builtIn != nullptr && builtIn->getType() == EGFT_BITMAP)
        bank = static_cast<CGUIFont*>(builtIn)->getSpriteBank();
    box->setSpriteBank(bank);
    return box.get();
}

IGUIWindow* CGUIEnvironment::addWindow(const core::rect<core::s32>& rectangle, bool modal,
                                       const wchar_t* text, IGUIElement* parent, core::s32 id)
{
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    const auto window = created<CGUIWindow>(this, parent, id, rectangle);
    if (text != nullptr)
        window->setText(text);
    return window.get();
}

IGUIElement* CGUIEnvironment::addModalScreen(IGUIElement* parent)
{
    return created<CGUIModalScreen>(this, parentOrRoot(parent), -1).get();
}

IGUIWindow* CGUIEnvironment::addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal,
                                           core::s32 flags, IGUIElement* parent, core::s32 id)
{
    if (!m_skin)
        return nullptr;
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    const core::s32 w = m_skin->getSize(EGDS_MESSAGE_BOX_WIDTH);
    const core::s32 h = m_skin->getSize(EGDS_MESSAGE_BOX_HEIGHT);
    const core::s32 x = (parent->getAbsolutePosition().getWidth() - w) / 2;
    const core::s32 y = (parent->getAbsolutePosition().getHeight() - h) / 2;
    return created<CGUIMessageBox>(this, caption, text != nullptr ? text : L"", flags, parent, id,
                                   core::rect<core::s32>(x, y, x + w, y + h))
        .get();
}

IGUICheckBox* CGUIEnvironment::addCheckBox(bool checked, const core::rect<core::s32>& rectangle,
                                           IGUIElement* parent, core::s32 id, const wchar_t* text)
{
    const auto box = created<CGUICheckBox>(checked, this, parentOrRoot(parent), id, rectangle);
    if (text != nullptr)
        box->setText(text);
    return box.get();
}

IGUIEditBox* CGUIEnvironment::addEditBox(const wchar_t* text,
                                         const core::rect<core::s32>& rectangle, bool border,
                                         IGUIElement* parent, core::s32 id)
{
    return created<CGUIEditBox>(text, border, this, parentOrRoot(parent), id, rectangle).get();
}

IGUISpinBox* CGUIEnvironment::addSpinBox(const wchar_t* text,
                                         const core::rect<core::s32>& rectangle,
                                         IGUIElement* parent, core::s32 id)
{
    return created<CGUISpinBox>(text, this, parentOrRoot(parent), id, rectangle).get();
}

IGUIComboBox* CGUIEnvironment::addComboBox(const core::rect<core::s32>& rectangle,
                                           IGUIElement* parent, core::s32 id)
{
    return created<CGUIComboBox>(this, parentOrRoot(parent), id, rectangle).get();
}

IGUIContextMenu* CGUIEnvironment::addContextMenu(const core::rect<core::s32>& rectangle,
                                                 IGUIElement* parent, core::s32 id)
{
    return created<CGUIContextMenu>(this, parentOrRoot(parent), id, rectangle, true, true).get();
}

IGUIContextMenu* CGUIEnvironment::addMenu(IGUIElement* parent, core::s32 id)
{
    parent = parentOrRoot(parent);
    const core::rect<core::s32>& area = parent->getAbsolutePosition();
    return created<CGUIMenu>(this, parent, id,
                             core::rect<core::s32>(0, 0, area.getWidth(), area.getHeight()))
        .get();
}

IGUIToolBar* CGUIEnvironment::addToolBar(IGUIElement* parent, core::s32 id)
{
    return created<CGUIToolBar>(this, parentOrRoot(parent), id, core::rect<core::s32>(0, 0, 10, 10))
        .get();
}

IGUIFileOpenDialog* CGUIEnvironment::addFileOpenDialog(const wchar_t* title, bool modal,
                                                       IGUIElement* parent, core::s32 id)
{
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    return created<CGUIFileOpenDialog>(title, this, parent, id).get();
}

IGUIColorSelectDialog* CGUIEnvironment::addColorSelectDialog(const wchar_t* title, bool modal,
                                                             IGUIElement* parent, core::s32 id)
{
    parent = parentOrRoot(parent);
    if (modal)
        parent = addModalScreen(parent);
    return created<CGUIColorSelectDialog>(title, this, parent, id).get();
}

IGUITable* CGUIEnvironment::addTable(const core::rect<core::s32>& rectangle, IGUIElement* parent,
                                     core::s32 id, bool drawBackground)
{
    return created<CGUITable>(this, parentOrRoot(parent), id, rectangle, true, drawBackground,
                              false)
        .get();
}

IGUIInOutFader* CGUIEnvironment::addInOutFader(const core::rect<core::s32>* rectangle,
                                               IGUIElement* parent, core::s32 id)
{
    const core::rect<core::s32> r =
        rectangle != nullptr ? *rectangle : m_root->getAbsolutePosition();
    return created<CGUIInOutFader>(this, parentOrRoot(parent), id, r).get();
}

IGUITabControl* CGUIEnvironment::addTabControl(const core::rect<core::s32>& rectangle,
                                               IGUIElement* parent, bool fillBackground,
                                               bool border, core::s32 id)
{
    return created<CGUITabControl>(this, parentOrRoot(parent), rectangle, fillBackground, border,
                                   id)
        .get();
}

IGUITab* CGUIEnvironment::addTab(const core::rect<core::s32>& rectangle, IGUIElement* parent,
                                 core::s32 id)
{
    return created<CGUITab>(-1, this, parentOrRoot(parent), rectangle, id).get();
}

IGUIMeshViewer* CGUIEnvironment::addMeshViewer(const core::rect<core::s32>& rectangle,
                                               IGUIElement* parent, core::s32 id)
{
    return created<CGUIMeshViewer>(this, parentOrRoot(parent), id, rectangle).get();
}

void CGUIEnvironment::registerGUIElementFactory(IGUIElementFactory* factory)
{
    if (factory != nullptr)
        m_factories.emplace_back(factory);
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(core::u32 index) const
{
    return index < m_factories.size() ? m_factories[index].get() : nullptr;
}

IGUIElement* CGUIEnvironment::addGUIElement(const char* typeName, IGUIElement* parent)
{
    for (const auto& factory : m_factories)
    {
        if (IGUIElement* element = factory->addGUIElement(typeName, parentOrRoot(parent)))
            return element;
    }
    return nullptr;
}

void CGUIEnvironment::launchToolTip(core::u32 timeMs)
{
    using core::s32;
    if (timeMs - m_toolTipLastTimeMs < m_toolTipLaunchTimeMs || m_hovered == nullptr ||
        m_hovered == m_root.get() || m_toolTip || m_hovered->getToolTipText().empty() ||
        m_skin == nullptr)
    {
        return;
    }
    IGUIFont* font = m_skin->getFont(EGDF_TOOLTIP);
    if (font == nullptr)
    {
        return;
    }
    const core::stringw text = m_hovered->getToolTipText();
    const core::dimension2d<s32> size = font->getDimension(text.c_str());
    const s32 width = size.width + 2 * m_skin->getSize(EGDS_TEXT_DISTANCE_X);
    const s32 height = size.height + 2 * m_skin->getSize(EGDS_TEXT_DISTANCE_Y);
    // Above the pointer, moved inside the screen when it fits there.
    core::rect<s32> r(m_lastHoveredMousePos.x, m_lastHoveredMousePos.y - 1 - height,
                      m_lastHoveredMousePos.x + width, m_lastHoveredMousePos.y - 2);
    const core::rect<s32>& screen = m_root->getAbsolutePosition();
    if (screen.getWidth() >= width && screen.getHeight() >= r.getHeight())
    {
        if (r.lowerRightCorner.x > screen.lowerRightCorner.x)
            r += core::position2d<s32>(screen.lowerRightCorner.x - r.lowerRightCorner.x, 0);
        if (r.lowerRightCorner.y > screen.lowerRightCorner.y)
            r += core::position2d<s32>(0, screen.lowerRightCorner.y - r.lowerRightCorner.y);
        if (r.upperLeftCorner.x < screen.upperLeftCorner.x)
            r += core::position2d<s32>(screen.upperLeftCorner.x - r.upperLeftCorner.x, 0);
        if (r.upperLeftCorner.y < screen.upperLeftCorner.y)
            r += core::position2d<s32>(0, screen.upperLeftCorner.y - r.upperLeftCorner.y);
    }
    IGUIStaticText* tip = addStaticText(text.c_str(), r, true, true, nullptr, -1, true);
    tip->setOverrideColor(m_skin->getColor(EGDC_TOOLTIP));
    tip->setBackgroundColor(m_skin->getColor(EGDC_TOOLTIP_BACKGROUND));
    tip->setOverrideFont(font);
    tip->setSubElement(true);
    m_toolTip = tip;
    tip->setRelativePosition(core::rect<s32>(r.upperLeftCorner.x, r.upperLeftCorner.y,
                                             r.lowerRightCorner.x,
                                             r.upperLeftCorner.y + tip->getTextHeight()));
}

}  // namespace ferrix::gui
