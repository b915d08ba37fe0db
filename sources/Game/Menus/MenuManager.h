#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Core/EventManager/InputEvents.h"
#include "Game/Menus/MultiMenuManager.h"

#include "folio/Vellum.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MenuBase;
class Folio;
namespace ferrix::scene
{
class ICameraSceneNode;
}
namespace quire
{
class as_value;
struct render_state;
}  // namespace quire

/// The owner of the four menu movies (shared, character menu, main menus, HUD): loads them,
/// keeps the registry of game menus bound to their clips, runs the one menu stack over them,
/// updates and draws them each frame and routes touches and gamepad buttons into them. Created
/// last by the application's start-up and brought up over frames by Init. Main thread.
class MenuManager : public IEventReceiver, public Vellum::EventListener
{
public:
    static constexpr int MOVIE_SHARED = 0;
    static constexpr int MOVIE_CHARACTER_MENU = 1;
    static constexpr int MOVIE_MAIN_MENUS = 2;
    static constexpr int MOVIE_HUD = 3;
    /// The movie files by slot, relative to the bundle.
    static constexpr const char* s_SWFfileToLoad[MultiMenuManager::MOVIE_COUNT] = {
        "data/menus/cfshared.swf", "data/menus/cfcharmenu.swf", "data/menus/cfmenus.swf",
        "data/menus/cfhud.swf"};
    /// The events routed into the movies, in attach order, and their priority.
    static constexpr int ROUTED_EVENTS[] = {EV_TOUCH_SCREEN_MOVE, EV_TOUCH_SCREEN_PRESS,
                                            EV_GAMEPAD};
    static constexpr int ROUTED_PRIORITY = 10;
    /// The stages of Init; the last one answers true.
    static constexpr std::int32_t INIT_STAGE_COUNT = 27;

    MenuManager();
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    /// The single instance, or null before it is created; not owned.
    static MenuManager* GetInstance() { return s_instance; }

    /// One stage of the menu start-up per call; true at the last stage.
    bool Init();
    /// Empties every movie's own stack, hides every visible registered menu and forgets the
    /// listening flags at the next update.
    void Reset();
    /// Loads movie slot (0..3) and binds its menus.
    void LoadMenu(int slot);
    /// Unbinds and drops the menus of movie slot, then unloads it.
    void UnloadMenu(int slot);
    /// Loads the main menus movie and registers its menus.
    void LoadMainMenu();
    /// A generic menu for every "menu_" clip of the loaded movies not registered yet, and the
    /// text flush points.
    void PostLoad();

    /// Binds menu to its clip in the first loaded movie holding it; a menu no movie holds is
    /// registered without a movie when it is one the game opens by name, else not at all.
    void RegisterMenu(MenuBase* menu);
    /// The registered menu named name, or null.
    MenuBase* GetMenuByName(const char* name) const;
    std::int32_t GetNumMenus() const { return static_cast<std::int32_t>(m_menus.size()); }
    /// The menu at index, or null when out of range.
    MenuBase* GetMenuByID(std::int32_t index) const;
    /// The clip name of the menu at index, or "unknown".
    std::string GetMenuName(std::int32_t index) const;
    /// The menu registered just before name, or null.
    MenuBase* GetMenuBelow(const char* name) const;
    /// The main menus and HUD movies, null when not loaded.
    Folio* GetRoot() const { return m_multiMenuManager.GetMovie(MOVIE_MAIN_MENUS); }
    Folio* GetHUDRoot() const { return m_multiMenuManager.GetMovie(MOVIE_HUD); }
    /// The character menu's movie, null when not loaded.
    Folio* GetCharacterMenuRoot() const
    {
        return m_multiMenuManager.GetMovie(MOVIE_CHARACTER_MENU);
    }

    /// Hides every visible registered menu.
    void HideAll();
    /// Pushes menu on the menu stack unless it is there already; null is ignored.
    void PushMenu(MenuBase* menu);
    void PushMenu(const char* name);
    /// Removes the top menu when menu is on the stack.
    void PopMenu(MenuBase* menu);
    void PopMenu(const char* name);
    void RegisterListener(MenuBase* menu) { m_listening[menu] = true; }
    void UnRegisterListener(MenuBase* menu);
    void ResetFonts() { m_multiMenuManager.ResetFonts(); }

    /// Per-frame update of the movies and the shown menus; hudOnly updates the HUD movie only.
    void Update(bool hudOnly);
    /// Per-frame drawing of the movies: the HUD first, the shared movie last on top.
    void Draw(bool flag);
    /// Draws the menus' debug overlay; nothing.
    void DBG_Draw() {}

