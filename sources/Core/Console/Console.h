#pragma once

#include "Core/EventManager/IEventReceiver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ferrix::scene
{
class ICameraSceneNode;
}  // namespace ferrix::scene

namespace ferrix::gui
{
class IGUIEnvironment;
class IGUIListBox;
class IGUIStaticText;
}  // namespace ferrix::gui

/// The developer console: one of twenty numbered menus at a time, a title and a list drawn
/// with the engine GUI over the game. A drag (or the arrow keys) moves the selection and
/// changes the menu, a tap (or return, or a digit) runs the selected entry, a second finger
/// closes it. The GUI owns the elements; the console removes them. Main thread only.
class Console : public IEventReceiver
{
public:
    static constexpr std::int32_t MENU_COUNT = 20;
    static constexpr std::uint32_t COMMAND_COUNT = 15;
    /// The entries of the "COMMANDS" menu, in command order.
    static const char* const COMMAND_LABELS[COMMAND_COUNT];

    /// Attaches to the touch and keyboard events of the application's event manager and draws
    /// with gui (not owned; must outlive the console; without one it never opens). No element
    /// exists until it opens.
    explicit Console(ferrix::gui::IGUIEnvironment* gui = nullptr);
    /// Detaches from the application's event manager when it still exists; removes its elements.
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Opens the closed console on the menu it was closed on, or closes the open one.
    void Toggle();
    /// Keeps the list's highlight on the selected entry; once a frame while shown.
    void Update(double dtMs);
    /// The touch and key handling; true when the console used the event.
    bool onEvent(const IEvent* event, const EventManager* manager) override;
    /// The keys that act open or not while the current level has finished loading: the level
    /// camera's keys, R reloads the level, F toggles the free-flying camera, 93 and 94 save and
    /// load the quest progress, K and U drop an online object. True when the console used the
    /// key alone; the camera movement keys and the digits go on to the other receivers.
    bool onEventNotOpened(const IEvent* event, const EventManager* manager);
    /// The free-flying camera the F key made, or null; owned by the scene and the console.
    ferrix::scene::ICameraSceneNode* GetFreeCamera() const { return m_freeCamera.get(); }

    bool IsOpen() const { return m_isOpen; }
    std::int32_t GetMenu() const { return m_menu; }
    std::uint32_t GetItem() const { return m_item; }
    /// The current list and title (not owned), null while closed.
    ferrix::gui::IGUIListBox* GetListBox() const { return m_listBox; }
    ferrix::gui::IGUIStaticText* GetTitle() const { return m_title; }

    /// Starts loading the level file levelFile for local player 0 in that player's save slot;
    /// true when the load started, false when the player has no slot and no save file exists,
    /// or when that slot is damaged (refused by SaveSlots::CheckSlotToPlay, which tells why).
    [[nodiscard]] static bool DBG_TryStartingLevel(const char* levelFile);
    /// Loads the quests of every player with a character from the quest-progress file fileName
    /// (a plain file name) of the save folder, the one the console's save key writes, else from
    /// the bundle's "/data/questsavefile/" + fileName; nothing when neither opens.
    /// A file that does not match the quest table stops the load with a log line.
    void LoadQuestSaveFile(const char* fileName);

private:
    void _setMenu();
    /// Replaces the title and list by new ones holding entries.
    void _createList(const std::vector<std::string>& entries, const char* title);
    /// Shows text as the title, sized to it.
    void _setTitle(const char* text);
    /// Adds text in the colour of entries without one of their own.
    void _addToList(const char* text);
    /// Adds text with the text colour argb.
    void _addToList(const char* text, std::uint32_t argb);
    std::uint32_t _getMaxNumberOfItem() const;
    /// Runs the selected entry; kind picks the variant on menus 7 and 8.
    void _selectItem(std::int32_t kind);
    void _removeElements();
    /// Lists the level files under data/scene.
    void _findLevelFiles();
    void _setMenuDebugMap(const char* title, bool modules);
    void _setMenuQuestList();
    void _setMenuLevelListPyData();
    void _setMenuWorldMap();
    void _setMenuMenus();
    void _setMenuScripts();
    void _setMenuListeners();
    /// Runs developer command index.
    void _runCommand(std::uint32_t index);
    bool _onTouchPress(const IEvent* event);
    bool _onTouchMove(const IEvent* event);
    bool _onKey(const IEvent* event);
    /// Creates the free-flying camera at the level camera's place, or removes the one there is.
    void _toggleFreeCamera();
    /// Removes the free-flying camera and gives the view back to the level camera.
    void _removeFreeCamera();
    /// Writes the quests of player 0 to the save folder's "current.qsf".
    static void _saveQuests();
    /// Moves to menu (clamped) with the first entry selected.
    void _goToMenu(std::int32_t menu);
    /// Moves the selection by steps, clamped to the menu's entries.
    void _moveItem(std::int32_t steps);

    ferrix::gui::IGUIEnvironment* m_gui;
    bool m_isOpen = false;
    std::int32_t m_menu = 0;
    std::uint32_t m_item = 0;
    std::vector<std::string> m_levelFiles;
    std::vector<std::string> m_moduleCategories;
    std::vector<std::string> m_questFiles;
    ferrix::gui::IGUIListBox* m_listBox = nullptr;
    ferrix::gui::IGUIStaticText* m_title = nullptr;
    /// The dark pane under the list.
    ferrix::gui::IGUIStaticText* m_pane = nullptr;
    /// The current menu's title.
    std::string m_titleText;
    std::int16_t m_lastY = 0;
    /// The negated x at which the drag was last re-based.
    std::int16_t m_lastX = 0;
    bool m_tapPending = false;
    std::int32_t m_touchId = -1;
    std::string m_modulePath;
    boost::intrusive_ptr<ferrix::scene::ICameraSceneNode> m_freeCamera;
    /// The skin's colour 3 gets its alpha raised once per run.
    static bool s_skinAdjusted;
};
