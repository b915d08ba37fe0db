#include "Game/Objects/Traps/TimerTrap.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"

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
    return Arrays::GetMemberIDByString<Arrays::TimerTraps>(name);
}

const char* TimerTrap::RowName(int row) const
{
    return Arrays::RowAt<Arrays::TimerTraps>(row) != nullptr &&
                   Arrays::TimerTraps::m_memberNames != nullptr
               ? Arrays::TimerTraps::m_memberNames[row]
               : nullptr;
}

bool TimerTrap::ReadRow(int row, RowValues& values) const
{
    const Structs::TimerTrap* trap = Arrays::RowAt<Arrays::TimerTraps>(row);
    if (trap == nullptr)
    {
        return false;
    }
    values = {trap->Damage, trap->HurtChance, trap->Sound, trap->Visual, trap->Delay, trap->Script};
    return true;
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
