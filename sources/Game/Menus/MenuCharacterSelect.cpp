// The class-selection stage. The stage's scene, its light, decor and the three class characters
// live in the engine scene and the object manager only while the menu is shown. The application's
// normal 3D pass skips the scene while this menu is visible: the display callback of
// "class_select" draws it inside the clip's rectangle. The camera clips of the stage's time line
// are played by hand (the menu sets the time line's time each frame), so a step lasts exactly its
// clip and input waits for its end.
#include "Game/Menus/MenuCharacterSelect.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/Verizude/ColladaFactory.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Lights/LightPoint.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuScenes.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ITimelineController.h"
#include "ferrix/video/IVideoDriver.h"
#include "quire/value_types.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

struct ClassEntry
{
    const char* rowName;
    const char* dummy;
    int titleIndex;
    int descriptionIndex;
    const char* idleClip;
};

/// The three classes in stage order (positions 1 to 3).
constexpr ClassEntry CLASSES[MenuCharacterSelect::CLASS_COUNT] = {
    {"KnightPlayerBase", "dummy_Warrior", 76, 141, "lol_1_idle"},
    {"RoguePlayerBase", "dummy_Rogue", 77, 142, "lol_2_idle"},
    {"MagePlayerBase", "dummy_Mage", 78, 143, "lol_3_idle"},
};
constexpr int TEXT_SHEET = 28;
constexpr const char* SELECT_CLIP = "class_select";
constexpr const char* MENU_PATH = "_root.menu_SelectClass";
constexpr const char* SWIPE_SOUND = "MenuTab";
/// The stage camera.
constexpr float CAMERA_NEAR = 50.0f;
constexpr float CAMERA_FAR = 50000.0f;
const ferrix::core::vector3df CAMERA_POSITION(0.0f, 0.0f, -200.0f);
/// The stage light's level object.
constexpr const char* LIGHT_OBJECT = "charselectLight";
/// Its attenuation in the light files' units and its colours.
const Point3D<float> LIGHT_ATTENUATION(0.375f, 0.5117190f, 1.0468800f);
const Point3D<float> WHITE(1.0f, 1.0f, 1.0f);
/// The class characters' object names and their model.
constexpr const char* CHARACTER_NAME = "Player_CS";
constexpr const char* DECOR_FILE_FORMAT = "data/3D/GameObjects/%s.bdae";

using MenuScenes::Scene;

std::int32_t ClassRow(int index)
{
    return Arrays::GetMemberIDByString<Arrays::CharacterTable>(CLASSES[index].rowName);
}

const char* Text(int index)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getStringIdx(TEXT_SHEET, index) : nullptr;
    return text != nullptr ? text : "";
}

/// Puts every node of the subtree under root (root included) into out.
void CollectNodes(ferrix::scene::ISceneNode* root, std::vector<ferrix::scene::ISceneNode*>& out)
{
    out.push_back(root);
    for (ferrix::scene::ISceneNode& child : root->getChildren())
    {
        CollectNodes(&child, out);
    }
}

/// The scene node of object's visual, or null.
ferrix::scene::ISceneNode* NodeOf(const GameObject* object)
{
    return object != nullptr && object->GetVisualObject() != nullptr
               ? object->GetVisualObject()->GetSceneNode()
               : nullptr;
}

/// Places node where reference stands in the world, with its rotation and scale.
void PlaceAt(ferrix::scene::ISceneNode& node, const ferrix::scene::ISceneNode& reference)
{
    node.setPosition(reference.getAbsolutePosition());
    node.setRotation(reference.getRotation());
    node.setScale(reference.getScale());
    node.updateAbsolutePosition(true);
}

}  // namespace

MenuCharacterSelect* MenuCharacterSelect::GetInstance()
{
    static MenuCharacterSelect s_instance;
    MenuCharacterSelect* menu = SetUpOnce(s_instance, &MenuCharacterSelect::Init);
    RegisterOnce(menu);
    return menu;
}

MenuCharacterSelect::MenuCharacterSelect() : MenuBase(NAME) {}

MenuCharacterSelect::~MenuCharacterSelect() = default;

void MenuCharacterSelect::Init()
{
    m_selectedClass = 0;
}

