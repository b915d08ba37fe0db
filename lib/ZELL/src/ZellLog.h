#pragma once

namespace zell
{

/// Writes one error line to the error output: the reporting part, the resource and the cause.
void logError(const char* part, const char* resource, const char* message);

}  // namespace zell
