#pragma once

namespace ferrix::gui
{
class IGUIEnvironment;
}  // namespace ferrix::gui

/// The GUI's TrueType font file and its pixel size.
inline constexpr const char* GUI_FONT_FILE = "data/fontin smallcaps.ttf";
inline constexpr unsigned GUI_FONT_SIZE_PX = 14;

/// Loads the GUI font and makes it the skin's default font; false (logged) when the file does
/// not load or there is no skin, the built-in font stays then. gui may be null (false).
[[nodiscard]] bool InstallGUIFont(ferrix::gui::IGUIEnvironment* gui);
