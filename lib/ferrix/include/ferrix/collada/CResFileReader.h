#pragma once

#include "ferrix/res/FileReader.h"

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::collada
{

/// The scene-file loader's reader over an open engine read file, which it does not hold; the
/// file must outlive the reader.
class CResFileReader : public res::FileReader
{
public:
    explicit CResFileReader(io::IReadFile* file) : m_file(file) {}

    long tell() override;
    [[nodiscard]] core::s32 read(void* buffer, unsigned size) override;
    [[nodiscard]] bool seek(long position, bool relative) override;
    long getSize() override;

private:
    io::IReadFile* m_file;
};

}  // namespace ferrix::collada
