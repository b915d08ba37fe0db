#pragma once

#include <string>

/// One line on stderr, "cross-promotion: " and the printf-style text. Any thread.
void ZnpLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The whole of the file at path into text; false (text emptied) when it cannot be read. Any
/// thread.
[[nodiscard]] bool ZnpReadFile(const std::string& path, std::string& text);
/// Writes bytes to path through a temporary file in the same folder renamed over it, so a reader
/// never sees half a file; false (one log line naming the file) when it fails. Any thread.
[[nodiscard]] bool ZnpWriteFile(const std::string& path, const std::string& bytes);
/// This installation's random identifier (32 hexadecimal digits), made once and kept in
/// "installId" in folder; it stands for the device's identifier in every cross-promotion
/// request, so no hardware identifier leaves the machine. "" (logged) when it can be neither
/// read nor made. Any thread.
[[nodiscard]] std::string ZnpInstallId(const std::string& folder);

/// Hands url to the desktop's opener ("xdg-open", looked up in PATH) as its one argument, no
/// shell in between, and waits for it; only http and https addresses are handed on. False
/// (logged) when the address is refused or the opener fails. Any thread.
[[nodiscard]] bool ZnpOpenOutside(const std::string& url);
