#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Game/Menus/CachedCharacter.h"

#include "folio/Vellum.h"

class Character;
class Folio;

/// Turns touches on the HUD movie into commands for the local hero: the joystick steers, the
/// interact button attacks or uses the object of interest every frame while held, and a touch
/// on the 3D view outside the HUD's buttons walks the hero there when the d-pad option is off.
/// Movie events arrive from the menu manager before the HUD's menus see them; raw touches
/// arrive from the event manager after the menu manager had its chance to consume them. One
/// instance for the program; main thread only.
class HUDControls : public IEventReceiver
{
public:
    /// Screen pixels of one twip's worth of a flash coordinate.
    static constexpr float TWIPS_PER_PIXEL = 20.0f;
    /// Priority of the raw touch receiver (after the menu manager's).
    static constexpr int RAW_TOUCH_PRIORITY = 0;

    /// The instance, attached to the touch press and move events of the application's event
    /// manager of the moment (once per manager).
    static HUDControls& GetInstance();
    ~HUDControls() override;
    HUDControls(const HUDControls&) = delete;
    HUDControls& operator=(const HUDControls&) = delete;

    /// The HUD movie (not owned, may be null); given at start-up and whenever it loads.
    void SetHUDMovie(Folio* movie) { m_movie = movie; }
    /// Looks the clips up in the HUD movie's layout of the saved "HUDStyle"; nothing without a
    /// movie.
    void initCachedChars();
    /// The frame's commands: interact, joystick and touch-to-move.
    void Update();
    /// An event of the HUD movie: the stick, the interact button and the other buttons.
    void OnEvent(Vellum::Event& event);
    /// Raw touches for touch-to-move; never consumes them.
    bool onEvent(const IEvent* event, const EventManager* manager) override;
    /// Lets go of every control and stops the hero; the clips are looked up again at the next
    /// Update.
    void Touch();
    void Flush() {}
    void Draw() {}

    bool IsInteractHeld() const { return m_interactHeld; }
    bool IsStickActive() const { return m_stickActive; }
    float GetDeflection() const { return m_deflection; }
    /// The unit world direction the stick points to (z is 0).
    const float* GetDirection() const { return m_direction; }
    int GetMoveTargetX() const { return m_targetX; }
    int GetMoveTargetY() const { return m_targetY; }

private:
    HUDControls() = default;
    /// The stick being dragged: moves the clip and sets the direction and deflection.
    void DragStick(const Vellum::Event& event, Character* hero);
    /// The stick let go: back to the centre, the hero stops.
    void ReleaseStick(Character* hero);
    /// Whether clip is one of the HUD's other buttons.
    bool IsOtherButton(const quire::character* clip) const;
    /// Walks the hero toward the touch-to-move target.
    void MoveToTarget(Character& hero) const;

    bool m_initialised = false;
    bool m_interactHeld = false;
    bool m_stickActive = false;
    /// A finger holds the stick (from its press to its release): that finger's touches steer
    /// and are no move orders, wherever it slides.
    bool m_stickHeld = false;
    int m_radiusX = 0;
    int m_radiusY = 0;
    int m_grabX = 0;
    int m_grabY = 0;
    CachedCharacter m_stick;
    CachedCharacter m_joystick;
    int m_targetX = -1;
    int m_targetY = -1;
    bool m_hudButtonTouched = false;
    CachedCharacter m_interact;
    CachedCharacter m_pinch;
    /// Potion, three skills, spell, character menu, main menu, music player and its five
    /// buttons, the fairy's button, fast travel.
    static constexpr int OTHER_BUTTON_COUNT = 16;
    CachedCharacter m_buttons[OTHER_BUTTON_COUNT];
    CachedCharacter m_styleRoot;
    Folio* m_movie = nullptr;
    float m_direction[3] = {};
    float m_deflection = 0.0f;
};
