#pragma once

#include "Utils/memory/CustomAlloc.h"

/// Gives T one heap instance made on first use with the application allocator; never deleted.
template <class T>
class GCSingleton
{
public:
    /// The instance, made now when it does not exist yet; never null, not owned.
    static T* GetInstance()
    {
        if (m_instance == nullptr)
        {
            m_instance = new (MEMORY_HINT_DEFAULT) T();
        }
        return m_instance;
    }

    inline static T* m_instance = nullptr;
};
