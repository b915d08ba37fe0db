#include "KeptModules.h"

#include <cstddef>
#include <dlfcn.h>
#include <link.h>

namespace platform
{

std::set<std::string> loadedModules()
{
    std::set<std::string> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
            {
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            }
            return 0;
        },
        &modules);
    return modules;
}

void keepModulesLoadedSince(const std::set<std::string>& before)
{
    for (const std::string& module : loadedModules())
    {
        if (before.count(module) == 0)
        {
            if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            {
                dlclose(handle);
            }
        }
    }
}

}  // namespace platform
