#pragma once

#include "ferrix/collada/CResFileManager.h"

namespace ferrix::collada
{

/// Clears the scene file manager's AutoUnload for a scope, so files that temporary databases
/// open stay cached; restores it on leaving.
class CKeepLoaded
{
public:
    CKeepLoaded()
        : m_manager(CResFileManager::Inst),
          m_saved(m_manager != nullptr ? m_manager->AutoUnload : 0)
    {
        if (m_manager != nullptr)
        {
            m_manager->AutoUnload = 0;
        }
    }
    ~CKeepLoaded()
    {
        if (m_manager != nullptr)
        {
            m_manager->AutoUnload = m_saved;
        }
    }
    CKeepLoaded(const CKeepLoaded&) = delete;
    CKeepLoaded& operator=(const CKeepLoaded&) = delete;

private:
    CResFileManager* m_manager;
    core::u8 m_saved;
};

}  // namespace ferrix::collada
