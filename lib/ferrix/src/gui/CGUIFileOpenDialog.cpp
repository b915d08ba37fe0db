#include "gui/CGUIFileOpenDialog.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "gui/GUIEventPost.h"
#include "gui/GUISkinCheck.h"
#include "gui/GUITextCodec.h"

#include <cstring>

namespace ferrix::gui
{

using core::rect;
using core::s32;

namespace
{

constexpr s32 WIDTH_PX = 350;
constexpr s32 HEIGHT_PX = 250;

/// The folder above path: its last component dropped ("/" stays "/"). Entered folders are
/// joined by name, so the path holds no ".." of its own; a path without a separator gets one.
core::stringc parentOf(core::stringc path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == core::stringc::npos)
        return path + "/..";
    return slash == 0 ? core::stringc("/") : path.substr(0, slash);
}

}  // namespace

CGUIFileOpenDialog::CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment,
                                       IGUIElement* parent, s32 id)
    : IGUIFileOpenDialog(EGUIET_FILE_OPEN_DIALOG, environment, parent, id,
                         centredIn(parent, WIDTH_PX, HEIGHT_PX))
{
    setText(title);
    m_buttons.add(environment, this, WIDTH_PX);
    m_fileBox = environment->addListBox(rect<s32>(10, 55, WIDTH_PX - 90, 230), this, -1, true);
    m_fileBox->setSubElement(true);
    m_fileBox->setAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight,
                            EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight);
    m_fileNameText = environment->addStaticText(nullptr, rect<s32>(10, 30, WIDTH_PX - 90, 50), true,
                                                false, this, -1, false);
    m_fileNameText->setSubElement(true);
    m_fileNameText->setAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight,
                                 EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::upperLeft);
    m_fileSystem = environment->getFileSystem();
    if (m_fileSystem)
        m_directory = m_fileSystem->getWorkingDirectory();
    setTabGroup(true);
    fillListBox();
}

CGUIFileOpenDialog::~CGUIFileOpenDialog() = default;

void CGUIFileOpenDialog::fillListBox()
{
    IGUISkin* skin = Environment->getSkin();
    if (!m_fileSystem || !m_fileBox || skin == nullptr)
        return;
    m_fileList.reset();
    m_fileBox->clear();
    m_fileList = m_fileSystem->createFileList(m_directory.c_str());
    for (core::u32 i = 0; m_fileList && i < m_fileList->getFileCount(); ++i)
    {
        const EGUI_DEFAULT_ICON icon = m_fileList->isDirectory(i) ? EGDI_DIRECTORY : EGDI_FILE;
        (void)m_fileBox->addItem(widenExternalText(m_fileList->getFileName(i)).c_str(),
                                 static_cast<s32>(skin->getIcon(icon)));
    }
    m_fileNameText->setText(widenExternalText(m_directory.c_str()).c_str());
}

void CGUIFileOpenDialog::openDirectory(const char* directory)
{
    m_directory = directory != nullptr ? directory : "";
    m_fileName.clear();
    fillListBox();
}

s32 CGUIFileOpenDialog::selectedEntry(bool& isFolder) const
{
    const s32 selected = m_fileBox->getSelected();
    isFolder = selected >= 0 && m_fileList->isDirectory(static_cast<core::u32>(selected));
    return selected;
}

core::stringw CGUIFileOpenDialog::fullNameOf(s32 entry) const
{
    // An invalid selection reads as a file without a name.
    return entry < 0
               ? core::stringw()
               : widenExternalText(m_fileList->getFullFileName(static_cast<core::u32>(entry)));
}

void CGUIFileOpenDialog::enterFolder(s32 entry)
{
    const char* name = m_fileList->getFileName(static_cast<core::u32>(entry));
    if (name != nullptr && std::strcmp(name, "..") == 0)
        m_directory = parentOf(m_directory);
    else if (const char* full = m_fileList->getFullFileName(static_cast<core::u32>(entry)))
        m_directory = full;
    fillListBox();
}

bool CGUIFileOpenDialog::onEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT)
    {
        const bool listed = m_fileList && m_fileSystem;
        bool isFolder = false;
        switch (event.GUIEvent.Kind)
        {
            case EGUI_EVENT_KIND::focusLost:
                m_drag.stop();
                break;
            case EGUI_EVENT_KIND::buttonClicked:
            {
                const s32 answer = m_buttons.answerOf(event.GUIEvent.Caller);
                if (answer < 0 || (answer == static_cast<s32>(EGUI_EVENT_KIND::fileSelected) &&
                                   m_fileName.empty()))
                    break;
                (void)postToParent(this, static_cast<EGUI_EVENT_KIND>(answer));
                // The parent's reference may be the last one; this call still runs here.
                const boost::intrusive_ptr<IGUIElement> keep(this);
                remove();
                return true;
            }
            case EGUI_EVENT_KIND::listBoxChanged:
                if (listed)
                {
                    const s32 entry = selectedEntry(isFolder);
                    m_fileName = isFolder ? core::stringw() : fullNameOf(entry);
                }
                break;
            case EGUI_EVENT_KIND::listBoxSelectedAgain:
                if (listed)
                {
                    const s32 entry = selectedEntry(isFolder);
                    if (!isFolder)
                    {
                        m_fileName = fullNameOf(entry);
                        return true;
                    }
                    enterFolder(entry);
                    m_fileName.clear();
                }
                break;
            default:
                break;
        }
    }
    else if (event.EventType == EET_MOUSE_INPUT_EVENT)
    {
        if (event.MouseInput.Event == EMIE_MOUSE_WHEEL)
            return m_fileBox->onEvent(event);
        if (m_drag.onMouse(*this, Environment, event, false))
            return true;
    }
    return IGUIElement::onEvent(event);
}

void CGUIFileOpenDialog::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    drawDialogFrame(*this, *skin, Text.c_str());
    IGUIElement::draw();
}

}  // namespace ferrix::gui
