#pragma once

#include "ferrix/gui/IGUIFileOpenDialog.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/io/IFileList.h"
#include "ferrix/io/IFileSystem.h"
#include "gui/GUIDialogParts.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{

/// The file-open dialog: 350 × 250 pixels centred in its parent. It starts in the file
/// system's working directory and keeps the folder it shows as its own path, joining entered
/// folders to it, so other code opening relative paths is not disturbed.
class CGUIFileOpenDialog : public IGUIFileOpenDialog
{
public:
    /// title may be null; parent is required (its size places the dialog).
    CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                       core::s32 id);
    ~CGUIFileOpenDialog() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    const wchar_t* getFileName() const override { return m_fileName.c_str(); }
    const char* getDirectoryName() const override { return m_directory.c_str(); }
    void openDirectory(const char* directory) override;

private:
    /// Lists m_directory in the list box (skin icons for folders and files) and shows it.
    void fillListBox();
    /// The selected entry, or -1; the entry is a folder when isFolder.
    core::s32 selectedEntry(bool& isFolder) const;
    /// The full name of entry, decoded for the GUI.
    core::stringw fullNameOf(core::s32 entry) const;
    /// Moves m_directory into the folder entry ("..": its parent).
    void enterFolder(core::s32 entry);

    CDialogDrag m_drag;
    SDialogButtons m_buttons;
    core::stringw m_fileName;
    core::stringc m_directory;
    boost::intrusive_ptr<IGUIListBox> m_fileBox;
    boost::intrusive_ptr<IGUIStaticText> m_fileNameText;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<io::IFileList> m_fileList;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
