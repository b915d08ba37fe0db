#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace zell_test
{

/// A temporary folder removed with its contents.
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/zell_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

/// Writes bytes to path, creating its folders.
inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The whole content of a file, empty when it cannot be read.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
