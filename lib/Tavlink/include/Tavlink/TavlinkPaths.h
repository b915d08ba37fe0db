#pragma once

#include <string>

/// Sets the social library's folders: the resource folder is bundleResourceFolder followed by
/// "/TAVLINK_RES/" (where its "oconf.bar" is read), the save folder documentsFolder followed by
/// '/'. Null or empty folders leave the path empty, so no file is found there. Any thread.
void InitMacPathForTavlink(const char* bundleResourceFolder, const char* documentsFolder);
/// The path of fileName in the save folder; empty (and a log line) when the folder is not set or
/// the name is not a plain file name. Any thread.
[[nodiscard]] std::string TavlinkGetSaveFilePath(const char* fileName);
/// The same in the resource folder.
[[nodiscard]] std::string TavlinkGetConfigFilePath(const char* fileName);
/// The folders themselves ("" when not set).
[[nodiscard]] std::string TavlinkGetSaveFolder();
[[nodiscard]] std::string TavlinkGetResourceFolder();
/// The bundle's resource folder itself, without a trailing '/' ("" when not set); the trophy
/// pages, titles and icons are under its "TROPHIES_RES".
[[nodiscard]] std::string TavlinkGetBundleFolder();
