#include "Game/Menus/CharacterMenu/MenuCharMenu_Inv.h"

#include "Core/Verizude/SceneManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuScene.h"

// ---- Main sheet ----

MenuCharMenu_InvMain::MenuCharMenu_InvMain() : MenuBase(NAME) {}

MenuCharMenu_InvMain::~MenuCharMenu_InvMain() = default;

MenuCharMenu_InvMain* MenuCharMenu_InvMain::GetInstance()
{
    static MenuCharMenu_InvMain sheet;
    return SetUpOnce(sheet, &MenuCharMenu_InvMain::Init);
}

void MenuCharMenu_InvMain::Init()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr)
    {
        menus->RegisterMenu(this);
    }
    if (menus != nullptr)
    {
        menus->RegisterMenu(MenuCharMenu_InvDetails::GetInstance());
    }
}

void MenuCharMenu_InvMain::Show()
{
    (void)AvatarPane::RegisterCallback(*this, &RenderCharacterPane);
    CreateAvatarCamera();
    MenuBase::Show();
}

void MenuCharMenu_InvMain::Hide()
{
    DestroyAvatarCamera();
    MenuBase::Hide();
}

void MenuCharMenu_InvMain::CreateAvatarCamera()
{
    if (m_inventoryPaneCam != nullptr)
    {
        return;
    }
    MenuManager* menus = MenuManager::GetInstance();
    SceneManager* scene = MenuScene::Scene();
    if (menus != nullptr && menus->m_savedSceneCamera == nullptr && scene != nullptr)
    {
        menus->m_savedSceneCamera = scene->getActiveCamera();
    }
    m_inventoryPaneCam = AvatarPane::CreateCamera();
}

void MenuCharMenu_InvMain::DestroyAvatarCamera()
{
    const MenuManager* menus = MenuManager::GetInstance();
    AvatarPane::DestroyCamera(m_inventoryPaneCam,
                              menus != nullptr ? menus->m_savedSceneCamera : nullptr);
}

void MenuCharMenu_InvMain::RenderCharacterPane(const quire::render_state&, void* user)
{
    if (user != nullptr)
    {
        AvatarPane::Draw(*static_cast<MenuBase*>(user), m_inventoryPaneCam.get());
    }
}

// ---- Details sheet ----

MenuCharMenu_InvDetails::MenuCharMenu_InvDetails() : MenuBase(NAME) {}

MenuCharMenu_InvDetails::~MenuCharMenu_InvDetails() = default;

MenuCharMenu_InvDetails* MenuCharMenu_InvDetails::GetInstance()
{
    static MenuCharMenu_InvDetails sheet;
    return &sheet;
}

void MenuCharMenu_InvDetails::Show()
{
    if (!IsValidMenu())
    {
        return;
    }
    MenuCharMenu_InvMain::CreateAvatarCamera();
    (void)AvatarPane::RegisterCallback(*this, &MenuCharMenu_InvMain::RenderCharacterPane);
    MenuBase::Show();
}

void MenuCharMenu_InvDetails::Hide()
{
    MenuCharMenu_InvMain::DestroyAvatarCamera();
    MenuBase::Hide();
}
