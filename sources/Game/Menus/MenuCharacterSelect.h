#pragma once

#include "Game/Menus/CachedCharacter.h"
#include "Game/Menus/MenuBase.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

class Character;
namespace ferrix::collada
{
class CSceneNodeAnimator;
}  // namespace ferrix::collada
namespace ferrix::scene
{
class ICameraSceneNode;
class ISceneNode;
class ITimelineController;
}  // namespace ferrix::scene
namespace quire
{
struct render_state;
}  // namespace quire

/// The class selection of a new hero ("menu_SelectClass"): a 3D stage with the warrior, the
/// rogue and the mage side by side, drawn into the clip "class_select" by its display callback.
/// The arrow buttons and horizontal swipes move one class at a time while the stage's camera
/// clip plays from one position to the next; the movie is told which class is current. The main
/// menu's background is torn down while it is shown and rebuilt when it goes. Main thread.
class MenuCharacterSelect : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_SelectClass";
    static constexpr const char* SCENE_FILE = "data/3D/OptimizedMaxFiles/CLASS_SELECTION.bdae";
    static constexpr int CLASS_COUNT = 3;
    /// A swipe moves one class once it is longer than this, in screen pixels.
    static constexpr int SWIPE_THRESHOLD_PX = 100;
    /// Bytes of a decor name taken from a stage node, terminator included.
    static constexpr std::size_t DECOR_NAME_SIZE = 32;
    /// The prefix of the stage nodes that stand for animated decor.
    static constexpr const char* DECOR_PREFIX = "dummy_gameobject_";

    /// The one instance, built at the first call (and registered with the menu manager when one
    /// exists), destroyed at exit.
    static MenuCharacterSelect* GetInstance();
    ~MenuCharacterSelect() override;

    /// Tears the main menu's background down, then (for a bound menu) builds the stage with its
    /// light, decor and three classes and starts at class 0.
    void Show() override;
    /// Removes the stage (every level object with it) and rebuilds the main menu's background
    /// with its former slot. Nothing for a menu without its clip.
    void Hide() override;
    using MenuBase::Update;
    /// Moves to the requested class, ends a finished camera clip and animates the stage.
    void Update() override;
    /// Arrow clicks and swipes while input is enabled, then MenuBase::OnEvent.
    void OnEvent(Vellum::Event& event) override;

    /// The character-table row of the class last shown, looked up in the table loaded now;
    /// "KnightPlayerBase"'s after start-up, -1 when the table has no such row.
    std::int32_t GetSelectedClassRow() const;
    /// The character-table row name of the class last shown ("KnightPlayerBase" at first).
    const char* GetSelectedClassName() const;
    std::int32_t GetCurrentClass() const { return m_currentClass; }
    std::int32_t GetRequestedClass() const { return m_requestedClass; }
    bool IsInputEnabled() const { return m_inputEnabled; }
    /// The current camera clip's name, or null without a time line.
    const char* GetCurrentClip() const;
    /// The stage's camera (owned by the scene), or null.
    ferrix::scene::ICameraSceneNode* GetStageCamera() const { return m_stageCamera; }

    /// The decor name of a stage node name: the text after DECOR_PREFIX up to its first '0',
    /// less its last character. False (logged) when the node is no decor node or the name does
    /// not fit DECOR_NAME_SIZE.
    [[nodiscard]] static bool DecorNameOf(const char* nodeName, char (&out)[DECOR_NAME_SIZE]);
    /// The class step of a horizontal swipe of dxPx screen pixels: -1 (previous class) past
    /// SWIPE_THRESHOLD_PX to the right, +1 past it to the left, 0 otherwise.
    static int SwipeStep(int dxPx);
    /// The display callback of "class_select": draws the stage into the clip's rectangle.
    static void RenderClassSelectPane(const quire::render_state& state, void* menu);

private:
    MenuCharacterSelect();
    /// Takes the first class as the one shown.
    void Init();
    /// Plays the stage's camera clip name from its start.
    void SetAnim(const char* name);
    /// The texts, row, movie notice, arrows and clip of a step to the requested class.
    void ShowRequestedClass();
    void BuildLight();
    void BuildAnimator();
    void BuildDecor();
    void BuildCharacters();
    void SetArrows(bool right, bool left);
    /// Moves the requested class by step within the classes; true when it moved.
    bool Step(int step);

    ferrix::scene::ISceneNode* m_stageRoot = nullptr;
    ferrix::scene::ICameraSceneNode* m_stageCamera = nullptr;
    boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator> m_stageAnimator;
    boost::intrusive_ptr<ferrix::scene::ITimelineController> m_timeline;
    std::array<Character*, CLASS_COUNT> m_characters{};
    float m_timeMs = 0.0f;
    float m_clipStartMs = 0.0f;
    float m_clipEndMs = 0.0f;
    std::int32_t m_requestedClass = 0;
    std::int32_t m_currentClass = -1;
    bool m_dragging = false;
    float m_dragStartX = 0.0f;
    bool m_inputEnabled = false;
    CachedCharacter m_rightArrow;
    CachedCharacter m_leftArrow;
    std::int32_t m_savedMainMenuSlot = -1;
    /// The class (0 to 2) last shown.
    std::int32_t m_selectedClass = 0;
    CachedCharacter m_titleField;
    CachedCharacter m_descriptionField;
};
