#pragma once

#include "Game/Menus/CharacterMenu/AvatarPane.h"
#include "Game/Menus/MenuBase.h"

namespace quire
{
struct render_state;
}

/// The shop at a merchant ("menu_Merchant"): shows the hero in its avatar pane with a camera of
/// its own, allows at most one sale per menu update, keeps its gold label on the hero's gold and
/// saves the hero when it closes. One object for the program; main thread.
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
    /// Allows the next sale, has the movie show the hero's gold anew when it changed since the
    /// label was last written (whatever changed it: a trade, a pickup, a quest), then the base
    /// update.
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
    /// The gold the label shows; -1 until the shop has shown it since it opened.
    long long m_shownGold = -1;
    AvatarPane::CameraPtr m_inventoryPaneCam;
    /// The scene's active camera when the pane camera was made; not owned.
    ferrix::scene::ICameraSceneNode* m_oldCam = nullptr;
};
