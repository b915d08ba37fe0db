#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Game/Controllers/v2Controller.h"

#include <cstdint>

class EvKeyboard;
class EvMouseButton;

/// The keyboard and mouse of a desktop: potion, use, attack, skill and spell keys, four
/// direction keys whose held set steers the character, and a left click that, while the
/// mouse-mode keys are held, warps or looks there, or picks the target under it (else walks).
/// Attached to the application's event manager for keyboard and mouse-button events from
/// construction to destruction; never consumes them. Main thread only.
class v2EmuController : public v2Controller, public IEventReceiver
{
public:
    /// The engine key codes it reacts to.
    static constexpr std::uint32_t KEY_POTION_FIRST = 49;
    static constexpr std::uint32_t KEY_POTION_LAST = 52;
    static constexpr std::uint32_t KEY_USE = 77;
    static constexpr std::uint32_t KEY_ATTACK = 78;
    static constexpr std::uint32_t KEY_SKILL_FIRST = 95;
    static constexpr std::uint32_t KEY_CAST = 98;
    /// The direction keys (keypad 8, 2, 4 and 6): up, down, left and right on the screen.
    static constexpr std::uint32_t KEY_UP = 135;
    static constexpr std::uint32_t KEY_DOWN = 136;
    static constexpr std::uint32_t KEY_LEFT = 137;
    static constexpr std::uint32_t KEY_RIGHT = 138;
    static constexpr std::uint32_t KEY_WARP_MODE = 145;
    static constexpr std::uint32_t KEY_LOOK_MODE = 146;
    /// Length of each axis of a keyboard heading.
    static constexpr float KEY_HEADING = 200.0f;

    /// controllable is what it drives (not owned, not null).
    explicit v2EmuController(v2Controllable* controllable);
    ~v2EmuController() override;

    /// Keyboard and mouse-button events; every other id is ignored. Always false.
    bool onEvent(const IEvent* event, const EventManager* manager) override;

    /// Once a frame: a held attack key attacks again, as the HUD's held interact button does,
    /// so that a ranged weapon shoots at its rate for as long as the key is down.
    void Update() override;

    /// Held direction bits: 1 -x, 2 +x, 4 -y, 8 +y.
    std::uint32_t GetDirectionBits() const { return m_directionKeys; }

private:
    void OnKey(const EvKeyboard& key);
    void OnMouseButton(const EvMouseButton& button);
    /// The skill in slot of the character's bar; -1 without a character or skill.
    long SkillInSlot(int slot) const;

    std::uint32_t m_directionKeys = 0;
    bool m_attackHeld = false;
    /// 1 warp, 2 look.
    std::uint32_t m_mouseMode = 0;
};
