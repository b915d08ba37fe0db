#include "Game/States/GSConsole.h"

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/StateMachine/StateMachine.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/gui/CGUIEnvironment.h"

GSConsole GSConsole::s_inst;

void GSConsole::Toggle()
{
    StateMachine* sm = Singleton<Application>::s_inst.m_stateMachine;
    ASSERT(sm);
    if (sm == nullptr)
    {
        return;
    }
    if (sm->GetStateCount() > 0 && sm->GetCurrentState() == &s_inst)
    {
        sm->PopState(nullptr);
    }
    else
    {
        sm->PushState(&s_inst, false);
    }
}

void GSConsole::Ctor(const StateMachine*)
{
    Console* console = Singleton<Application>::s_inst.m_console;
    if (console != nullptr && !console->IsOpen())
    {
        console->Toggle();
    }
}

void GSConsole::Dtor(const StateMachine*)
{
    Console* console = Singleton<Application>::s_inst.m_console;
    if (console != nullptr && console->IsOpen())
    {
        console->Toggle();
    }
}

void GSConsole::Update(StateMachine*, double dtMs)
{
    Console* console = Singleton<Application>::s_inst.m_console;
    if (console != nullptr)
    {
        console->Update(dtMs);
    }
}

void GSConsole::Draw(const StateMachine* machine)
{
    machine->RecurseDraw();
}

void GSConsole::Draw2D(const StateMachine*)
{
    const Application& app = Singleton<Application>::s_inst;
    if (app.m_device != nullptr && app.m_device->getGUIEnvironment() != nullptr)
    {
        app.m_device->getGUIEnvironment()->drawAll();
    }
}
