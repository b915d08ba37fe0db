#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// The number of languages the game is translated into.
inline constexpr int GAME_LANGUAGE_COUNT = 8;
/// Game languages the game picks images, movies or titles for.
inline constexpr std::int32_t LANGUAGE_ENGLISH = 0;
inline constexpr std::int32_t LANGUAGE_JAPANESE = 4;
inline constexpr std::int32_t LANGUAGE_KOREAN = 5;

/// The start-up splash image of a game language (Korean has its own), a bundle path.
const char* SplashImagePath(std::int32_t language);
/// The cross-promotion image of a game language (English and Japanese share one), a bundle
/// path.
const char* PubImagePath(std::int32_t language);

/// The game language of a device language code: "en" 0, "fr" 1, "de" 2, "it" 3, "ja" 4, "ko" 5,
/// "zh-Hans" 6, "es" 7 (exact, case-sensitive); -1 for any other code or null.
int GameLanguageFromCode(const char* code);

/// Turns a POSIX locale name ("fr_FR.UTF-8", "zh_TW", "C") into a device language code ("fr",
/// "zh-Hant", "en") in buffer, cut to fit bufferSize. "C", "POSIX", empty and null give "en";
/// Chinese is "zh-Hant" for Taiwan, Hong Kong and Macau and "zh-Hans" otherwise.
void LanguageCodeFromLocale(const char* locale, char* buffer, std::size_t bufferSize);

/// The user's locale name: the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES, LANG; "" when
/// none is set. Main thread.
std::string GetUserLocaleName();