// The row is looked up at each call: the menu outlives the design data it was made under.
std::int32_t MenuCharacterSelect::GetSelectedClassRow() const
{
    return ClassRow(m_selectedClass);
}

const char* MenuCharacterSelect::GetSelectedClassName() const
{
    return CLASSES[m_selectedClass].rowName;
}

const char* MenuCharacterSelect::GetCurrentClip() const
{
    return m_timeline ? m_timeline->getClipName(m_timeline->getCurrentClipIndex()) : nullptr;
}

// ---- Showing ----

void MenuCharacterSelect::Show()
{
    MenuMainMenu::DestroyScene();
    MenuMainMenu::DestroyAvatarCamera();
    m_savedMainMenuSlot = MenuMainMenu::mSavegameSlot;
    MenuMainMenu::m_isDestroyed = true;
    MenuMainMenu::mSavegameSlot = -1;
    if (!IsValidMenu())
    {
        return;
    }
    MenuBase::Show();
    m_currentClass = -1;
    m_titleField.RefreshCache("class_title.text", GetMovie(), GetCurrentMenuContext());
    m_descriptionField.RefreshCache("class_description.text", GetMovie(), GetCurrentMenuContext());
    if (quire::character* pane = GetMovie()->Find(SELECT_CLIP, GetCurrentMenuContext()))
    {
        GetMovie()->SetEnabled(pane, true);
        (void)GetMovie()->RegisterDisplayCallback(pane, &RenderClassSelectPane, this);
    }

    ferrix::scene::CSceneManager* scene = Scene();
    if (scene != nullptr)
    {
        m_stageRoot = MenuScenes::Build(SCENE_FILE);
        const auto* stage = dynamic_cast<ferrix::collada::CRootSceneNode*>(m_stageRoot);
        if (stage != nullptr && !stage->getCameras().empty())
        {
            m_stageCamera = stage->getCameras().front();
        }
        if (m_stageCamera != nullptr)
        {
            m_stageCamera->setUpVector({0.0f, 0.0f, 1.0f});
            m_stageCamera->setNearValue(CAMERA_NEAR);
            m_stageCamera->setFarValue(CAMERA_FAR);
            m_stageCamera->setPosition(CAMERA_POSITION);
            scene->setActiveCamera(m_stageCamera);
        }
        // The stage is lit by its own light alone.
        scene->setAmbientLight(ferrix::video::SColorf(0.0f, 0.0f, 0.0f, 1.0f));
        BuildLight();
        BuildAnimator();
    }
    SetAnim(CLASSES[0].idleClip);
    m_inputEnabled = true;
    m_requestedClass = 0;
    m_dragging = false;
    BuildDecor();
    BuildCharacters();
    m_rightArrow.RefreshCache("btn_right", GetMovie(), GetCurrentMenuContext());
    m_leftArrow.RefreshCache("btn_left", GetMovie(), GetCurrentMenuContext());
    SetArrows(true, false);
}

void MenuCharacterSelect::Hide()
{
    if (!IsValidMenu())
    {
        return;
    }
    MenuBase::Hide();
    // The animator lets go of the stage's nodes before they leave the scene.
    if (m_stageAnimator)
    {
        m_stageAnimator->forceUnbindAll();
    }
    m_stageAnimator = nullptr;
    if (m_stageRoot != nullptr)
    {
        m_stageRoot->remove();
    }
    m_stageRoot = nullptr;
    m_stageCamera = nullptr;
    m_timeline = nullptr;
    MenuScenes::ForgetLights();
    if (ferrix::scene::CSceneManager* scene = Scene())
    {
        scene->clear();
    }
    if (ObjectManager* objects = ObjectManager::GetInstance())
    {
        objects->Flush();
    }
    Singleton<AnimSetManager>::s_inst.Flush();
    m_characters = {};
    MenuMainMenu::CreateAvatarCamera();
    MenuMainMenu::m_isDestroyed = false;
    MenuMainMenu::mSavegameSlot = m_savedMainMenuSlot;
    MenuMainMenu::SetupScene();
    MenuMainMenu::SetupCharacter();
}

// ---- Building the stage ----

