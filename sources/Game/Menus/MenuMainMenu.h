#pragma once

#include "Game/Menus/MenuBase.h"

#include "ferrix/core/rect.h"

#include <cstdint>
#include <string>

class Character;
namespace ferrix::scene
{
class CCameraSceneNode;
class ISceneNode;
}  // namespace ferrix::scene
namespace quire
{
struct render_state;
}  // namespace quire

/// The main menu of the menus movie ("menu_MainMenu"), shown over a 3D background: the hero of
/// the chosen save slot standing in the swamp scene, seen by the menu's own camera, drawn by the
/// frame's normal 3D pass under the movie. It shows "menu_bg" with itself, hides the two debug
/// buttons and tells the movie why the game came back to the main menu. The 3D state is
/// class-wide. Main thread.
class MenuMainMenu : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_MainMenu";
    /// The background scene file.
    static constexpr const char* SCENE_FILE = "data/3d/menu/main_menu_charactere_swamp.bdae";
    /// The text sheet of the return reasons' messages.
    static constexpr int REASON_SHEET = 28;
    /// Return reason: a Game Center invitation was accepted (matchmaking instead of a message).
    static constexpr std::int32_t REASON_INVITE_ACCEPTED = 7;

    /// The one instance, built at the first call (and registered with the menu manager when one
    /// exists), destroyed at exit.
    static MenuMainMenu* GetInstance();
    ~MenuMainMenu() override;

    /// Nothing for a menu without its clip. Shows "menu_bg" and the menu, makes the debug
    /// buttons transparent, builds the camera, the scene and the slot's hero, and shows the
    /// return reason through the movie's "MainMenuError".
    void Show() override;
    /// Nothing for a menu without its clip. Hides the menu and "menu_bg", tears the 3D
    /// background down (every level object and animation set with it) and fades the music out.
    void Hide() override;
    void GotFocus() override {}
    void LostFocus() override {}
    using MenuBase::Update;
    /// Animates the hero and updates the scene while the menu is bound.
    void Update() override;
    void OnEvent(Vellum::Event& event) override { MenuBase::OnEvent(event); }

    /// Shows text in the menus' dialog over the main menu: at once while the main menu is
    /// shown, else when it next shows (a later text replaces one not yet shown).
    static void ShowNotice(const std::string& text);

    /// Shows the hero of slot (-1: none); the same slot again keeps the hero unless force.
    static void ChangeCharacterToDisplay(std::int32_t slot, bool force);
    /// Builds the background scene under the scene root once.
    static void SetupScene();
    /// Creates the hero of the chosen slot (new when the slot has no save) and stands it in the
    /// scene; nothing without a slot or a scene.
    static void SetupCharacter();
    /// Creates the menu's camera once and makes it active.
    static void CreateAvatarCamera();
    static void DestroyAvatarCamera();
    /// Removes the scene, every level object, animation set and 2D texture.
    static void DestroyScene();
    /// Tears the whole 3D background down (scene and camera) and marks it destroyed.
    static void ReleaseBackground();
    /// ReleaseBackground when a background is standing, else nothing.
    static void ReleaseStandingBackground();
    /// Sets area to the part of a render target of widthPx x heightPx (the whole frame of the
    /// stretched movie) that the background shows through: below the movie's opaque sky, which
    /// covers the rest each frame. The swamp's ground and backdrop fill that area, so it needs
    /// no colour clear. False, area untouched, while the background is not shown.
    [[nodiscard]] bool SceneArea(int widthPx, int heightPx,
                                 ferrix::core::rect<ferrix::core::s32>& area) const;
    /// The display callback of "RenderedBG": the scene is drawn by the 3D pass, so nothing.
    static void RenderCharacterPane(const quire::render_state& state, void* menu);
    /// The localised message of return reason, or null for a reason that shows none.
    static const char* ReasonText(std::int32_t reason);
    /// Hands the notice waiting to be shown to the movie's dialog, if any.
    static void ShowPendingNotice();

    /// The background camera (one reference held), or null.
    inline static ferrix::scene::CCameraSceneNode* m_mainmenuPaneCam = nullptr;
    /// The save slot whose hero is shown; -1 none.
    inline static std::int32_t mSavegameSlot = -1;
    /// The text ShowNotice keeps until the main menu shows.
    inline static std::string s_pendingNotice;
    /// The 3D background has been torn down.
    inline static bool m_isDestroyed = true;
    /// The hero standing in the background (a level object), or null; not owned.
    inline static Character* mCharacterToRender = nullptr;
    /// The root of the background scene (held by the scene), or null.
    inline static ferrix::scene::ISceneNode* m_characterPlaneSceneNode = nullptr;

private:
    MenuMainMenu() : MenuBase(NAME) {}
    /// Calls the movie's "MainMenuError" for the application's return reason, taking it.
    static void ReportReturnReason();
};
