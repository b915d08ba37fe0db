#pragma once

#include "Game/Menus/CachedCharacter.h"

class Character;
class PlayerInfo;
class Folio;

/// Keeps the HUD movie's information displays in step with the local hero: the health, mana and
/// experience bars (100-frame clips whose frame follows a percentage), the potion count, the
/// skill and spell cool-downs and greyed buttons, the level-up marker, the class portrait, the
/// bar of the enemy being fought and the death timer. It only moves clips to frames and sets
/// texts and visibility; the movie draws. One instance for the program; main thread only.
class InfoHUDManager
{
public:
    /// Milliseconds between two slow updates.
    static constexpr int SLOW_UPDATE_MS = 500;
    static constexpr int SKILL_SLOTS = 3;

    static InfoHUDManager& GetInstance();
    ~InfoHUDManager() = default;
    InfoHUDManager(const InfoHUDManager&) = delete;
    InfoHUDManager& operator=(const InfoHUDManager&) = delete;

    /// The HUD movie (not owned, may be null); given at start-up and whenever it loads.
    void SetHUDMovie(Folio* movie) { m_movie = movie; }
    /// Looks the clips up in the HUD movie's layout of the saved "HUDStyle"; nothing without a
    /// movie.
    void initCachedChars();
    /// The next update looks the clips up again and applies the one-time values again.
    void MarkForRefresh() { m_initialised = false; }
    /// The joystick's visibility (the d-pad option) and the class portrait.
    void applyOneTimeValues();
    /// The frame's step: the slow half about every 500 ms, the fast half every frame.
    void Update();
    /// Greys the skill and spell buttons that cannot be used now.
    void SlowUpdate();
    /// Bars, potion count, level-up marker, cool-downs and the enemy bar.
    void FastUpdate();
    /// Hides the HUD layout and plays the death timer in.
    void ShowLocalDeathTimer();
    /// Plays the death timer out and shows the HUD layout again (unless a cut scene runs).
    void HideLocalDeathTimer();
    /// Empties the ally bars and hides the enemy bar and the death timer of a loaded level.
    void Flush();
    void Draw() {}

    /// The frame a bar of value out of maximum shows: the percentage less lowered (1 for the
    /// health and mana bars, 0 for experience), within 0..99. A maximum of 0 or below gives the
    /// empty bar.
    static int BarFrame(int value, int maximum, int lowered);
    /// The portrait frame of a player class.
    static int PortraitFrame(int playerClass);
    /// The frame of a cool-down clip for the part of the wait still to run (0 to 1): the
    /// percentage less one, at least 0.
    static int CooldownFrame(float remaining);
    /// The monster hero fights, whose bar the HUD shows: its target when that is a monster,
    /// else the monster it stands by while alive; null for none. Not owned.
    static Character* EnemyOf(Character& hero);
    /// The enemy shown last, null for none. Not owned.
    const Character* GetShownEnemy() const { return m_lastEnemy; }

private:
    InfoHUDManager() = default;
    /// The enemy bar follows the hero's target, or the monster it stands by.
    void UpdateEnemy(Character& hero);
    /// The skill slot (0 to 2) the skill button at position button shows: the position itself
    /// in the separate-buttons layouts, the list button's "SlotId" otherwise.
    int SlotOfButton(int button) const;
    /// The skill buttons' and the spell button's cool-down clips.
    void UpdateCooldowns(Character& hero);
    /// In an online game: the local hero's death timer text and the allies' bars, in the
    /// players' order; a remote player without a character or not active yet hides its bar and
    /// every one after it.
    void UpdateOnline();
    /// The ally bar of slot over ally, with its player's name, level, health and revival wait.
    void ShowAlly(int slot, PlayerInfo& player, Character& ally);
    /// Calls the movie's "AlliesBarDisplay" for slot.
    void AllyBar(int slot, bool shown, const char* name, int level, int hp, int seconds);
    /// The HUD layout root of the saved "HUDStyle", searched by path.
    quire::character* FindStyleRoot() const;

    Character* m_lastEnemy = nullptr;
    bool m_initialised = false;
    int m_slowCountdown = -1;
    CachedCharacter m_healthBar;
    CachedCharacter m_potionGlow;
    CachedCharacter m_hurtCorners;
    CachedCharacter m_manaBar;
    CachedCharacter m_xpBar;
    CachedCharacter m_potionCount;
    CachedCharacter m_spellCooldown;
    CachedCharacter m_spellGrey;
    CachedCharacter m_skillButtons[SKILL_SLOTS];
    CachedCharacter m_skillCooldowns[SKILL_SLOTS];
    CachedCharacter m_skillGreys[SKILL_SLOTS];
    CachedCharacter m_levelUp;
    CachedCharacter m_joystick;
    CachedCharacter m_enemyBar;
    CachedCharacter m_enemyName;
    CachedCharacter m_enemyLevel;
    CachedCharacter m_enemyHealth;
    CachedCharacter m_portrait;
    CachedCharacter m_deathTimer;
    CachedCharacter m_deathTimerText;
    CachedCharacter m_allies[SKILL_SLOTS];
    Folio* m_movie = nullptr;
};
