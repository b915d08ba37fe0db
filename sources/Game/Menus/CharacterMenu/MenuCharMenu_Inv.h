#pragma once

#include "Game/Menus/CharacterMenu/AvatarPane.h"
#include "Game/Menus/MenuBase.h"

namespace quire
{
struct render_state;
}

/// The character menu's equipment and bag sheet ("menu_InventorySheetMain"). It and the details
/// sheet show the local hero in their clip "avatarpane" through one pane camera they share,
/// which lives from a sheet's Show to its Hide. One object for the program; main thread.
class MenuCharMenu_InvMain : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_InventorySheetMain";

    /// The singleton, built and initialised on the first call.
    static MenuCharMenu_InvMain* GetInstance();
    ~MenuCharMenu_InvMain() override;

    /// Registers this sheet, then builds and registers the details sheet.
    void Init();
    /// Draws the hero into "avatarpane" from now on, makes the pane camera, shows the sheet.
    void Show() override;
    /// Drops the pane camera and hides the sheet.
    void Hide() override;

    /// Makes the pane camera unless it exists, saving the active camera in the menu manager
    /// when none is saved there; the hero goes idle unless it is dead.
    static void CreateAvatarCamera();
    /// Drops the pane camera; the menu manager's saved camera becomes active again.
    static void DestroyAvatarCamera();
    /// The level goes: drops the pane camera, which hangs below the hero's node.
    static void Flush() { AvatarPane::DestroyCamera(m_inventoryPaneCam, nullptr); }
    /// The display callback of "avatarpane"; user is the sheet.
    static void RenderCharacterPane(const quire::render_state& state, void* user);
    /// The pane camera, or null while no sheet is shown; not owned.
    static ferrix::scene::ICameraSceneNode* GetPaneCamera() { return m_inventoryPaneCam.get(); }

private:
    MenuCharMenu_InvMain();
    inline static AvatarPane::CameraPtr m_inventoryPaneCam;
};

/// The character menu's item details sheet ("menu_InventorySheetDetails"), with the same pane.
/// Registered by the main sheet's Init; main thread.
class MenuCharMenu_InvDetails : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_InventorySheetDetails";

    /// The singleton; not owned.
    static MenuCharMenu_InvDetails* GetInstance();
    ~MenuCharMenu_InvDetails() override;
    /// Nothing unless the menu is bound to its clip; else as the main sheet's Show.
    void Show() override;
    void Hide() override;

private:
    MenuCharMenu_InvDetails();
};
