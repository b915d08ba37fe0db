#pragma once

#include "Game/Menus/MultiMenuManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MenuBase;
namespace quire
{
class as_value;
}

/// The owner of the menus; created last by the application's start-up. Until the flash menus
/// arrive it registers plain named menus for the screens the game opens by name. Main thread.
class MenuManager
{
public:
    MenuManager();
    virtual ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    /// The single instance, or null before it is created; not owned.
    static MenuManager* GetInstance() { return s_instance; }

    /// One stage of the menu initialisation per call; true when done.
    bool Init();
    /// Pops every menu of the menu stack and hides every visible registered menu.
    void Reset();
    /// Loads the main menus movie and registers its menus.
    void LoadMainMenu();
    /// The registered menu named name, or null; owned by the manager.
    MenuBase* GetMenuByName(const char* name) const;
    std::int32_t GetNumMenus() const { return static_cast<std::int32_t>(m_menus.size()); }
    /// The menu at index, or null when out of range.
    MenuBase* GetMenuByID(std::int32_t index) const;
    /// Hides every visible registered menu.
    void HideAll();
    /// Finds the registered menu name and pushes it on the menu stack.
    void PushMenu(const char* name);
    /// Pops the menu name from the menu stack.
    void PopMenu(const char* name);
    /// Per-frame update of the shown menus; the game states pass false, the level state true.
    void Update(bool hudOnly);
    /// Per-frame drawing of the menu movies; nothing until they arrive.
    void Draw(bool flag) { (void)flag; }
    /// Draws the menus' debug overlay; once a frame inside the 2D drawing.
    void DBG_Draw() {}
    /// Calls the ActionScript function on the HUD's root movie with count arguments. Until the
    /// HUD movie arrives there is no movie to call and nothing happens.
    virtual void InvokeHUDCallback(const char* function, const quire::as_value* args, int count)
    {
        (void)function;
        (void)args;
        (void)count;
    }
    /// Whether the HUD movie is loaded; false until it arrives.
    virtual bool HasHUD() const { return false; }
    /// Calls the ActionScript function on the HUD movie's clip at path ("_root.menu_HUD_1")
    /// with count arguments; nothing while no HUD movie is loaded.
    virtual void InvokeHUDClipCallback(const char* path, const char* function,
                                       const quire::as_value* args, int count)
    {
        (void)path;
        (void)function;
        (void)args;
        (void)count;
    }

    /// The stack of shown menus.
    MultiMenuManager m_multiMenuManager;
    /// Init stages done so far.
    std::int32_t m_initStage = 0;
    bool m_mainMenuLoaded = false;

private:
    void Register(const char* name);

    std::vector<std::unique_ptr<MenuBase>> m_menus;
    inline static MenuManager* s_instance = nullptr;
};
