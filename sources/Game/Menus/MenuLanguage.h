#pragma once

/// Switching the game language from the menus: the settings, the current text pack, the
/// movies' glyph caches and the localised texts of every registered menu. Main thread.
class MenuLanguage
{
public:
    static constexpr int LANGUAGE_COUNT = 8;
    /// Index in sheet 20 of the first language's display name; language n is at this + n.
    static constexpr int LANGUAGE_NAME_INDEX = 40;

    /// Makes language (0 to 7) current; the shown menus are localised again at once, the others
    /// at their next show. False (nothing changed) outside the range or without settings.
    [[nodiscard]] static bool Apply(int language);
};
