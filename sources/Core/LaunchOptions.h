#pragma once

#include <string>

/// The command line of the game on Linux.
struct LaunchOptions
{
    bool Headless = false;
    /// Frames to run before quitting; negative runs until the window closes.
    int Frames = -1;
    std::string DataDir = "data";
    std::string SaveDir = "save";

    /// Parses argv; false (after printing the usage on stderr) on an unknown or malformed argument.
    [[nodiscard]] bool Parse(int argc, const char* const* argv);
};
