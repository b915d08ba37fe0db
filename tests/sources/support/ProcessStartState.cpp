// Every test of the game's test binary starts from the state the program starts with. The game
// keeps a few values for the length of the process (the flash-menu state, the main menu's
// background and hero); ctest runs each test suite in one process, as a run of the whole binary
// does, and every test must see the same, whatever the tests before left there. Linked into the
// binary, it installs itself.
#include "Game/Menus/MenuMainMenu.h"
#include "support/FlashMenuStateReset.h"

#include <gtest/gtest.h>

namespace
{

class ProcessStartState : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        ResetFlashMenuState();
        MenuMainMenu::m_isDestroyed = true;
        MenuMainMenu::mCharacterToRender = nullptr;
        MenuMainMenu::mSavegameSlot = -1;
    }
};

const bool s_installed = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStartState);
    return true;
}();

}  // namespace
