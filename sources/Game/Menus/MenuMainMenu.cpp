// The main menu over its 3D background. The background (the swamp scene, the menu's camera and
// the slot's hero as a level object) lives in the engine scene and the object manager only while
// the menu is shown; hiding it empties both, so the next screen starts from an empty scene.
#include "Game/Menus/MenuMainMenu.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuScenes.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/PlayerCharacterName.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "quire/value_types.h"

#include <numbers>

namespace
{

/// The text index of sheet 28 of each return reason from 0 up; -1: no message.
constexpr int REASON_TEXT_INDEX[] = {-1, 211, 221, 208, 360, 217, 212, -1, 209, 220, 216};
/// Music fade when the menu goes, in milliseconds.
constexpr std::int32_t MUSIC_FADE_MS = 1000;
/// The hero's place in the scene (scene units) and its turn about the vertical axis (radians).
const ferrix::core::vector3df HERO_POSITION(0.0f, -200.0f, -20.0f);
constexpr float HERO_TURN_RAD = -std::numbers::pi_v<float> / 8.0f;
/// The background camera.
const ferrix::core::vector3df CAMERA_POSITION(0.0f, -900.0f, 150.0f);
const ferrix::core::vector3df CAMERA_TARGET(0.0f, 0.0f, 225.0f);
constexpr float CAMERA_ASPECT = 1.5f;
constexpr float CAMERA_FOV_RAD = 0.70889f;
constexpr float CAMERA_NEAR = 10.0f;
constexpr float CAMERA_FAR = 2000.0f;
/// The bottom of the sky bands of the main menu's clip, which cover the movie's full width
/// opaquely from its top, and the movie's height (twips). The background shows only below.
constexpr int SKY_BOTTOM_TWIPS = 3500;
constexpr int MOVIE_HEIGHT_TWIPS = 6400;

using MenuScenes::Scene;

/// Empties the object manager and the animation-set registry; the hero goes with them.
void FlushObjects()
{
    if (ObjectManager* objects = ObjectManager::GetInstance())
    {
        objects->Flush();
    }
    Singleton<AnimSetManager>::s_inst.Flush();
    MenuMainMenu::mCharacterToRender = nullptr;
}

}  // namespace

MenuMainMenu* MenuMainMenu::GetInstance()
{
    static MenuMainMenu s_instance;
    RegisterOnce(&s_instance);
    return &s_instance;
}

MenuMainMenu::~MenuMainMenu() = default;

// ---- Showing ----

void MenuMainMenu::Show()
{
    if (!IsValidMenu())
    {
        return;
    }
    if (GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
        gameCenter->m_featuresEnabled && gameCenter->m_authenticated)
    {
        gameCenter->ResetPlayerList();
    }
    MenuManager* menus = MenuManager::GetInstance();
    if (MenuBase* background = menus != nullptr ? menus->GetMenuByName("menu_bg") : nullptr)
    {
        background->Show();
    }
    MenuBase::Show();
    for (const char* debugButton : {"btn_Debug1", "btn_debug2"})
    {
        GetMovie()->SetAlpha(debugButton, 0.0f);
    }
    CreateAvatarCamera();
    SetupScene();
    if (mCharacterToRender == nullptr)
    {
        SetupCharacter();
    }
    m_isDestroyed = false;
    (void)GetMovie()->RegisterDisplayCallback("RenderedBG", &RenderCharacterPane, this);
    ReportReturnReason();
    ShowPendingNotice();
}

void MenuMainMenu::Hide()
{
    if (!IsValidMenu())
    {
        return;
    }
    MenuBase::Hide();
    MenuManager* menus = MenuManager::GetInstance();
    if (MenuBase* background = menus != nullptr ? menus->GetMenuByName("menu_bg") : nullptr)
    {
        background->Hide();
    }
    ReleaseBackground();
    mSavegameSlot = -1;
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->StopMusic(MUSIC_FADE_MS);
    }
}

void MenuMainMenu::Update()
{
    if (!IsValidMenu())
    {
        return;
    }
    if (mCharacterToRender != nullptr)
    {
        mCharacterToRender->GetAnimator().Update();
    }
    if (ferrix::scene::CSceneManager* scene = Scene())
    {
        scene->update(0.0f, false);
    }
}

const char* MenuMainMenu::ReasonText(std::int32_t reason)
{
    if (reason == 0 || reason == REASON_INVITE_ACCEPTED)
    {
        return nullptr;
    }
    const bool known =
        reason > 0 && reason < static_cast<std::int32_t>(std::size(REASON_TEXT_INDEX));
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = known && strings != nullptr
                           ? strings->getStringIdx(REASON_SHEET, REASON_TEXT_INDEX[reason])
                           : nullptr;
    return text != nullptr ? text : "";
}

void MenuMainMenu::ReportReturnReason()
{
    const std::int32_t reason = Singleton<Application>::s_inst.GetGoToMainMenuEvent(true);
    if (reason == REASON_INVITE_ACCEPTED)
    {
        GameCenter* gameCenter = GCSingleton<GameCenter>::GetInstance();
        if (gameCenter != nullptr && !gameCenter->m_viewRequest)
        {
            gameCenter->m_viewRequest = true;
            gameCenter->m_showMatchmaking = true;
        }
        return;
    }
    const char* text = ReasonText(reason);
    MenuManager* menus = MenuManager::GetInstance();
    if (text != nullptr && menus != nullptr && menus->GetRoot() != nullptr)
    {
        const quire::as_value message(text);
        (void)menus->GetRoot()->InvokeASCallback("_root", "MainMenuError", &message, 1);
    }
}

void MenuMainMenu::ShowNotice(const std::string& text)
{
    s_pendingNotice = text;
    if (GetInstance()->IsVisible())
    {
        ShowPendingNotice();
    }
}

