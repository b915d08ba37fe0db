#include "Game/Objects/Traps/TimerTrap.h"

#include "Core/Application/Application.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Objects/Traps/TrapRows.h"

namespace
{

/// Timer traps created so far in this run of the program.
unsigned s_created = 0;

}  // namespace

GameObject* TimerTrap::Create(GameObject* owner, int row, int damager)
{
    return CreateKind("TimerTrap", "TimerTrap_%04u", GO_TIMER_TRAP, s_created, owner, row, damager);
}

int TimerTrap::FindRow(const char* name) const
{
    return TrapRows::Find<Arrays::TimerTraps>(name);
}

const char* TimerTrap::RowName(int row) const
{
    return TrapRows::Name<Arrays::TimerTraps>(row);
}

bool TimerTrap::ReadRow(int row, RowValues& values) const
{
    return TrapRows::Read<Arrays::TimerTraps>(row, values);
}

void TimerTrap::InitPost()
{
    TriggerTrap::InitPost();
    m_countdown = GetDelay();
}

bool TimerTrap::CountDown()
{
    if (m_recordIndex < 0)
    {
        return false;
    }
    const WorldObjectRows::CountdownStep step = WorldObjectRows::StepCountdown(
        m_countdown, Singleton<Application>::s_inst.GetDt(), GetDelay(), m_activated);
    m_countdown = step.remainingMs;
    return step.fires;
}

void TimerTrap::SpecificUpdate()
{
    if (CountDown())
    {
        Activate();
    }
    if (m_activated)
    {
        TransferVictims();
    }
}
