#pragma once

#include "Game/Menus/CharacterMenu/AvatarPane.h"
#include "Game/Menus/MenuBase.h"

namespace quire
{
struct render_state;
}

/// The shop at a merchant ("menu_Merchant"): shows the hero in its avatar pane with a camera of
/// its own, allows at most one sale per menu update and saves the hero when it closes. One
/// object for the program; main thread.
class MenuMerchant : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_Merchant";
    /// The movie's ware buttons, "btn_ware0" to "btn_ware5".
    static constexpr int WARE_BUTTONS = 6;

    /// The singleton, built and registered with the menu manager on the first call.
    static MenuMerchant* GetInstance();
    ~MenuMerchant() override;

    void Show() override;
    /// Drops the pane camera (the camera active before the shop becomes active again), hides,
    /// then saves the local hero.
    void Hide() override;
    using MenuBase::Update;
    /// Allows the next sale, then the base update.
    void Update() override;

    /// The level goes: drops the pane camera, which hangs below the hero's node.
    void Flush() { AvatarPane::DestroyCamera(m_inventoryPaneCam, nullptr); }
    /// Claims this update's one sale: true (and the sale is claimed) when none was claimed
    /// since the last Update.
    [[nodiscard]] bool ClaimSale();
    /// The pane camera, or null while the shop is closed; not owned.
    ferrix::scene::ICameraSceneNode* GetPaneCamera() const { return m_inventoryPaneCam.get(); }

    static void RenderCharacterPane(const quire::render_state& state, void* user);

private:
    MenuMerchant();
    void CreateAvatarCamera();

    bool m_saleDone = false;
    AvatarPane::CameraPtr m_inventoryPaneCam;
    /// The scene's active camera when the pane camera was made; not owned.
    ferrix::scene::ICameraSceneNode* m_oldCam = nullptr;
};
