#pragma once

#include "folio/Folio.h"
#include "quire/value_types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DragAndDrop;

/// Base of every game menu: a named clip of one of the menu movies, shown and hidden by the menu
/// stack. Adds localisation of the symbol-named text fields, dead zones that swallow touches,
/// roll-over focus, the menu's drag and drop and the fscommand table shared by every menu. A
/// menu no movie holds stays a movie-less screen whose showing is only its visible flag. Main
/// thread.
class MenuBase : public Folio::State
{
public:
    /// The handler of one fscommand: command name, argument text (may be null), receiving menu.
    using FSCommandHandler = bool (*)(char const*, char const*, void*);
    /// Bytes of a clip path or a copied second part of a two-part argument, terminator included.
    static constexpr std::size_t ARG_BUFFER_SIZE = 64;
    /// Bytes of a localisation lookup path, terminator included.
    static constexpr std::size_t PATH_BUFFER_SIZE = 512;
    /// Characters of the prefix the option commands skip in their argument.
    static constexpr std::size_t OPTION_PREFIX_LENGTH = 7;
    /// The symbol sheets whose names localise the text fields.
    static constexpr int LOCALISED_SHEETS[] = {19, 20, 28};

    explicit MenuBase(const char* name = "");
    ~MenuBase() override;

    /// True while the menu is shown.
    bool IsVisible() const { return m_isVisible; }
    /// Shows or hides the menu's clip when it has one, and sets the visible flag.
    void SetVisible(bool visible);
    /// The menu's registered name.
    const std::string& GetName() const { return m_name; }
    /// The movie the menu is bound to; null while unbound. Not owned.
    Folio* GetMovie() const { return GetOwner(); }
    /// The bound clip while it is alive, else null. Not owned.
    quire::character* GetCurrentMenuContext() const { return GetCharacter(); }
    /// Bound to a movie that still has the menu's clip.
    bool IsValidMenu() const { return GetOwner() != nullptr && GetCharacter() != nullptr; }

    /// Localises on the first show, makes the clip visible, calls its "onPush", collects the
    /// dead zones; the named menus set their application flags.
    void Show() override;
    /// Puts the dragables back, clears the named menus' flags, stops listening and calls
    /// "onPop". The clip stays on screen for its "hide" animation (the stack hides it).
    void Hide() override;
    /// Counts the updates the clip stood on its last frame since the last Show.
    void Update() override;
    /// The movie's own per-state update is not used: the menu manager updates shown menus.
    void Update(int) override {}
    /// Drag and drop, roll-over focus, then the dead-zone test.
    void OnEvent(Vellum::Event& event) override;
    /// Runs the command through MyFSCommand.
    void OnFSCommand(const char* command, const char* args) override;
    /// False while another menu covers this one on the menu stack: only the top menu takes
    /// input, so a tap on a covered menu's button showing through does nothing.
    bool CanHandleEvent(Vellum::Event&) override;

    /// Runs the handler registered under command with args and this menu: true for a null
    /// command, false for an unknown one, else the handler's answer.
    virtual bool MyFSCommand(const char* command, const char* args);
    /// Fills the clip's text fields named after the symbols of the localised sheets.
    virtual void ProcessLocalization();
    void SetIsLocalised(bool localised) { m_isLocalised = localised; }
    bool IsLocalised() const { return m_isLocalised; }
    /// Calls the ActionScript function of the menu's clip without arguments; nothing while the
    /// menu has no clip.
    virtual void InvokeASCallback(const char* function);

    /// Collects the dead zones once (again at a later Show while the clip is gone).
    void RegisterDeadZones();
    /// The dead zones in movie pixels.
    const std::vector<quire::rect>& GetDeadZones() const { return m_deadZones; }
    /// Debugging aid: fills every dead zone (movie pixels taken as screen pixels) in
    /// translucent blue through the engine's 2D drawing, between the driver's beginScene2D and
    /// endScene2D; nothing without a driver.
    void DBG_Draw2DDeadZones() const;
    /// Consumes the routed touch when it lies on a dead zone (edges included).
    void PostOnEvent(Vellum::Event& event);
    /// Rebuilds the drag-and-drop object from the "dragable" and "drop" clips; filter (may be
    /// null) chooses the dragables. No object when neither kind exists.
    void RegisterDragAndDrops(int (*filter)(quire::character const*));
    /// The menu's drag-and-drop object, or null; owned by the menu.
    DragAndDrop* GetDragAndDrop() const { return m_dragAndDrop.get(); }
    int GetAnimEndCount() const { return m_animEndCount; }

    /// Adds command to the table shared by every menu; false (and no change) when present.
    static bool RegisterFSCommand(const char* command, FSCommandHandler handler);
    /// The shared table's size.
    static std::size_t GetFSCommandCount() { return m_FSCommandMap.size(); }

    /// Created by the manager for a "menu_" clip of a movie, and owned by it.
    bool m_isAutoCreated = false;
    /// Given by the game fscommands for a new game.
    std::string m_playerName;
    std::optional<int> m_playerClass;
    std::string m_difficulty;

    /// Set while one of the in-game menus is shown.
    inline static bool s_igmOpened = false;

    // ---- fscommands on menus, clips, texts, sounds, options and the language ----

