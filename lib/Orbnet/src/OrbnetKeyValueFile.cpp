#include "Orbnet/OrbnetKeyValueFile.h"

#include "Orbnet/OrbnetPort.h"

namespace
{

constexpr std::int64_t MAX_FILE_BYTES = 64 * 1024;

std::string WithoutLeadingSpaces(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

bool ReadKeyValueFile(const std::string& path, std::size_t maxLineBytes,
                      const std::function<void(const std::string&, const std::string&)>& take)
{
    const int handle = path.empty() ? 0 : OB_API_FILE_OPEN(path.c_str(), "rb");
    if (handle == 0)
    {
        return false;
    }
    const std::int64_t length = OB_API_FILE_GET_LENGTH(handle);
    if (length < 0 || length > MAX_FILE_BYTES)
    {
        OB_DEBUG_OUT("[Orbnet] %s: file length refused \n", path.c_str());
        (void)OB_API_FILE_CLOSE(handle);
        return false;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    const std::size_t read = OB_API_FILE_READ(text.data(), 1, text.size(), handle);
    (void)OB_API_FILE_CLOSE(handle);
    if (read != text.size())
    {
        OB_DEBUG_OUT("[Orbnet] %s: short read \n", path.c_str());
        return false;
    }
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t newline = text.find('\n', start);
        std::string line =
            text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        start = newline == std::string::npos ? text.size() : newline + 1;
        if (line.empty())
        {
            break;
        }
        if (line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.size() > maxLineBytes)
        {
            OB_DEBUG_OUT("[Orbnet] %s: line of %d bytes refused \n", path.c_str(),
                         static_cast<int>(line.size()));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            continue;
        }
        const std::string value = WithoutLeadingSpaces(line.substr(colon + 1));
        if (!value.empty())
        {
            take(WithoutLeadingSpaces(line.substr(0, colon)), value);
        }
    }
    return true;
}
