#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// A movable dialog listing the folders and files of a directory. Choosing a folder twice
/// enters it; choosing a file remembers its full name; OK posts fileSelected, Cancel or close
/// dialogCancelled to the parent, then the dialog removes itself. The process's working
/// directory is never changed. Main thread only.
class IGUIFileOpenDialog : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// The full name of the chosen file, "" when none; owned by the dialog.
    virtual const wchar_t* getFileName() const = 0;
    /// The directory listed now (as the file system gave it, joined with the folders entered),
    /// "" when there is none.
    virtual const char* getDirectoryName() const = 0;
    /// Lists directory (absolute, or relative to the working directory) from now on and
    /// forgets the chosen file.
    virtual void openDirectory(const char* directory) = 0;
};

}  // namespace ferrix::gui
