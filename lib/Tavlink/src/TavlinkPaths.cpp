// The social library's two folders. They are set on the main thread and read by the request
// loop, so they live behind one lock.
#include "Tavlink/TavlinkPaths.h"

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSettings.h"

#include <mutex>

namespace
{

std::mutex l_pathLock;
std::string g_tavlinkResourcePath;
std::string g_tavlinkSavePath;
std::string g_tavlinkBundlePath;

std::string Folder(const char* base, const char* suffix)
{
    return base != nullptr && *base != '\0' ? std::string(base) + suffix : std::string();
}

}  // namespace

void InitMacPathForTavlink(const char* bundleResourceFolder, const char* documentsFolder)
{
    const std::lock_guard<std::mutex> guard(l_pathLock);
    g_tavlinkResourcePath = Folder(bundleResourceFolder, "/TAVLINK_RES/");
    g_tavlinkSavePath = Folder(documentsFolder, "/");
    g_tavlinkBundlePath = Folder(bundleResourceFolder, "");
}

std::string TavlinkGetBundleFolder()
{
    const std::lock_guard<std::mutex> guard(l_pathLock);
    return g_tavlinkBundlePath;
}

std::string TavlinkGetSaveFolder()
{
    const std::lock_guard<std::mutex> guard(l_pathLock);
    return g_tavlinkSavePath;
}

std::string TavlinkGetResourceFolder()
{
    const std::lock_guard<std::mutex> guard(l_pathLock);
    return g_tavlinkResourcePath;
}

std::string TavlinkGetSaveFilePath(const char* fileName)
{
    OrbnetSettings folders;
    folders.saveFolder = TavlinkGetSaveFolder();
    return GetSaveFilePath(folders, fileName);
}

std::string TavlinkGetConfigFilePath(const char* fileName)
{
    OrbnetSettings folders;
    folders.configFolder = TavlinkGetResourceFolder();
    return GetConfigFilePath(folders, fileName);
}
