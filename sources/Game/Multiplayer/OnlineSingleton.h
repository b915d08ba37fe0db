#pragma once

#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"

#include <new>

/// Gives T one heap instance, m_instance, created on first use by the code that needs it.
template <class T>
class OnlineSingleton
{
public:
    /// The instance, or null before its creation; owned here, deleted by the application's quit.
    inline static T* m_instance = nullptr;

    /// The instance, created first when none exists; null when it cannot be allocated (reported
    /// through the assertion "m_instance != 0" and one log line), so callers return their
    /// failure value.
    static T* GetInstance()
    {
        if (m_instance == nullptr)
        {
            m_instance = new (std::nothrow) T();
            if (m_instance == nullptr)
            {
                ferrix::os::Printer::log("online game state: the instance cannot be allocated",
                                         ferrix::ELL_ERROR);
            }
        }
        ASSERT(m_instance != 0);
        return m_instance;
    }
};
