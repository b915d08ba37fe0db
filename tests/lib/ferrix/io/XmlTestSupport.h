#pragma once

#include "ferrix/io/IFileReadCallBack.h"
#include "ferrix/io/IWriteFile.h"

#include <cstring>
#include <string>

namespace testing_support
{

/// Text source over a byte string.
class BytesReadCallBack : public ferrix::io::IFileReadCallBack
{
public:
    explicit BytesReadCallBack(std::string bytes) : m_bytes(std::move(bytes)) {}
    int read(void* buffer, int sizeToRead) override
    {
        const int count = std::min<int>(sizeToRead, static_cast<int>(m_bytes.size()));
        std::memcpy(buffer, m_bytes.data(), static_cast<std::size_t>(count));
        return count;
    }
    int getSize() override { return static_cast<int>(m_bytes.size()); }

private:
    std::string m_bytes;
};

/// Write file collecting its bytes; counts flushes.
class BytesWriteFile : public ferrix::io::IWriteFile
{
public:
    ferrix::core::s32 write(const void* buffer, ferrix::core::u32 count) override
    {
        bytes.append(static_cast<const char*>(buffer), count);
        return static_cast<ferrix::core::s32>(count);
    }
    void flush() override { ++flushes; }
    bool seek(long, bool) override { return false; }
    long getPos() const override { return static_cast<long>(bytes.size()); }
    const char* getFileName() const override { return "memory"; }
    const char* getFullPath() const override { return "memory"; }

    /// The bytes read back as 4-byte wide characters.
    std::wstring text() const
    {
        std::wstring result(bytes.size() / sizeof(wchar_t), L'\0');
        std::memcpy(result.data(), bytes.data(), result.size() * sizeof(wchar_t));
        return result;
    }

    std::string bytes;
    int flushes = 0;
};

/// Encodes ASCII text in UTF-16 or UTF-32 with a byte-order mark.
inline std::string encodeWithMark(const std::string& text, int width, bool bigEndian)
{
    std::string out;
    const auto put = [&](unsigned value)
    {
        for (int i = 0; i < width; ++i)
        {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            out.push_back(static_cast<char>((value >> shift) & 0xff));
        }
    };
    put(0xFEFF);
    for (unsigned char c : text)
    {
        put(c);
    }
    return out;
}

}  // namespace testing_support
