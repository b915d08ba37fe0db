#pragma once

#include "Game/Objects/Traps/TimerTrap.h"

class Projectile;

/// A trap that fires a projectile of its row (Arrays::ProjectileTraps) every Delay while it is
/// switched on; the damage is done when the projectile hits a character. Level scripts switch it
/// on and off. Main thread only.
class ProjectileTrap : public TimerTrap
{
public:
    ProjectileTrap() : TimerTrap(GO_PROJECTILE_TRAP) {}

    /// The timer trap's initialisation, then the projectile and the active flag of the row.
    void InitPost() override;
    /// While active: counts down, and each time it runs out plays the sound and fires.
    void SpecificUpdate() override;
    /// Loops the visual's first clip and plays the sound.
    void Activate() override;
    /// Switched by the level-script commands; the countdown keeps its value while off.
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

    /// The end callback of the trap's projectiles (user data unused): a character that was hit
    /// takes the trap's damage and the projectile ends (0); after any other hit it flies on (1).
    static int _HandleProjectile(Projectile* p, void* userData);

protected:
    int FindRow(const char* name) const override;
    const char* RowName(int row) const override;
    bool ReadRow(int row, RowValues& values) const override;

private:
    int m_projectileId = -1;
    bool m_active = false;
};
