#pragma once

#include <string>

/// What the player is told about saves: a slot refused as damaged, a save that could not be
/// written. While a level runs the text goes to the HUD's status line; otherwise the main menu
/// shows it in its dialog, at once when it is shown, else when it next shows. Main thread only.
namespace SaveNotices
{

/// Tells the player text, and logs it as information.
void TellPlayer(const std::string& text);

/// Tells the player of a save file whose write failed since the last call (the save queue's
/// failure); nothing when every write went through. Called after each step of the queue.
void ReportFailedWrite();

}  // namespace SaveNotices
