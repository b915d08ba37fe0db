#pragma once

/// Gives T one heap instance, m_instance, created on first use by the code that needs it.
template <class T>
class OnlineSingleton
{
public:
    /// The instance, or null before its creation; owned here, deleted by the application's quit.
    inline static T* m_instance = nullptr;

    /// The instance, created first when none exists.
    static T* GetInstance()
    {
        if (m_instance == nullptr)
        {
            m_instance = new T();
        }
        return m_instance;
    }
};
