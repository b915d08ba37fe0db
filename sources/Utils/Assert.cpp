#include "Utils/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int gAssertLevel = 0;

namespace
{

// __FILE__ carries the build's absolute path; the report names the file from the project's top
// directory (sources/..., lib/...), as the developers know it.
const char* ProjectRelativePath(const char* file)
{
    const char* best = nullptr;
    for (const char* marker : {"/sources/", "/lib/", "/tests/"})
    {
        const char* found = std::strstr(file, marker);
        if (found != nullptr && (best == nullptr || found < best))
        {
            best = found;
        }
    }
    return best != nullptr ? best + 1 : file;
}

void Print(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "ASSERT(%s) FAILED: %s:%d\n", condition, ProjectRelativePath(file), line);
}

}  // namespace

void ReportAssertFailure(const char* condition, const char* file, int line)
{
    if (gAssertLevel <= 0)
    {
        return;
    }
    Print(condition, file, line);
    if (gAssertLevel >= 2)
    {
        std::abort();
    }
}

void ReportAssertFailureNoStop(const char* condition, const char* file, int line)
{
    if (gAssertLevel > 0)
    {
        Print(condition, file, line);
    }
}
