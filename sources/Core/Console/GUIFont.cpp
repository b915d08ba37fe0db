#include "Core/Console/GUIFont.h"

#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Printer.h"

bool InstallGUIFont(ferrix::gui::IGUIEnvironment* gui)
{
    if (gui == nullptr || gui->getSkin() == nullptr)
    {
        return false;
    }
    ferrix::gui::CGUITTFont* font = gui->getTTFont(GUI_FONT_FILE, GUI_FONT_SIZE_PX);
    if (font == nullptr)
    {
        ferrix::os::Printer::log("GUI font did not load; keeping the built-in font", GUI_FONT_FILE,
                                 ferrix::ELL_ERROR);
        return false;
    }
    gui->getSkin()->setFont(font);
    return true;
}
