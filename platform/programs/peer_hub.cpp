// The peer hub as a program of its own, the radio and the game service's matchmaker between the
// games of one machine: starts the hub, writes the path of its socket and a newline on standard
// output, and serves until standard input closes (Ctrl+D in a terminal).
#include "platform/PeerHub.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    platform::PeerHub hub;
    if (!hub.Start())
    {
        return 1;
    }
    std::printf("%s\n", hub.GetPath().c_str());
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0)
    {
    }
    hub.Stop();
    return 0;
}
