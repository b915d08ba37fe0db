#pragma once

#include "ferrix/core/types.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::collada
{

struct SOnDemandData;

/// Opens the scene file called name again, through the device's file system when there is
/// one; null when it cannot be opened.
boost::intrusive_ptr<io::IReadFile> reopenSceneFile(const char* name);

/// Reads size bytes at offset of file into out; false when they lie past its end or the read
/// falls short. Nothing is logged: the caller names what was read.
[[nodiscard]] bool readFileRange(io::IReadFile& file, core::s64 offset, core::u32 size, void* out);

/// Pins holder: counts one reference and, when its data is not read, reads its block (file
/// offset and size in Reserved) from file into fresh memory of the size rounded up to 4 bytes.
/// False, logged with name, when file is null or the block lies past its end; the reference
/// is then not counted. Main thread only.
[[nodiscard]] bool pinOnDemand(SOnDemandData& holder, io::IReadFile* file, const char* name);

}  // namespace ferrix::collada