void MenuCharacterSelect::BuildLight()
{
    ferrix::scene::CSceneManager* scene = Scene();
    ObjectManager* objects = ObjectManager::GetInstance();
    auto* node = static_cast<ferrix::scene::CLightSceneNode*>(
        scene != nullptr && m_stageRoot != nullptr
            ? scene->getSceneNodeFromType(ferrix::scene::ESNT_LIGHT, m_stageRoot)
            : nullptr);
    auto* light = node != nullptr && objects != nullptr
                      ? dynamic_cast<LightPoint*>(
                            objects->Spawn("LightPoint", LIGHT_OBJECT, false, false).GetObject())
                      : nullptr;
    if (light == nullptr)
    {
        return;
    }
    // The level object takes the stage's light node in place of the node it made (the scene's
    // build already listed the stage's light among the scene's lights), and stays where the
    // stage put the node.
    light->TurnOff();
    if (!light->setLightNode(node))
    {
        return;
    }
    light->m_attachedOffset = Point3D<float>(node->getPosition());
    (void)light->AssignTweaker(0, 0);
    (void)light->SetAttenuation(LIGHT_ATTENUATION);
    for (bool (LightBase::*set)(const Point3D<float>&) :
         {&LightBase::SetAmbientColor, &LightBase::SetDiffuseColor, &LightBase::SetSpecularColor})
    {
        (void)(light->*set)(WHITE);
    }
}

void MenuCharacterSelect::BuildAnimator()
{
    m_stageAnimator = ferrix::collada::CColladaDatabase::constructAnimator(
        SCENE_FILE, &ColladaFactory::s_factory);
    if (!m_stageAnimator || m_stageRoot == nullptr)
    {
        m_stageAnimator = nullptr;
        return;
    }
    // The menu holds the time line apart from the animator: the animator evaluates the stage
    // at the menu's own time each frame, and the time line only names the camera clips.
    m_timeline = m_stageAnimator->getTimelineCtrl();
    m_stageAnimator->setTimelineCtrl(nullptr);
    m_stageAnimator->onBind(m_stageRoot);
}

bool MenuCharacterSelect::DecorNameOf(const char* nodeName, char (&out)[DECOR_NAME_SIZE])
{
    const char* found = nodeName != nullptr ? std::strstr(nodeName, DECOR_PREFIX) : nullptr;
    if (found == nullptr)
    {
        return false;
    }
    const char* name = found + std::strlen(DECOR_PREFIX);
    const char* zero = std::strchr(name, '0');
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(zero - name) : std::strlen(name);
    // The last character before the number is its separator; the rest and its terminator must
    // fit the name buffer.
    if (length == 0 || length >= DECOR_NAME_SIZE)
    {
        ferrix::os::Printer::log("MenuCharacterSelect: decor node name too long", nodeName,
                                 ferrix::ELL_WARNING);
        return false;
    }
    std::memcpy(out, name, length - 1);
    out[length - 1] = '\0';
    return true;
}

void MenuCharacterSelect::BuildDecor()
{
    ObjectManager* objects = ObjectManager::GetInstance();
    if (m_stageRoot == nullptr || objects == nullptr)
    {
        return;
    }
    std::vector<ferrix::scene::ISceneNode*> nodes;
    CollectNodes(m_stageRoot, nodes);
    for (std::size_t index = 0; index < nodes.size(); ++index)
    {
        char decor[DECOR_NAME_SIZE];
        if (!DecorNameOf(nodes[index]->getName(), decor))
        {
            continue;
        }
        char objectName[DECOR_NAME_SIZE + 24];
        std::snprintf(objectName, sizeof objectName, "%s_%02zu", decor, index);
        auto* object =
            static_cast<GameObject*>(objects->Spawn("AnimatedDecor", objectName, false, false));
        if (object == nullptr)
        {
            continue;
        }
        char file[DECOR_NAME_SIZE + 32];
        std::snprintf(file, sizeof file, DECOR_FILE_FORMAT, decor);
        object->SetVisualObject(file, nullptr, true);
        if (ferrix::scene::ISceneNode* node = NodeOf(object))
        {
            PlaceAt(*node, *nodes[index]);
            for (const auto& animator : node->getAnimators())
            {
                auto* sceneAnimator =
                    dynamic_cast<ferrix::collada::ISceneNodeAnimator*>(animator.get());
                if (sceneAnimator != nullptr && sceneAnimator->getTimelineCtrl() != nullptr)
                {
                    sceneAnimator->getTimelineCtrl()->setLoop(true);
                    break;
                }
            }
        }
    }
}

