#pragma once

#include "io/IoTestSupport.h"

#include <cstdint>
#include <string>

namespace zell_test
{

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

inline void appendU16(std::string& bytes, std::uint32_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

inline void appendU32(std::string& bytes, std::uint32_t value)
{
    appendU16(bytes, value & 0xFFFF);
    appendU16(bytes, value >> 16);
}

}  // namespace zell_test
