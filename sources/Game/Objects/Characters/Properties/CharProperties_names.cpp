#include "Data/PyData/PyDataResource.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "Utils/StreamReader.h"

#include "ferrix/os/Printer.h"

#include <cctype>
#include <strings.h>

// The names file is outside input: its count and every length are checked against the bytes
// that are actually left before anything is allocated, and a damaged file keeps no names at all
// (a half list would give later names the wrong ids).

namespace
{

/// Each name takes at least its u32 length.
constexpr std::uint32_t NAME_MIN_BYTES = 4;

/// The bundle stores its folders in lower case.
std::string BundlePath(const char* file)
{
    std::string path = file;
    for (char& c : path)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return path;
}

bool Refuse(const char* file, const char* field, std::uint32_t index)
{
    ferrix::os::Printer::logf(ferrix::ELL_ERROR, "%s: damaged %s at name %u; no property names",
                              file, field, index);
    return false;
}

}  // namespace

std::vector<std::string> CharProperties::s_propNames;
bool CharProperties::s_propNamesTried = false;

bool CharProperties::LoadPropNames(const char* file)
{
    const std::unique_ptr<IStreamBase> stream =
        file != nullptr ? OpenPyDataResource(BundlePath(file).c_str()) : nullptr;
    if (stream == nullptr)
    {
        UnLoadPropNames();
        s_propNamesTried = true;
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "%s: missing; no property names",
                                  file != nullptr ? file : "(null)");
        return false;
    }
    return LoadPropNames(stream.get(), file);
}

bool CharProperties::LoadPropNames(IStreamBase* stream, const char* file)
{
    UnLoadPropNames();
    s_propNamesTried = true;
    std::uint32_t count = 0;
    if (!StreamReader::readCount(stream, count, NAME_MIN_BYTES))
    {
        return Refuse(file, "count", 0);
    }
    std::vector<std::string> names;
    names.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index)
    {
        std::uint32_t length = 0;
        if (!StreamReader::readCount(stream, length, 1))
        {
            return Refuse(file, "length", index);
        }
        std::string name(length, '\0');
        if (!StreamReader::readStringEx(stream, name.data(), length))
        {
            return Refuse(file, "bytes", index);
        }
        names.push_back(std::move(name));
    }
    s_propNames = std::move(names);
    return true;
}

void CharProperties::UnLoadPropNames()
{
    s_propNames.clear();
    s_propNames.shrink_to_fit();
    s_propNamesTried = false;
}

std::int32_t CharProperties::GetPropIDFromName(const char* name)
{
    if (!s_propNamesTried)
    {
        (void)LoadPropNames(PROPERTY_NAMES_FILE);
    }
    if (name == nullptr)
    {
        return -1;
    }
    for (std::size_t id = 0; id < s_propNames.size(); ++id)
    {
        if (strcasecmp(s_propNames[id].c_str(), name) == 0)
        {
            return static_cast<std::int32_t>(id);
        }
    }
    return -1;
}

const char* CharProperties::DBG_PROPS_GetName(std::int32_t id)
{
    if (id < 0 || id >= PROPERTY_COUNT)
    {
        return "";
    }
    return Structs::CharacterProperties::m_dataNames[id].data();
}
