#pragma once

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/StateMachine/StateMachine.h"
#include "support/CharacterWorld.h"

#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

/// A running level whose local hero the open console acts on, driven by the keys a developer
/// uses: an entry chosen with the arrows, run with Return or a digit.
class ConsoleWorld : public CharacterWorld
{
protected:
    static constexpr std::uint32_t KEY_RETURN = 0x0D;
    static constexpr std::uint32_t KEY_RIGHT = 0x27;
    static constexpr std::uint32_t KEY_UP = 0x26;
    static constexpr std::uint32_t KEY_DOWN = 0x28;

    ConsoleWorld()
    {
        App().m_eventManager = &m_events;
        App().m_stateMachine = &m_machine;
        m_console = std::make_unique<Console>(m_device->environment.get());
        App().m_console = m_console.get();
        m_hero = MakeLocalHero();
        m_console->Toggle();
    }
    ~ConsoleWorld() override
    {
        m_machine.__clear();
        App().m_console = nullptr;
        m_console.reset();
        App().m_eventManager = nullptr;
        App().m_stateMachine = nullptr;
    }

    void Key(std::uint32_t code, std::uint32_t character = 0)
    {
        m_events.Raise(EvKeyboard(character, code, true, false, false));
        m_events.Raise(EvKeyboard(character, code, false, false, false));
    }
    /// Runs entry item of menu with Return (kind 1) or the digit kind.
    void Run(std::int32_t menu, std::uint32_t item, std::uint32_t kind = 1)
    {
        for (int i = 0; i < 40 && m_console->GetMenu() != menu; ++i)
            Key(KEY_RIGHT);
        ASSERT_EQ(m_console->GetMenu(), menu);
        for (std::uint32_t i = 0; i < 64 && m_console->GetItem() != item; ++i)
            Key(m_console->GetItem() < item ? KEY_DOWN : KEY_UP);
        ASSERT_EQ(m_console->GetItem(), item);
        if (kind == 1)
            Key(KEY_RETURN);
        else
            Key('0' + kind, '0' + kind);
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> m_device{
        new testing_support::GUITestDevice(), false};
    EventManager m_events;
    StateMachine m_machine;
    std::unique_ptr<Console> m_console;
    Character* m_hero = nullptr;
};