    /// Routes a touch or gamepad event into the movies; true when a menu consumed it.
    bool onEvent(const IEvent* event, const EventManager* manager) override;
    /// True while a touch or gamepad event is being routed into the movies.
    bool IsRoutingEvent() const { return m_currentEvent != nullptr; }
    /// Marks the event being routed as consumed.
    void consumeEvent() { m_consumed = 1; }
    /// The routed event's landscape position; (0, 0) for a non-touch event, untouched outside.
    void GetRawCurrentEventPosition(int& x, int& y) const;
    /// Blocks the fingers other than the first from the movies.
    void SetMultitouchBlocked(bool blocked) { m_extraFingerBlock = blocked; }
    bool IsMultitouchBlocked() const { return m_extraFingerBlock; }

    /// The HUD movie's listener entries.
    void OnEvent(Vellum::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;
    bool CanHandleEvent(Vellum::Event&) override { return true; }

    /// Calls the ActionScript function on the HUD's root movie with count arguments; nothing
    /// while the HUD movie is not loaded.
    virtual void InvokeHUDCallback(const char* function, const quire::as_value* args, int count);
    /// Whether the HUD movie is loaded.
    virtual bool HasHUD() const { return GetHUDRoot() != nullptr; }
    /// Whether the HUD movie is loaded but its file was cut short (its reader logged where):
    /// its frames and scripts past the cut are missing, so it cannot run the level's screens.
    bool IsHUDCut() const;
    /// Calls the ActionScript function on the HUD movie's clip at path with count arguments.
    virtual void InvokeHUDClipCallback(const char* path, const char* function,
                                       const quire::as_value* args, int count);
    /// Calls the ActionScript function on the main menus movie's clip at path (the root movie
    /// when path is null) with count arguments; nothing while that movie is not loaded.
    virtual void InvokeMenusClipCallback(const char* path, const char* function,
                                         const quire::as_value* args, int count);

    /// The driver's draw calls, the counter after them and the primitives, before and after
    /// the menus drew.
    std::uint32_t m_drawStatsBefore[3] = {};
    std::uint32_t m_drawStatsAfter[3] = {};
    /// The one menu stack and the movies.
    MultiMenuManager m_multiMenuManager;
    /// The scene camera that was active before a character-menu pane or map made its own camera
    /// active; null while none is saved. Not owned.
    ferrix::scene::ICameraSceneNode* m_savedSceneCamera = nullptr;
    /// The interaction type last shown on the HUD's action icon (0 none); the return to the
    /// game view shows it again.
    std::int32_t m_actionIconType = 0;
    /// Init stages done so far.
    std::int32_t m_initStage = 0;
    bool m_mainMenuLoaded = false;
    /// The preload font clips the start-up found in the main menus movie; their glyphs are
    /// drawn ahead once the flash fonts arrive.
    int m_preloadFontsFound = 0;
    /// The glyphs those clips' fonts drew into the glyph atlas.
    int m_preloadedGlyphs = 0;

private:
    /// Stage 0, 2, 3: the movie file of slot, when the bundle has it.
    void LoadMovieFile(int slot);
    /// Binds every menu the game opens by name (and that is not registered) to its clip.
    void BindGameMenus();
    /// Binds the game's own menu classes (debug, merchant, lobby, character sheets, world map)
    /// whose clips are not bound.
    void BindMenuClasses();
    /// Registers, hides and readies the menus added from index first on.
    void ReadyMenusFrom(std::size_t first);
    /// The gamepad path of onEvent: "onInputEvent" on each movie's root clip.
    void SendInputEvent(const IEvent& event);
    /// Finds the preload font clips of the main menus movie and draws the digits, punctuation
    /// and letters of each one's font into the glyph atlas; the number of clips found.
    int PreloadFonts();
    /// Whether the HUD movie neither draws nor takes input this frame.
    bool HudCovered() const;
    /// Whether a screen of the HUD movie tops the menu stack, hiding the main menus beneath it.
    bool MainMenusCovered() const;
    /// Gives the HUD movie (null once unloaded) to the HUD's controls, information, animations
    /// and minimap.
    void HandOverHUD(Folio* hud);
    /// The HUD managers' share of the frame's update and, before the HUD movie, of its draw.
    void UpdateHUDManagers();
    void DrawHUDManagers();

    std::vector<MenuBase*> m_menus;
    /// The menus the manager made (auto-created); the others belong to their classes.
    std::vector<std::unique_ptr<MenuBase>> m_owned;
    std::map<MenuBase*, bool> m_listening;
    bool m_resetPending = false;
    int m_consumed = 0;
    const IEvent* m_currentEvent = nullptr;
    bool m_extraFingerBlock = false;
    /// Each movie's "_root" clip for the gamepad path; cleared with its movie.
    quire::weak_ptr<quire::character> m_inputRoots[MultiMenuManager::MOVIE_COUNT];
    inline static MenuManager* s_instance = nullptr;
};

/// Draws the text fields a movie queued so far; the display callback of "flush_text" clips.
void FlushTextCallback(const quire::render_state& state, void* user);
