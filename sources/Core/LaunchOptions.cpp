#include "LaunchOptions.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr const char* SAVE_FOLDER_NAME = "thornreach2";

void PrintUsage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--headless] [--frames N] [--data DIR] [--save-dir DIR]\n"
                 "       [--launch-payload FILE] [--service-host HOST --service-port PORT]\n"
                 "       [--wifi-interface NAME] [--screenshot FILE.tga]\n"
                 "       [--startup-screenshot FILE.tga]\n",
                 program);
}

template <class T>
bool ReadNumber(const char* text, T& out)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, out);
    return error == std::errc() && ptr == end;
}

}  // namespace

std::string LaunchOptions::DefaultSaveDir(const char* xdgDataHome, const char* home)
{
    // The XDG rule: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
    {
        return std::string(xdgDataHome) + "/" + SAVE_FOLDER_NAME;
    }
    if (home != nullptr && home[0] == '/')
    {
        return std::string(home) + "/.local/share/" + SAVE_FOLDER_NAME;
    }
    return "save";
}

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
            if (!ReadNumber(value, Frames) || Frames < 0)
            {
                std::fprintf(stderr, "--frames needs a count of frames, not \"%s\"\n", value);
                PrintUsage(argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--service-port") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, ServicePort) || ServicePort == 0)
            {
                std::fprintf(stderr, "--service-port needs a TCP port, not \"%s\"\n", value);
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
        else if (std::strcmp(arg, "--launch-payload") == 0 && hasValue)
        {
            LaunchPayload = argv[++i];
        }
        else if (std::strcmp(arg, "--service-host") == 0 && hasValue)
        {
            ServiceHost = argv[++i];
        }
        else if (std::strcmp(arg, "--wifi-interface") == 0 && hasValue)
        {
            WifiInterface = argv[++i];
        }
        else if (std::strcmp(arg, "--screenshot") == 0 && hasValue)
        {
            Screenshot = argv[++i];
        }
        else if (std::strcmp(arg, "--startup-screenshot") == 0 && hasValue)
        {
            StartupScreenshot = argv[++i];
        }
        else
        {
            std::fprintf(stderr, "unknown or incomplete argument \"%s\"\n", arg);
            PrintUsage(argv[0]);
            return false;
        }
    }
    if (!Screenshot.empty() && Frames < 0)
    {
        std::fprintf(stderr, "--screenshot is taken after the last of --frames N\n");
        PrintUsage(argv[0]);
        return false;
    }
    if (SaveDir.empty())
    {
        SaveDir = DefaultSaveDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    return true;
}
