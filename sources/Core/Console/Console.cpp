// The console's life, its GUI elements and its input. A drag re-bases each time it changes
// something: 16 units along x move the selection by one entry, 40 along y the menu by one; a
// touch that goes up without moving runs the selected entry (not the one under the finger).
// On a desktop the arrow keys do the same, return and the digits run the entry.

#include "Core/Console/Console.h"

#include "Core/Application/Application.h"
#include "Core/Console/GUIFont.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Game/Level/Level.h"
#include "Game/States/GSConsole.h"
#include "Utils/Singleton.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/io/IFileList.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cwchar>

namespace
{

constexpr int CONSOLE_PRIORITY = 15;
constexpr std::int32_t ITEM_STEP = 16;
constexpr std::int32_t MENU_STEP = 40;
constexpr std::size_t TITLE_LIMIT = 256;
constexpr std::size_t ENTRY_LIMIT = 1024;
constexpr const char* LEVEL_FOLDER = "data/scene";
/// The list's pane, nearly opaque, and the colour of entries that have none of their own.
constexpr ferrix::video::SColor PANE_COLOR(235, 16, 16, 24);
constexpr std::uint32_t ENTRY_ARGB = 0xFFEBEBE1;

// Engine key codes the console reads.
constexpr std::uint32_t KEY_RETURN = 0x0D;
constexpr std::uint32_t KEY_LEFT = 0x25;
constexpr std::uint32_t KEY_UP = 0x26;
constexpr std::uint32_t KEY_RIGHT = 0x27;
constexpr std::uint32_t KEY_DOWN = 0x28;
constexpr std::uint32_t KEY_0 = 0x30;
constexpr std::uint32_t KEY_9 = 0x39;

/// text widened byte by byte, at most limit - 1 characters.
std::wstring Widen(const char* text, std::size_t limit)
{
    std::wstring wide;
    for (const char* c = text; c != nullptr && *c != '\0' && wide.size() + 1 < limit; ++c)
    {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
    return wide;
}

}  // namespace

bool Console::s_skinAdjusted = false;

Console::Console(ferrix::gui::IGUIEnvironment* gui) : m_gui(gui)
{
    EventManager* events = Singleton<Application>::s_inst.m_eventManager;
    if (events != nullptr)
    {
        (void)events->Attach(EV_TOUCH_SCREEN_PRESS, this, CONSOLE_PRIORITY);
        (void)events->Attach(EV_TOUCH_SCREEN_MOVE, this, CONSOLE_PRIORITY);
        (void)events->Attach(EV_KEYBOARD, this, CONSOLE_PRIORITY);
    }
}

Console::~Console()
{
    EventManager* events = Singleton<Application>::s_inst.m_eventManager;
    if (events != nullptr)
    {
        (void)events->Detach(EV_TOUCH_SCREEN_PRESS, this);
        (void)events->Detach(EV_TOUCH_SCREEN_MOVE, this);
        (void)events->Detach(EV_KEYBOARD, this);
    }
    _removeFreeCamera();
    _removeElements();
}

// ---- Opening and closing ----

void Console::Toggle()
{
    if (m_gui == nullptr)
    {
        return;
    }
    m_isOpen = !m_isOpen;
    if (m_isOpen)
    {
        _findLevelFiles();
        _setMenu();
    }
    else
    {
        _removeElements();
    }
}

void Console::_findLevelFiles()
{
    m_levelFiles.clear();
    ferrix::io::IFileSystem* files = m_gui->getFileSystem();
    if (files == nullptr)
    {
        return;
    }
    const boost::intrusive_ptr<ferrix::io::IFileList> list = files->createFileList(LEVEL_FOLDER);
    for (ferrix::core::u32 i = 0; list && i < list->getFileCount(); ++i)
    {
        const std::string name = list->getFileName(i);
        if (!list->isDirectory(i) && Level::IsLevelFileName(name))
        {
            m_levelFiles.push_back(name);
        }
    }
    std::sort(m_levelFiles.begin(), m_levelFiles.end());
}

void Console::_removeElements()
{
    if (m_listBox != nullptr)
    {
        m_listBox->clear();
        m_listBox->remove();
        m_listBox = nullptr;
    }
    if (m_title != nullptr)
    {
        m_title->remove();
        m_title = nullptr;
    }
    if (m_pane != nullptr)
    {
        m_pane->remove();
        m_pane = nullptr;
    }
}

void Console::Update(double)
{
    if (m_listBox != nullptr)
    {
        m_listBox->setSelected(static_cast<std::int32_t>(m_item));
    }
}

// ---- GUI elements ----

void Console::_createList(const std::vector<std::string>& entries, const char* title)
{
    using ferrix::core::rect;
    using ferrix::core::s32;
    _removeElements();
    // The layout is given for a 480 x 320 screen; a taller one scales it as it scales the font.
    const s32 scale = GUIScale(m_gui);
    m_titleText = title;
    m_title = m_gui->addStaticText(L"", rect<s32>(10, 20, 14, 28), false, false, nullptr, 0, true);
    m_title->setTextAlignment(ferrix::gui::EGUI_ALIGNMENT::center,
                              ferrix::gui::EGUI_ALIGNMENT::center);
    m_title->setOverrideColor(ferrix::video::SColor(255, 0, 255, 0));
    m_title->setBackgroundColor(ferrix::video::SColor(255, 0, 0, 0));
    _setTitle(title);

    ferrix::core::dimension2d<s32> screen(0, 0);
    ferrix::video::IVideoDriver* driver = m_gui->getVideoDriver();
    if (driver != nullptr && driver->getCurrentRenderTarget())
    {
        screen = driver->getCurrentRenderTarget()->getSize();
    }
    const s32 bottom = screen.height <= 480 * scale ? screen.height - 30 * scale : 450 * scale;
    const rect<s32> area(50 * scale, m_title->getTextHeight() + 24 * scale,
                         std::min(screen.width, 640 * scale) - 115 * scale, bottom);
    // Light entries on a dark pane of their own read over any screen the game shows.
    m_pane = m_gui->addStaticText(L"", area, false, false, nullptr, -1, true);
    m_pane->setBackgroundColor(PANE_COLOR);
    m_listBox = m_gui->addListBox(area, nullptr, 0, false);
    m_listBox->setAutoScrollEnabled(true);
    ferrix::gui::IGUISkin* skin = m_gui->getSkin();
    if (skin != nullptr && !s_skinAdjusted)
    {
        s_skinAdjusted = true;
        ferrix::video::SColor color = skin->getColor(ferrix::gui::EGDC_3D_HIGH_LIGHT);
        color.setAlpha((color.getAlpha() + 50) & 0xFF);
        skin->setColor(ferrix::gui::EGDC_3D_HIGH_LIGHT, color);
    }
    for (const std::string& entry : entries)
    {
        _addToList(entry.c_str());
    }
    m_listBox->setSelected(-1);
}

void Console::_setTitle(const char* text)
{
    using ferrix::core::s32;
    const s32 scale = GUIScale(m_gui);
    ferrix::gui::IGUISkin* skin = m_gui->getSkin();
    ferrix::gui::IGUIFont* font =
        skin != nullptr ? skin->getFont(ferrix::gui::EGDF_DEFAULT) : nullptr;
    const std::wstring wide = Widen(text, TITLE_LIMIT);
    const ferrix::core::dimension2d<s32> size =
        font != nullptr ? font->getDimension(wide.c_str()) : ferrix::core::dimension2d<s32>(0, 0);
    m_title->setText(wide.c_str());
    m_title->setRelativePosition(ferrix::core::rect<s32>(
        10 * scale, 20 * scale, size.width + 14 * scale, size.height + 28 * scale));
}

void Console::_addToList(const char* text)
{
    _addToList(text, ENTRY_ARGB);
}

void Console::_addToList(const char* text, std::uint32_t argb)
{
    if (m_listBox == nullptr)
    {
        return;
    }
    const ferrix::core::u32 index = m_listBox->addItem(Widen(text, ENTRY_LIMIT * 2).c_str());
    const ferrix::video::SColor color(argb >> 24, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                                      argb & 0xFF);
    m_listBox->setItemOverrideColor(index, ferrix::gui::EGUI_LBC_TEXT, color);
}

// ---- Input ----

bool Console::onEvent(const IEvent* event, const EventManager* manager)
{
    if (onEventNotOpened(event, manager))
    {
        return true;
    }
    if (!m_isOpen)
    {
        return false;
    }
    switch (event->getEventID())
    {
        case EV_TOUCH_SCREEN_PRESS:
            return _onTouchPress(event);
        case EV_TOUCH_SCREEN_MOVE:
            return _onTouchMove(event);
        case EV_KEYBOARD:
            return _onKey(event);
        default:
            return false;
    }
}

bool Console::_onTouchPress(const IEvent* event)
{
    const auto* touch = static_cast<const EvTouchScreenPress*>(event);
    if (!touch->m_pressed)
    {
        m_touchId = -1;
        if (m_tapPending)
        {
            m_tapPending = false;
            _selectItem(1);
        }
        return true;
    }
    if (m_touchId < 0)
    {
        m_touchId = static_cast<std::int32_t>(touch->m_touchId);
        m_tapPending = true;
        m_lastY = touch->m_position.y;
        m_lastX = static_cast<std::int16_t>(-touch->m_position.x);
    }
    else if (m_touchId != static_cast<std::int32_t>(touch->m_touchId))
    {
        m_touchId = -1;
        m_tapPending = false;
        GSConsole::Toggle();
    }
    return true;
}

bool Console::_onTouchMove(const IEvent* event)
{
    const auto* touch = static_cast<const EvTouchScreenMove*>(event);
    m_tapPending = false;
    const auto a = static_cast<std::int16_t>(-touch->m_position.x);
    const std::int32_t steps = (a - m_lastX) / ITEM_STEP;
    if (steps != 0)
    {
        m_lastX = a;
        m_lastY = touch->m_position.y;
        _moveItem(steps);
    }
    const std::int32_t pages = (touch->m_position.y - m_lastY) / MENU_STEP;
    if (pages == 0)
    {
        return true;
    }
    m_lastX = a;
    m_lastY = touch->m_position.y;
    _goToMenu(m_menu + pages);
    return true;
}

bool Console::_onKey(const IEvent* event)
{
    const auto* key = static_cast<const EvKeyboard*>(event);
    if (!key->m_pressed)
    {
        return false;
    }
    switch (key->m_keyCode)
    {
        case KEY_UP:
            _moveItem(-1);
            return true;
        case KEY_DOWN:
            _moveItem(1);
            return true;
        case KEY_LEFT:
            if (m_menu > 0)
            {
                _goToMenu(m_menu - 1);
            }
            return true;
        case KEY_RIGHT:
            _goToMenu(m_menu + 1);
            return true;
        case KEY_RETURN:
            _selectItem(1);
            return true;
        default:
            if (key->m_keyCode >= KEY_0 && key->m_keyCode <= KEY_9)
            {
                _selectItem(static_cast<std::int32_t>(key->m_keyCode - KEY_0));
                return true;
            }
            return false;
    }
}

void Console::_moveItem(std::int32_t steps)
{
    const std::int64_t item = static_cast<std::int64_t>(m_item) + steps;
    if (item <= 0)
    {
        m_item = 0;
        return;
    }
    m_item = static_cast<std::uint32_t>(item);
    const std::uint32_t count = _getMaxNumberOfItem();
    if (count != 0)
    {
        m_item = std::min(m_item, count - 1);
    }
}

void Console::_goToMenu(std::int32_t menu)
{
    m_menu = std::clamp(menu, 0, MENU_COUNT - 1);
    m_item = 0;
    _setMenu();
}