void MenuMainMenu::ShowPendingNotice()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (s_pendingNotice.empty() || menus == nullptr || menus->GetRoot() == nullptr)
    {
        return;
    }
    // The dialog's question stays hidden under a text; either answer closes it.
    const quire::as_value args[] = {quire::as_value(""), quire::as_value(s_pendingNotice.c_str())};
    (void)menus->GetRoot()->InvokeASCallback("_root", "askConfirm", args, 2);
    s_pendingNotice.clear();
}

// ---- The hero ----

void MenuMainMenu::ChangeCharacterToDisplay(std::int32_t slot, bool force)
{
    if (slot == mSavegameSlot && !force)
    {
        return;
    }
    if (mSavegameSlot != -1 || mCharacterToRender != nullptr)
    {
        FlushObjects();
    }
    mSavegameSlot = slot;
    SetupCharacter();
    CreateAvatarCamera();
}

void MenuMainMenu::SetupScene()
{
    if (m_characterPlaneSceneNode != nullptr || Scene() == nullptr)
    {
        return;
    }
    if (PhysicalWorld* world = Singleton<Application>::s_inst.m_physicalWorld)
    {
        world->load(0.0f, 0.0f, 1.0f, 1.0f);
    }
    m_characterPlaneSceneNode = MenuScenes::Build(SCENE_FILE);
}

void MenuMainMenu::SetupCharacter()
{
    ferrix::scene::CSceneManager* scene = Scene();
    if (mSavegameSlot < 0 || m_characterPlaneSceneNode == nullptr || scene == nullptr)
    {
        return;
    }
    const auto slot = static_cast<std::uint32_t>(mSavegameSlot);
    const bool isNew = !PlayerSavegame::SG_Exists(slot);
    Character* hero =
        Character::CreatePlayer(slot, 0, 0, PlayerCharacterName(0).c_str(), isNew, false);
    if (hero == nullptr)
    {
        return;
    }
    if (!isNew)
    {
        hero->SG_Load(PlayerSavegame::LOAD_PROGRESS);
    }
    mCharacterToRender = hero;
    if (m_mainmenuPaneCam != nullptr)
    {
        scene->setActiveCamera(m_mainmenuPaneCam);
    }
    ferrix::scene::ISceneNode* node =
        hero->GetVisualObject() != nullptr ? hero->GetVisualObject()->GetSceneNode() : nullptr;
    if (node == nullptr)
    {
        return;
    }
    scene->getRootSceneNode()->addChild(node);
    node->setPosition(HERO_POSITION);
    node->setRotation(ferrix::core::quaternion(0.0f, 0.0f, HERO_TURN_RAD));
    node->updateAbsolutePosition(true);
}

// ---- Camera and tear-down ----

void MenuMainMenu::CreateAvatarCamera()
{
    ferrix::scene::CSceneManager* scene = Scene();
    if (m_mainmenuPaneCam != nullptr || scene == nullptr)
    {
        return;
    }
    auto* camera = dynamic_cast<ferrix::scene::CCameraSceneNode*>(scene->addCameraSceneNode(
        scene->getRootSceneNode(), CAMERA_POSITION, CAMERA_TARGET, -1, true));
    ASSERT(camera != nullptr && "m_mainmenuPaneCam");
    if (camera == nullptr)
    {
        return;
    }
    scene->setActiveCamera(camera);
    camera->setUpVector({0.0f, 0.0f, 1.0f});
    camera->setAspectRatio(CAMERA_ASPECT);
    camera->setFOV(CAMERA_FOV_RAD);
    camera->setNearValue(CAMERA_NEAR);
    camera->setFarValue(CAMERA_FAR);
    camera->grab();
    m_mainmenuPaneCam = camera;
}

void MenuMainMenu::DestroyAvatarCamera()
{
    if (m_mainmenuPaneCam == nullptr)
    {
        return;
    }
    m_mainmenuPaneCam->remove();
    m_mainmenuPaneCam->drop();
    m_mainmenuPaneCam = nullptr;
}

void MenuMainMenu::DestroyScene()
{
    if (m_characterPlaneSceneNode != nullptr)
    {
        m_characterPlaneSceneNode->remove();
        m_characterPlaneSceneNode = nullptr;
    }
    MenuScenes::ForgetLights();
    Application& app = Singleton<Application>::s_inst;
    if (ferrix::scene::CSceneManager* scene = Scene())
    {
        scene->clear();
    }
    FlushObjects();
    if (app.m_device != nullptr && app.m_device->get2DDriver() != nullptr)
    {
        app.m_device->get2DDriver()->freeTextures();
    }
    app.CleanFerrix();
}

void MenuMainMenu::ReleaseBackground()
{
    DestroyScene();
    DestroyAvatarCamera();
    m_isDestroyed = true;
}

void MenuMainMenu::ReleaseStandingBackground()
{
    if (!m_isDestroyed)
    {
        ReleaseBackground();
    }
}

bool MenuMainMenu::SceneArea(int widthPx, int heightPx,
                             ferrix::core::rect<ferrix::core::s32>& area) const
{
    if (!IsVisible() || m_isDestroyed || m_characterPlaneSceneNode == nullptr || widthPx <= 0 ||
        heightPx <= 0)
    {
        return false;
    }
    // The row the sky ends in, rounded down: a row the sky covers only in part stays inside.
    const auto top = static_cast<ferrix::core::s32>(static_cast<std::int64_t>(heightPx) *
                                                    SKY_BOTTOM_TWIPS / MOVIE_HEIGHT_TWIPS);
    area = ferrix::core::rect<ferrix::core::s32>(0, top, widthPx, heightPx);
    return true;
}

void MenuMainMenu::RenderCharacterPane(const quire::render_state&, void*) {}
