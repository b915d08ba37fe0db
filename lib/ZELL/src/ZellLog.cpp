#include "ZellLog.h"

#include <cstdio>

namespace zell
{

void logError(const char* part, const char* resource, const char* message)
{
    std::fprintf(stderr, "ERROR zell %s: %s: %s\n", part, resource != nullptr ? resource : "-",
                 message);
}

}  // namespace zell
