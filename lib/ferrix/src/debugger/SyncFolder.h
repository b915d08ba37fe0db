#pragma once

#include "ferrix/core/types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrix::debugger
{

/// The synchronisation folder's writes. relative is a path under root made of '/'-separated
/// names (empty names are skipped; "." and ".." are refused). Every folder on the way is
/// opened by descriptor without following symbolic links, and the last name is never followed
/// either, so nothing outside root is created, written or removed. Each failure is logged
/// once with the path and the cause. Main thread only.

/// Replaces the file at relative with size bytes (written beside it, then renamed over it, so
/// a failure leaves an earlier copy whole and a hard link's other names untouched). False when
/// the name is a link or a folder, or a folder on the way is missing or a link.
[[nodiscard]] bool syncWriteFile(const std::string& root, std::string_view relative,
                                 const core::u8* bytes, std::size_t size);
/// Makes the folder at relative (mode 0775); true when it is there already as a real folder.
[[nodiscard]] bool syncMakeFolder(const std::string& root, std::string_view relative);
/// Removes the file, link (never its target) or empty folder at relative.
[[nodiscard]] bool syncRemove(const std::string& root, std::string_view relative);

}  // namespace ferrix::debugger
