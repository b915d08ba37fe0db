#include "gui/CDefaultGUIElementFactory.h"

#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUICheckBox.h"
#include "ferrix/gui/IGUIColorSelectDialog.h"
#include "ferrix/gui/IGUIComboBox.h"
#include "ferrix/gui/IGUIContextMenu.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFileOpenDialog.h"
#include "ferrix/gui/IGUIImage.h"
#include "ferrix/gui/IGUIInOutFader.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUIMeshViewer.h"
#include "ferrix/gui/IGUIScrollBar.h"
#include "ferrix/gui/IGUISpinBox.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/gui/IGUITab.h"
#include "ferrix/gui/IGUITabControl.h"
#include "ferrix/gui/IGUITable.h"
#include "ferrix/gui/IGUIToolBar.h"
#include "ferrix/gui/IGUIWindow.h"
#include "ferrix/video/ITexture.h"

#include <cstring>

namespace ferrix::gui
{

namespace
{

bool isNamedType(core::s32 type)
{
    return static_cast<core::u32>(type) <= static_cast<core::u32>(EGUIET_WINDOW);
}

}  // namespace

IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent)
{
    const core::rect<core::s32> r(0, 0, 100, 100);
    switch (type)
    {
        case EGUIET_BUTTON:
            return m_environment->addButton(r, parent, -1);
        case EGUIET_CHECK_BOX:
            return m_environment->addCheckBox(false, r, parent, -1);
        case EGUIET_COMBO_BOX:
            return m_environment->addComboBox(r, parent, -1);
        case EGUIET_CONTEXT_MENU:
            return m_environment->addContextMenu(r, parent, -1);
        case EGUIET_MENU:
            return m_environment->addMenu(parent, -1);
        case EGUIET_FILE_OPEN_DIALOG:
            return m_environment->addFileOpenDialog(nullptr, true, parent, -1);
        case EGUIET_COLOR_SELECT_DIALOG:
            return m_environment->addColorSelectDialog(nullptr, true, parent, -1);
        case EGUIET_IN_OUT_FADER:
            return m_environment->addInOutFader(&r, parent, -1);
        case EGUIET_MESH_VIEWER:
            return m_environment->addMeshViewer(r, parent, -1);
        case EGUIET_TAB:
            return m_environment->addTab(r, parent, -1);
        case EGUIET_TAB_CONTROL:
            return m_environment->addTabControl(r, parent, false, true, -1);
        case EGUIET_TABLE:
            return m_environment->addTable(r, parent, -1, false);
        case EGUIET_EDIT_BOX:
            return m_environment->addEditBox(nullptr, r, true, parent, -1);
        case EGUIET_IMAGE:
            return m_environment->addImage(nullptr, core::position2d<core::s32>(0, 0), true, parent,
                                           -1);
        case EGUIET_LIST_BOX:
            return m_environment->addListBox(r, parent, -1, false);
        case EGUIET_MESSAGE_BOX:
            return m_environment->addMessageBox(nullptr, nullptr, false, 0, parent, -1);
        case EGUIET_MODAL_SCREEN:
            return m_environment->addModalScreen(parent);
        case EGUIET_SCROLL_BAR:
            return m_environment->addScrollBar(false, r, parent, -1);
        case EGUIET_SPIN_BOX:
            return m_environment->addSpinBox(L"0.0", r, parent, -1);
        case EGUIET_STATIC_TEXT:
            return m_environment->addStaticText(nullptr, r, false, true, parent, -1, false);
        case EGUIET_TOOL_BAR:
            return m_environment->addToolBar(parent, -1);
        case EGUIET_WINDOW:
            return m_environment->addWindow(r, false, nullptr, parent, -1);
        default:
            return nullptr;
    }
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const char* typeName, IGUIElement* parent)
{
    EGUI_ELEMENT_TYPE type = EGUIET_ELEMENT;
    for (core::s32 i = 0; typeName != nullptr && GUIElementTypeNames[i] != nullptr; ++i)
    {
        if (std::strcmp(typeName, GUIElementTypeNames[i]) == 0)
        {
            type = static_cast<EGUI_ELEMENT_TYPE>(i);
            break;
        }
    }
    return addGUIElement(type, parent);
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(core::s32 index) const
{
    return isNamedType(index) ? static_cast<EGUI_ELEMENT_TYPE>(index) : EGUIET_ELEMENT;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(core::s32 index) const
{
    return isNamedType(index) ? GUIElementTypeNames[index] : nullptr;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const
{
    return getCreateableGUIElementTypeName(static_cast<core::s32>(type));
}

}  // namespace ferrix::gui
