// The leak checker's suppressions for the game tests: SDL's audio start-up, which the sound
// manager's tests run, connects to the session bus through libdbus, which keeps one block for
// the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
