#include "Game/Menus/MenuMerchant.h"

#include "Core/Verizude/SceneManager.h"
#include "Game/Menus/MenuScene.h"
#include "Game/Objects/Characters/Character.h"

MenuMerchant::MenuMerchant() : MenuBase(NAME) {}

MenuMerchant::~MenuMerchant() = default;

MenuMerchant* MenuMerchant::GetInstance()
{
    static MenuMerchant menu;
    return SetUpOnce(menu, &MenuMerchant::RegisterWithManager);
}

void MenuMerchant::Show()
{
    m_shownGold = -1;
    (void)AvatarPane::RegisterCallback(*this, &RenderCharacterPane);
    CreateAvatarCamera();
    MenuBase::Show();
}

void MenuMerchant::Hide()
{
    AvatarPane::DestroyCamera(m_inventoryPaneCam, m_oldCam);
    MenuBase::Hide();
    if (Character* hero = MenuScene::LocalHero())
    {
        // The trade is over: the hero lets the merchant go, so that using him again (even with
        // a monster at the hero) opens the shop again.
        const GameObject* target = hero->AI_GetTarget();
        if (target != nullptr && target->IsCharacter() &&
            static_cast<const Character*>(target)->IsMerchant())
        {
            hero->AI_SetTarget(nullptr, false);
            hero->AI_SyncLastTarget();
        }
        hero->SG_Save();
    }
}

void MenuMerchant::Update()
{
    m_saleDone = false;
    if (const Character* hero = MenuScene::LocalHero();
        hero != nullptr && IsVisible() && hero->GetGold() != m_shownGold)
    {
        m_shownGold = hero->GetGold();
        InvokeASCallback("showGold");
    }
    MenuBase::Update();
}

bool MenuMerchant::ClaimSale()
{
    if (m_saleDone)
    {
        return false;
    }
    m_saleDone = true;
    return true;
}

void MenuMerchant::CreateAvatarCamera()
{
    if (m_inventoryPaneCam != nullptr)
    {
        return;
    }
    SceneManager* scene = MenuScene::Scene();
    m_oldCam = scene != nullptr ? scene->getActiveCamera() : nullptr;
    m_inventoryPaneCam = AvatarPane::CreateCamera();
}

void MenuMerchant::RenderCharacterPane(const quire::render_state&, void* user)
{
    if (auto* merchant = static_cast<MenuMerchant*>(user))
    {
        AvatarPane::Draw(*merchant, merchant->m_inventoryPaneCam.get());
    }
}
