#include "Game/SaveGames/SaveNotices.h"

#include "Game/Level/Level.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/States/GSLevel.h"
#include "Utils/Savegame.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

namespace
{

/// What a failed write tells the player: play goes on, and every save point writes the whole
/// file again.
constexpr const char* WRITE_FAILED_TEXT = "Not saved; retried at the next save.";

}  // namespace

void SaveNotices::TellPlayer(const std::string& text)
{
    ferrix::os::Printer::log("save notice", text.c_str(), ferrix::ELL_INFORMATION);
    const Level* level = GSLevel::s_level;
    if (level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE)
    {
        Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst.EnqueueMessage(StatusMsg{text}, 0,
                                                                           true);
        return;
    }
    MenuMainMenu::ShowNotice(text);
}

void SaveNotices::ReportFailedWrite()
{
    if (!Savegame::TakeWriteFailure().empty())
    {
        TellPlayer(WRITE_FAILED_TEXT);
    }
}
