#include "LaunchOptions.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace
{

void PrintUsage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--headless] [--frames N] [--data DIR] [--save-dir DIR]\n",
                 program);
}

}  // namespace

bool LaunchOptions::Parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--headless") == 0)
        {
            Headless = true;
        }
        else if (std::strcmp(arg, "--frames") == 0 && hasValue)
        {
            const char* value = argv[++i];
            const char* end = value + std::strlen(value);
            const auto [ptr, error] = std::from_chars(value, end, Frames);
            if (error != std::errc() || ptr != end || Frames < 0)
            {
                std::fprintf(stderr, "--frames needs a count of frames, not \"%s\"\n", value);
                PrintUsage(argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--data") == 0 && hasValue)
        {
            DataDir = argv[++i];
        }
        else if (std::strcmp(arg, "--save-dir") == 0 && hasValue)
        {
            SaveDir = argv[++i];
        }
        else
        {
            std::fprintf(stderr, "unknown or incomplete argument \"%s\"\n", arg);
            PrintUsage(argv[0]);
            return false;
        }
    }
    return true;
}
