#pragma once

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataArrays.h"
#include "Game/Scripts/LuaManager.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "Utils/Singleton.h"

#include "ferrix/io/IReadFile.h"

#include <memory>
#include <string>

/// A file of the sample bundle the build wrote, by its path in the bundle; null when absent.
inline std::unique_ptr<IStreamBase> OpenBundleFile(const char* path)
{
    const std::string fullPath = std::string(SAMPLE_BUNDLE_DIR) + "/" + path;
    return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
}

/// The sample bundle's design data, loaded for the life of the object.
class SampleArrays
{
public:
    SampleArrays()
    {
        m_arrays.SetResourceOpener(&OpenBundleFile);
        while (!m_arrays.Load())
        {
        }
    }
    /// The loaded arrays, for a test that installs them as the application's.
    PyDataArrays& Loaded() const { return m_arrays; }

private:
    mutable PyDataArrays m_arrays{nullptr};
};

/// The application's Lua file manager reading the sample bundle, for the life of the object.
struct BundleLuaFiles
{
    explicit BundleLuaFiles(LuaManager::FileOpener opener = &OpenBundleFile)
    {
        files.SetFileOpener(opener);
        Singleton<Application>::s_inst.m_luaManager = &files;
    }
    ~BundleLuaFiles() { Singleton<Application>::s_inst.m_luaManager = nullptr; }
    BundleLuaFiles(const BundleLuaFiles&) = delete;
    BundleLuaFiles& operator=(const BundleLuaFiles&) = delete;
    LuaManager files;
};
