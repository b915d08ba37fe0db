#pragma once

#include "FerrixTestPaths.h"
#include "ferrix/collada/CResFileReader.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/res/File.h"
#include "io/IoTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace testing_support
{

/// The path of a compiled scene fixture.
inline std::string sceneFixture(const char* name)
{
    return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name;
}

/// The bytes of a compiled scene fixture, empty when it cannot be read.
inline std::vector<unsigned char> readScene(const char* name)
{
    const std::string bytes = readBytes(sceneFixture(name));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

/// Loads bytes (copied) into file with the loading form; returns its result.
inline int loadBytes(ferrix::res::File& file, const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> copy = bytes;
    const boost::intrusive_ptr<ferrix::io::IReadFile> read = ferrix::io::createMemoryReadFile(
        copy.data(), static_cast<long>(copy.size()), "fixture.bdae", false);
    ferrix::collada::CResFileReader reader(read.get());
    return file.Init(&reader);
}

inline ferrix::core::u32 getU32(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    ferrix::core::u32 value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline void putU32(std::vector<unsigned char>& bytes, std::size_t offset, ferrix::core::u32 value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

/// A stored file of size bytes (zeros after its header) without relocation entries, so its
/// words are image offsets as they stand, whose root record lies at offset root.
inline std::vector<unsigned char> relocatedImage(std::size_t size, ferrix::core::u32 root)
{
    std::vector<unsigned char> bytes(size);
    std::memcpy(bytes.data(), "BRES", 4);
    putU32(bytes, 0x08, ferrix::res::HEADER_SIZE);
    putU32(bytes, 0x0c, static_cast<ferrix::core::u32>(size));
    putU32(bytes, 0x20, root);
    return bytes;
}

}  // namespace testing_support
