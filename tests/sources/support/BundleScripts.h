#pragma once

#include "Core/Application/Application.h"
#include "Game/Scripts/LuaManager.h"
#include "Utils/Singleton.h"
#include "support/SampleBundle.h"

/// The application's Lua file manager for the life of the object, reading the sample bundle's
/// compiled scripts.
class BundleScripts
{
public:
    BundleScripts()
    {
        m_files.SetFileOpener(&OpenBundleFile);
        Singleton<Application>::s_inst.m_luaManager = &m_files;
    }
    ~BundleScripts() { Singleton<Application>::s_inst.m_luaManager = nullptr; }
    BundleScripts(const BundleScripts&) = delete;
    BundleScripts& operator=(const BundleScripts&) = delete;

private:
    LuaManager m_files;
};
