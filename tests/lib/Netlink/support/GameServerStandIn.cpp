// The game server of the networking tests: the rooms' messages are the tests' notes, which it
// forwards between the devices and drops when they are for itself.
#include "support/GameServer.h"
#include "support/TestNote.h"

int main()
{
    return RunGameServer({&TestNote::Register, nullptr});
}
