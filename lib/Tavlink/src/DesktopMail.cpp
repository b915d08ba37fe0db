#include "Tavlink/DesktopMail.h"

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr const char* PROGRAM = "xdg-email";

}  // namespace

std::string DesktopMail::Find(const std::string& searchPath)
{
    std::size_t start = 0;
    while (start <= searchPath.size())
    {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        // Only absolute folders: the working folder is not a place programs come from.
        if (!folder.empty() && folder[0] == '/')
        {
            const std::string candidate = folder + "/" + PROGRAM;
            struct stat status = {};
            if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
            {
                return candidate;
            }
        }
        start = end + 1;
    }
    return "";
}

bool DesktopMail::Hand(const std::string& program, const DesktopMailMessage& mail)
{
    std::vector<std::string> arguments = {program,      "--utf8", "--subject",
                                          mail.subject, "--body", mail.body};
    arguments.insert(arguments.end(), mail.addresses.begin(), mail.addresses.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    {
        std::fprintf(stderr, "mail: %s cannot be started\n", program.c_str());
        return false;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "mail: %s did not take the mail\n", program.c_str());
        return false;
    }
    return true;
}
