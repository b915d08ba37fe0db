#include "Shell/RunFolders.h"

#include "ferrix/os/Printer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{

/// The name of the probe file the save folder check creates and removes again.
constexpr const char* WRITE_PROBE_NAME = "/.cragfall-write-test-XXXXXX";
/// The folder of the design-data tables, which every bundle holds.
constexpr const char* DESIGN_DATA_FOLDER = "pydata";

void LogFolderError(const char* what, const std::string& path, const char* reason)
{
    ferrix::os::Printer::logf(ferrix::ELL_ERROR, "cragfall: the %s \"%s\" %s", what, path.c_str(),
                              reason);
}

}  // namespace

bool CheckBundleFolder(const std::string& path)
{
    constexpr const char* WHAT = "data bundle";
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
    {
        LogFolderError(WHAT, path,
                       "does not exist (./run passes the sample bundle; or give --data DIR)");
        return false;
    }
    if (!std::filesystem::is_directory(status))
    {
        LogFolderError(WHAT, path, "is not a folder");
        return false;
    }
    std::filesystem::directory_iterator entries(path, error);
    if (error)
    {
        LogFolderError(WHAT, path, ("cannot be read: " + error.message()).c_str());
        return false;
    }
    if (entries == std::filesystem::directory_iterator())
    {
        LogFolderError(WHAT, path, "is empty");
        return false;
    }
    if (!std::filesystem::is_directory(std::filesystem::path(path) / DESIGN_DATA_FOLDER, error))
    {
        LogFolderError(WHAT, path,
                       "holds no game data (no pydata folder; ./run passes the sample bundle, or "
                       "give --data DIR)");
        return false;
    }
    return true;
}

bool PrepareSaveFolder(const std::string& path)
{
    constexpr const char* WHAT = "save folder";
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::status(path, error)))
    {
        std::filesystem::create_directories(path, error);
        if (error)
        {
            LogFolderError(WHAT, path, ("cannot be created: " + error.message()).c_str());
            return false;
        }
    }
    if (!std::filesystem::is_directory(path, error))
    {
        LogFolderError(WHAT, path, "is not a folder");
        return false;
    }
    // Permission bits do not tell about read-only mounts or access lists: make a file.
    std::string probe = path + WRITE_PROBE_NAME;
    const int fd = mkstemp(probe.data());
    if (fd < 0)
    {
        LogFolderError(WHAT, path,
                       (std::string("is not writable: ") + std::strerror(errno)).c_str());
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}
