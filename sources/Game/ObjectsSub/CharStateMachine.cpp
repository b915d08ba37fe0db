#include "Game/ObjectsSub/CharStateMachine.h"

#include "Core/Application/Application.h"
#include "Utils/Singleton.h"

void CharStateMachine::Update()
{
    if (m_owner != nullptr)
    {
        m_timeInStateMs += Singleton<Application>::s_inst.GetDt();
    }
}
