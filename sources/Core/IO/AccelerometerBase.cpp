#include "Core/IO/AccelerometerBase.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"

void AccelerometerBase::moved(float x, float y, float z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        events->Raise(EvAcceleration(x, y, z));
    }
}

void AccelerometerBase::update(double dt)
{
    (void)dt;
    m_prevX = m_x;
    m_prevY = m_y;
    m_prevZ = m_z;
}
