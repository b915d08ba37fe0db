#pragma once

#include "OrbnetTestPaths.h"

#include <cstdio>
#include <map>
#include <string>

/// The lobby test server's own encodings of the messages the packet tests build, hex by case
/// name; empty when the server cannot be run.
inline std::map<std::string, std::string> ReferenceEncodings()
{
    std::map<std::string, std::string> cases;
    const std::string command = std::string(PYTHON_PROGRAM) + " " + LOBBY_SCRIPT + " --encode";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return cases;
    }
    char name[64] = {};
    char hex[8192] = {};
    while (std::fscanf(pipe, "%63s %8191s", name, hex) == 2)
    {
        cases[name] = hex;
    }
    pclose(pipe);
    return cases;
}
