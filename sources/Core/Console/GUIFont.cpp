#include "Core/Console/GUIFont.h"

#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>

int GUIScale(ferrix::gui::IGUIEnvironment* gui)
{
    ferrix::video::IVideoDriver* driver = gui != nullptr ? gui->getVideoDriver() : nullptr;
    if (driver == nullptr || !driver->getCurrentRenderTarget())
    {
        return 1;
    }
    return std::max(1, driver->getCurrentRenderTarget()->getSize().height / GUI_VIEW_HEIGHT_PX);
}

bool InstallGUIFont(ferrix::gui::IGUIEnvironment* gui)
{
    if (gui == nullptr || gui->getSkin() == nullptr)
    {
        return false;
    }
    const auto sizePx = GUI_FONT_SIZE_PX * static_cast<unsigned>(GUIScale(gui));
    ferrix::gui::CGUITTFont* font = gui->getTTFont(GUI_FONT_FILE, sizePx);
    if (font == nullptr)
    {
        ferrix::os::Printer::log("GUI font did not load; keeping the built-in font", GUI_FONT_FILE,
                                 ferrix::ELL_ERROR);
        return false;
    }
    gui->getSkin()->setFont(font);
    return true;
}
