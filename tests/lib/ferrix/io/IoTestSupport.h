#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace testing_support
{

/// A fresh folder of the test's own under the temporary folder (TMPDIR when set), removed with
/// everything in it when the object goes.
class TempDir
{
public:
    /// With lowerCase, the folder's path holds no capital letter (for code that lower-cases
    /// whole paths): under /tmp when the temporary folder's path holds one.
    explicit TempDir(bool lowerCase = false)
    {
        std::error_code error;
        std::string parent = std::filesystem::temp_directory_path(error).string();
        if (error || (lowerCase && parent != lowered(parent)))
        {
            parent = "/tmp";
        }
        std::string pattern = parent + "/ferrix_io_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        path = made != nullptr ? made : "";
        if (lowerCase && path != lowered(path) && !std::filesystem::exists(lowered(path), error))
        {
            std::filesystem::rename(path, lowered(path), error);
            path = error ? path : lowered(path);
        }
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

private:
    static std::string lowered(std::string text)
    {
        for (char& c : text)
        {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return text;
    }
};

/// Writes bytes to path, creating its folders.
inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The whole content of path.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs a shell command in folder; its exit status.
inline int runIn(const std::string& folder, const std::string& command)
{
    return std::system(("cd '" + folder + "' && (" + command + ") >/dev/null 2>&1").c_str());
}

/// Bytes 0..size-1 of a repeating, poorly compressible pattern.
inline std::string patternBytes(std::size_t size, unsigned seed = 1)
{
    std::string out(size, '\0');
    unsigned state = seed;
    for (char& c : out)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return out;
}

}  // namespace testing_support
