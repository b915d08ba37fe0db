#include "Tavlink/ZnpFiles.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr char INSTALL_ID_FILE[] = "installId";
constexpr std::size_t INSTALL_ID_BYTES = 16;

bool IsInstallId(const std::string& text)
{
    return text.size() == 2 * INSTALL_ID_BYTES &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

void ZnpLog(const char* format, ...)
{
    char line[512];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s\n", line);
}

bool ZnpReadFile(const std::string& path, std::string& text)
{
    text.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return !file.bad();
}

bool ZnpWriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary name is unique to this process and thread's call.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    bool written = descriptor >= 0;
    std::size_t done = 0;
    while (written && done < bytes.size())
    {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    written = descriptor >= 0 && ::close(descriptor) == 0 && written;
    written = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
    {
        const int error = errno;
        if (descriptor >= 0)
        {
            (void)std::remove(temporary.c_str());
        }
        ZnpLog("%s cannot be written: %s", path.c_str(), std::strerror(error));
    }
    return written;
}

std::string ZnpInstallId(const std::string& folder)
{
    const std::string path = folder + "/" + INSTALL_ID_FILE;
    std::string id;
    if (ZnpReadFile(path, id) && IsInstallId(id))
    {
        return id;
    }
    unsigned char random[INSTALL_ID_BYTES] = {};
    if (getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random)))
    {
        ZnpLog("no random identifier can be made");
        return "";
    }
    static constexpr char HEX[] = "0123456789abcdef";
    id.clear();
    for (const unsigned char byte : random)
    {
        id += HEX[byte >> 4];
        id += HEX[byte & 0x0F];
    }
    return ZnpWriteFile(path, id) ? id : "";
}

bool ZnpOpenOutside(const std::string& url)
{
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n") != std::string::npos)
    {
        ZnpLog("refused to open \"%s\" outside the game (not an http or https address)",
               url.c_str());
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
    {
        ZnpLog("xdg-open cannot be started to open %s", url.c_str());
        return false;
    }
    int status = 0;
    const bool opened =
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!opened)
    {
        ZnpLog("xdg-open did not open %s", url.c_str());
    }
    return opened;
}
