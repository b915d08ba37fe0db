#pragma once

#include <string>

/// Checks the data bundle a run reads: it must be an existing, non-empty folder. False after
/// one error line naming the folder and the reason. Main thread.
[[nodiscard]] bool CheckBundleFolder(const std::string& path);

/// Makes the save folder ready: created (with its parents) when missing, then refused unless it
/// is a folder this process can create files in. False after one error line naming the folder
/// and the reason. Main thread.
[[nodiscard]] bool PrepareSaveFolder(const std::string& path);
