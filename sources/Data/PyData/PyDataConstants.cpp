#include "Data/PyData/PyDataConstants.h"

#include "Data/PyData/PyDataResource.h"
#include "Data/PyData/PyDataTableMap.h"
#include "Utils/StreamReader.h"

namespace
{

/// Room for a name of up to 255 bytes and its terminator.
constexpr std::uint32_t NAME_BUFFER_BYTES = 256;
/// The fewest bytes of a group record (name length, count) and of a constant (length, value).
constexpr std::uint32_t MIN_RECORD_BYTES = 8;

}  // namespace

PyDataConstants::PyDataConstants(DataReloaderManager* reloader)
    : m_reloader(reloader), m_opener(&OpenPyDataResource)
{
}

bool PyDataConstants::reloadData(IStreamBase* stream, const char*)
{
    std::uint32_t groupCount = 0;
    if (!StreamReader::readCount(stream, groupCount, MIN_RECORD_BYTES))
    {
        return false;
    }
    char groupName[NAME_BUFFER_BYTES];
    char constantName[NAME_BUFFER_BYTES];
    for (std::uint32_t g = 0; g < groupCount; ++g)
    {
        std::uint32_t constantCount = 0;
        if (!StreamReader::readString(stream, groupName, NAME_BUFFER_BYTES) ||
            !StreamReader::readCount(stream, constantCount, MIN_RECORD_BYTES))
        {
            return false;
        }
        for (std::uint32_t c = 0; c < constantCount; ++c)
        {
            std::int32_t value = 0;
            if (!StreamReader::readString(stream, constantName, NAME_BUFFER_BYTES) ||
                !StreamReader::read(stream, value))
            {
                return false;
            }
            m_groups[groupName][constantName] = value;
        }
    }
    return true;
}

bool PyDataConstants::Load()
{
    const auto names = GetPyConstantsNames();
    if (m_loadStep >= names.size())
    {
        return true;
    }
    const std::string fileName = std::string(names[m_loadStep]) + "_pycst.bin";
    const std::string path = "pydata/" + fileName;
    std::unique_ptr<IStreamBase> stream = m_opener ? m_opener(path.c_str()) : nullptr;
    if (stream == nullptr)
    {
        m_failures.Add(path, false);
    }
    else if (!reloadData(stream.get(), fileName.c_str()))
    {
        m_failures.Add(path, true);
    }
    ++m_loadStep;
    return false;
}

std::int32_t PyDataConstants::getConstant(const char* groupName, const char* constantName) const
{
    if (groupName == nullptr || constantName == nullptr)
    {
        return 0;
    }
    const auto group = m_groups.find(groupName);
    if (group == m_groups.end())
    {
        return 0;
    }
    const auto constant = group->second.find(constantName);
    return constant != group->second.end() ? constant->second : 0;
}

const char* PyDataConstants::getConstantName(const char* groupName, std::int32_t value) const
{
    if (groupName == nullptr)
    {
        return "";
    }
    const auto group = m_groups.find(groupName);
    if (group == m_groups.end())
    {
        return "";
    }
    for (const auto& [name, constantValue] : group->second)
    {
        if (constantValue == value)
        {
            return name.c_str();
        }
    }
    return "";
}