void MenuCharacterSelect::BuildCharacters()
{
    ferrix::scene::CSceneManager* scene = Scene();
    for (int i = 0; i < CLASS_COUNT; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%s_%d", CHARACTER_NAME, i);
        Character* character = Character::CreateNPC(CLASSES[i].rowName, name, false, false);
        m_characters[i] = character;
        if (character == nullptr)
        {
            continue;
        }
        if (const Structs::CharAnim* anims = character->GetCharAnimTable())
        {
            character->SM_SetAnimState(anims->MenuIdle, false, false);
        }
        ferrix::scene::ISceneNode* dummy =
            scene != nullptr && m_stageRoot != nullptr
                ? scene->getSceneNodeFromName(CLASSES[i].dummy, m_stageRoot)
                : nullptr;
        if (ferrix::scene::ISceneNode* node = NodeOf(character);
            node != nullptr && dummy != nullptr)
        {
            PlaceAt(*node, *dummy);
        }
    }
}

void MenuCharacterSelect::SetArrows(bool right, bool left)
{
    Folio* movie = GetMovie();
    if (movie == nullptr)
    {
        return;
    }
    if (quire::character* arrow = m_rightArrow.GetChar())
    {
        arrow->set_visible(right);
    }
    if (quire::character* arrow = m_leftArrow.GetChar())
    {
        arrow->set_visible(left);
    }
}

// ---- Playing ----

void MenuCharacterSelect::SetAnim(const char* name)
{
    if (!m_timeline)
    {
        return;
    }
    const int index = m_timeline->getClipIndex(name);
    ASSERT(index >= 0 && "idx >= 0");
    if (index < 0)
    {
        return;
    }
    m_timeline->setClip(index);
    m_timeline->setLoop(false);
    m_clipStartMs = static_cast<float>(m_timeline->getClipStart(index));
    m_clipEndMs = static_cast<float>(m_timeline->getClipEnd(index));
    m_timeMs = m_clipStartMs;
    m_timeline->jumpTo(static_cast<int>(m_clipStartMs));
}

void MenuCharacterSelect::ShowRequestedClass()
{
    const ClassEntry& entry = CLASSES[m_requestedClass];
    Folio* movie = GetMovie();
    if (movie != nullptr)
    {
        if (quire::character* title = m_titleField.GetChar())
        {
            movie->FormatHTML(title, "%s", Text(entry.titleIndex));
        }
        if (quire::character* description = m_descriptionField.GetChar())
        {
            movie->FormatHTML(description, "%s", Text(entry.descriptionIndex));
        }
        const quire::as_value className(entry.rowName);
        (void)movie->InvokeASCallback(MENU_PATH, "CurrentClass", &className, 1);
    }
    m_selectedClass = m_requestedClass;
    switch (m_requestedClass)
    {
        case 0:
            SetArrows(true, false);
            SetAnim("lol_2_to_1");
            break;
        case 1:
            SetArrows(true, true);
            SetAnim(m_currentClass == 0 ? "lol_1_to_2" : "lol_3_to_2");
            break;
        default:
            SetArrows(false, true);
            SetAnim("lol_2_to_3");
            break;
    }
}

