#pragma once

#include "ferrix/io/IWriteFile.h"

#include <string>

namespace testing_support
{

/// A write file that takes the first capacity bytes and then writes nothing more, as a full disk
/// would; the bytes taken are kept.
class ShortWriteFile : public ferrix::io::IWriteFile
{
public:
    explicit ShortWriteFile(std::size_t capacity) : m_capacity(capacity) {}

    ferrix::core::s32 write(const void* buffer, ferrix::core::u32 count) override
    {
        const std::size_t room = m_capacity - bytes.size();
        const std::size_t taken = count < room ? count : room;
        bytes.append(static_cast<const char*>(buffer), taken);
        return static_cast<ferrix::core::s32>(taken);
    }
    void flush() override {}
    bool seek(long, bool) override { return false; }
    long getPos() const override { return static_cast<long>(bytes.size()); }
    const char* getFileName() const override { return "short.out"; }
    const char* getFullPath() const override { return "short.out"; }

    std::string bytes;

private:
    std::size_t m_capacity;
};

}  // namespace testing_support