    static bool FS_PushMenu(char const*, char const*, void*);
    static bool FS_PopMenu(char const*, char const*, void*);
    static bool FS_PopAllAbove(char const*, char const*, void*);
    static bool FS_PopAllMenu(char const*, char const*, void*);
    static bool FS_SwitchMenu(char const*, char const*, void*);
    static bool FS_PushState(char const*, char const*, void*);
    static bool FS_SetFocus(char const*, char const*, void*);
    static bool FS_PlaySoundFX(char const*, char const*, void*);
    static bool FS_PlayMusic(char const*, char const*, void*);
    static bool FS_StopMusic(char const*, char const*, void*);
    static bool FS_SkipScript(char const*, char const*, void*);
    static bool FS_ExitGame(char const*, char const*, void*);
    /// Asks the game's view to open the social link at its next frame.
    static bool FS_LaunchTwitter(char const*, char const*, void*);
    static bool FS_SetBtnImage(char const*, char const*, void*);
    static bool FS_SetText(char const*, char const*, void*);
    static bool FS_SetText2(char const*, char const*, void*);
    static bool FS_GetString(char const*, char const*, void*);
    static bool FS_GetString2(char const*, char const*, void*);
    static bool FS_GetParsedString2(char const*, char const*, void*);
    static bool FS_ResetDraggablePosition(char const*, char const*, void*);
    static bool FS_IncOption(char const*, char const*, void*);
    static bool FS_DecOption(char const*, char const*, void*);
    static bool FS_ToggleOption(char const*, char const*, void*);
    static bool FS_SetOption(char const*, char const*, void*);
    static bool FS_GetOption(char const*, char const*, void*);
    static bool FS_SetLanguage(char const*, char const*, void*);
    static bool FS_SaveOptions(char const*, char const*, void*);
    static bool FS_LoadOptions(char const*, char const*, void*);
    static bool FS_PlayAnim(char const*, char const*, void*);
    static bool FS_GotoFrame(char const*, char const*, void*);
    static bool FS_PauseGameplay(char const*, char const*, void*);
    static bool FS_ResumeGameplay(char const*, char const*, void*);
    static bool FS_StopDialog(char const*, char const*, void*);
    /// The loading screen's last frame: the running level waiting at the end of its loading
    /// screen goes on.
    static bool FS_EndLoading(char const*, char const*, void*);
    /// The main-menus movie's own step: the flash-menu state goes on to the named menu.
    static bool FS_next_menu(char const*, char const*, void*);

    // ---- fscommands on games, save slots, a new hero and the local hero ----

    /// A new hero (the receiving menu's name, the class selection's class) in a free slot,
    /// started unless the argument is "false"; no slot is deleted or overwritten.
    static bool FS_StartGame(char const*, char const*, void*);
    static bool FS_ContinueGame(char const*, char const*, void*);
    static bool FS_ReturnToGame(char const*, char const*, void*);
    static bool FS_ResetSaveFile(char const*, char const*, void*);
    static bool FS_LoadLevel(char const*, char const*, void*);
    static bool FS_LoadLevel2(char const*, char const*, void*);
    static bool FS_LoadWorldMap(char const*, char const*, void*);
    static bool FS_GoToMainMenu(char const*, char const*, void*);
    static bool FS_SetSaveSlot(char const*, char const*, void*);
    static bool FS_GetSaveSlot(char const*, char const*, void*);
    static bool FS_IsSaveSlotValid(char const*, char const*, void*);
    static bool FS_SetPlayerName(char const*, char const*, void*);
    static bool FS_SetPlayerClass(char const*, char const*, void*);
    static bool FS_SetDifficulty(char const*, char const*, void*);
    static bool FS_GetPlayerName(char const*, char const*, void*);
    static bool FS_GetPlayerClass(char const*, char const*, void*);
    static bool FS_GetPlayerClass2(char const*, char const*, void*);
    static bool FS_GetCharProperty(char const*, char const*, void*);
    static bool FS_GetCharProp(char const*, char const*, void*);
    static bool FS_GetHasTwoHandWeapon(char const*, char const*, void*);
    static bool FS_GetHasMainHandWeapon(char const*, char const*, void*);
    static bool FS_GetHasOffHandWeapon(char const*, char const*, void*);
    static bool FS_GetNumPotions(char const*, char const*, void*);
    static bool FS_IsMapLocLocked(char const*, char const*, void*);
    static bool FS_AssignPoint(char const*, char const*, void*);
    static bool FS_AutoEquipSlot(char const*, char const*, void*);
    static bool FS_IncSkill(char const*, char const*, void*);
    static bool FS_LockCharacter(char const*, char const*, void*);
    static bool FS_UnlockCharacter(char const*, char const*, void*);

protected:
    /// Registers menu with the menu manager when one exists and no menu of its name is
    /// registered yet (a stand-in registered before keeps its place).
    static void RegisterOnce(MenuBase* menu);
    /// Registers this menu with the menu manager when one exists.
    void RegisterWithManager();
    /// The menus' single instances: menu, a function-static object of its GetInstance, after
    /// setUp ran on it at the first call only (a call made from within setUp finds the menu
    /// already there). Main thread.
    template <class Menu, class Base>
    static Menu* SetUpOnce(Menu& menu, void (Base::*setUp)())
    {
        if (!menu.m_setUpDone)
        {
            menu.m_setUpDone = true;
            (menu.*setUp)();
        }
        return &menu;
    }

    bool m_isVisible = false;
    std::string m_name;
    /// Set once SetUpOnce ran the set-up of this menu.
    bool m_setUpDone = false;

private:
    /// Registers the commands above once.
    static void RegisterCommands();

    std::unique_ptr<DragAndDrop> m_dragAndDrop;
    bool m_isLocalised = false;
    int m_animEndCount = 0;
    bool m_deadZonesRegistered = false;
    std::vector<quire::rect> m_deadZones;

    inline static std::map<std::string, FSCommandHandler> m_FSCommandMap;
};
