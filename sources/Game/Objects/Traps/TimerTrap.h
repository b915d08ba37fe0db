#pragma once

#include "Game/Objects/Traps/TriggerTrap.h"

/// A trap that springs on a fixed period (its row's Delay in Arrays::TimerTraps), whoever is
/// inside; characters are hit only while its "activate" clip plays. Main thread only.
class TimerTrap : public TriggerTrap
{
public:
    explicit TimerTrap(GO_IDS type = GO_TIMER_TRAP) : TriggerTrap(type) {}

    /// As TriggerTrap::Create, named "TimerTrap_%04u" by its own per-run count.
    static GameObject* Create(GameObject* owner, int row, int damager);

    /// The trap's initialisation, then the countdown starts at the delay.
    void InitPost() override;
    /// Counts down and springs; collects victims while sprung.
    void SpecificUpdate() override;
    /// The row's delay in milliseconds, 0 without a row.
    int GetDelay() const { return Values().delay; }
    int GetCountdown() const { return m_countdown; }

protected:
    int FindRow(const char* name) const override;
    const char* RowName(int row) const override;
    bool ReadRow(int row, RowValues& values) const override;
    /// One step of the countdown by the frame time; true when the trap fires now (only while
    /// not sprung: a sprung trap waits at 0 for its clip to end).
    bool CountDown();

    int m_countdown = 0;
};
