#pragma once

#include "Utils/IStreamBase.h"

#include <memory>

/// Opens a design-data resource, such as "pydata/ai_pyarray.bin", through the file system of the
/// application's engine device and copies it whole into an in-memory stream; null when there is
/// no device or no such file. The caller owns the stream.
std::unique_ptr<IStreamBase> OpenPyDataResource(const char* path);
