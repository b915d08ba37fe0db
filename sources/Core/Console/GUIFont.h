#pragma once

namespace ferrix::gui
{
class IGUIEnvironment;
}  // namespace ferrix::gui

/// The GUI's TrueType font file and its pixel size on a screen of VIEW_HEIGHT_PX.
inline constexpr const char* GUI_FONT_FILE = "data/fontin smallcaps.ttf";
inline constexpr unsigned GUI_FONT_SIZE_PX = 14;
/// The screen height the GUI's sizes are given for; a taller screen scales them.
inline constexpr int GUI_VIEW_HEIGHT_PX = 320;

/// The GUI's pixels per pixel of a GUI_VIEW_HEIGHT_PX screen: the height of the driver's current
/// render target over GUI_VIEW_HEIGHT_PX, whole, at least 1 (also without a gui or a target).
[[nodiscard]] int GUIScale(ferrix::gui::IGUIEnvironment* gui);

/// Loads the GUI font at GUI_FONT_SIZE_PX times GUIScale and makes it the skin's default font;
/// false (logged) when the file does not load or there is no skin, the built-in font stays then.
/// gui may be null (false).
[[nodiscard]] bool InstallGUIFont(ferrix::gui::IGUIEnvironment* gui);