void MenuCharacterSelect::Update()
{
    if (m_requestedClass != m_currentClass)
    {
        ShowRequestedClass();
        m_inputEnabled = false;
        m_currentClass = m_requestedClass;
        for (int i = 0; i < CLASS_COUNT; ++i)
        {
            Character* character = m_characters[i];
            const Structs::CharAnim* anims =
                character != nullptr ? character->GetCharAnimTable() : nullptr;
            if (anims == nullptr)
            {
                continue;
            }
            if (i == m_currentClass)
            {
                character->SM_SetAnimState(anims->MenuOnSelect, true, false);
            }
            else
            {
                character->SM_SetAnimState(anims->MenuIdle, false, false);
            }
        }
    }
    else if (m_timeMs >= m_clipEndMs)
    {
        SetAnim(CLASSES[m_currentClass].idleClip);
        m_inputEnabled = true;
    }

    if (m_stageAnimator && m_stageRoot != nullptr)
    {
        m_stageAnimator->animateNode(m_stageRoot, static_cast<ferrix::core::u32>(m_timeMs));
        // The camera and decor nodes take their places before the pane draws the stage.
        m_stageRoot->updateAbsolutePosition(true);
    }
    m_timeMs += static_cast<float>(Singleton<Application>::s_inst.GetDt());
    if (m_timeMs > m_clipEndMs)
    {
        m_timeMs = m_clipEndMs;
    }
    for (Character* character : m_characters)
    {
        if (character != nullptr)
        {
            character->GetAnimator().Update();
        }
    }
}

int MenuCharacterSelect::SwipeStep(int dxPx)
{
    if (dxPx > SWIPE_THRESHOLD_PX)
    {
        return -1;
    }
    return dxPx < -SWIPE_THRESHOLD_PX ? 1 : 0;
}

bool MenuCharacterSelect::Step(int step)
{
    const int next = m_requestedClass + step;
    if (next < 0 || next >= CLASS_COUNT)
    {
        return false;
    }
    m_requestedClass = next;
    return true;
}

void MenuCharacterSelect::OnEvent(Vellum::Event& event)
{
    if (m_inputEnabled)
    {
        if (event.type == Vellum::EVENT_CLICKED)
        {
            if (event.character != nullptr && event.character == m_rightArrow.GetChar())
            {
                (void)Step(1);
            }
            else if (event.character != nullptr && event.character == m_leftArrow.GetChar())
            {
                (void)Step(-1);
            }
        }
        if (event.type == Vellum::EVENT_DRAG)
        {
            int x = 0;
            int y = 0;
            if (MenuManager* menus = MenuManager::GetInstance())
            {
                menus->GetRawCurrentEventPosition(x, y);
            }
            if (!m_dragging)
            {
                m_dragging = true;
                m_dragStartX = static_cast<float>(x);
            }
            else
            {
                const int step = SwipeStep(static_cast<int>(static_cast<float>(x) - m_dragStartX));
                const bool moved = step != 0 && Step(step);
                ZellSoundManager* sound = ZellSoundManager::GetInstance();
                if (moved && sound != nullptr)
                {
                    (void)sound->PlayMenu(Arrays::GetMemberIDByString<Arrays::Sounds>(SWIPE_SOUND),
                                          false, 0, 0);
                }
            }
        }
        else
        {
            m_dragging = false;
        }
    }
    MenuBase::OnEvent(event);
}

// ---- Drawing ----

void MenuCharacterSelect::RenderClassSelectPane(const quire::render_state&, void* user)
{
    auto* menu = static_cast<MenuCharacterSelect*>(user);
    Folio* movie = menu != nullptr ? menu->GetMovie() : nullptr;
    ferrix::scene::CSceneManager* scene = Scene();
    ferrix::video::IVideoDriver* driver = scene != nullptr ? scene->getVideoDriver() : nullptr;
    quire::character* pane =
        movie != nullptr ? movie->Find(SELECT_CLIP, menu->GetCurrentMenuContext()) : nullptr;
    quire::rect bounds;
    if (pane == nullptr || driver == nullptr || !QuireUtils::GetAbsoluteBoundingRect(pane, bounds))
    {
        return;
    }
    const boost::intrusive_ptr<ferrix::video::IRenderTarget> target =
        driver->getCurrentRenderTarget();
    ASSERT(target != nullptr);
    if (!target)
    {
        return;
    }
    const ferrix::core::rect<ferrix::core::s32> saved = target->getViewport();
    target->setViewport(QuireUtils::ToScreenRect(bounds, movie));
    // The movie's own drawing left its depths: the stage starts from a clear depth buffer.
    driver->clearBuffers(ferrix::video::ECB_DEPTH);
    scene->drawAll(nullptr);
    target->setViewport(saved);
}
