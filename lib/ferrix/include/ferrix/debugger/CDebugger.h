#pragma once

#include <cstddef>

namespace ferrix::debugger
{

/// The engine debugger, as far as the file system needs it: the running instance and its
/// redirection of synchronised file names.
class CDebugger
{
public:
    /// The running debugger, not owned here; null when there is none.
    static CDebugger* Instance;

    /// Writes the redirected name of a file into the buffer (at most bufferSize bytes, the
    /// terminator included) and returns true when the debugger redirects it; false otherwise.
    [[nodiscard]] bool getSynchronizedFileName(const char* fileName, char* buffer,
                                               std::size_t bufferSize) const;
};

}  // namespace ferrix::debugger
