#include "Data/PyData/PyDataArrays.h"

#include "Data/PyData/PyDataResource.h"
#include "Data/PyData/PyDataTableMap.h"
#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"

namespace
{

constexpr const char* TABLE_FILE_SUFFIX = "_pyarray.bin";
constexpr const char* NAMES_FILE_SUFFIX = "_pyarraynames.bin";
constexpr const char* RESOURCE_FOLDER = "pydata/";

}  // namespace

PyDataArrays::PyDataArrays(DataReloaderManager* reloader)
    : m_reloader(reloader), m_opener(&OpenPyDataResource)
{
    for (const PyDataTableInfo& table : GetPyDataTables())
    {
        const std::string dataName = table.dataName;
        addFuncsForFile((dataName + TABLE_FILE_SUFFIX).c_str(), table.read, table.finalize);
        addFuncsForFile((dataName + NAMES_FILE_SUFFIX).c_str(), table.readNames,
                        table.finalizeNames);
        registerClassByName(table.recordName, table.recordLookup);
        registerClassByName(table.tableName, table.tableLookup);
    }
}

PyDataArrays::~PyDataArrays()
{
    for (const auto& [fileName, funcs] : m_fileFuncs)
    {
        for (const _Funcs& pair : funcs)
        {
            pair.finalizeFunc();
        }
    }
    // The tables are static: once their arrays are gone they read as empty.
    for (const PyDataTableInfo& table : GetPyDataTables())
    {
        table.clear();
    }
}

bool PyDataArrays::reloadData(IStreamBase* stream, const char* fileName)
{
    const auto found = m_fileFuncs.find(fileName != nullptr ? fileName : "");
    if (found == m_fileFuncs.end())
    {
        return false;
    }
    for (const _Funcs& pair : found->second)
    {
        // A broken table leaves the stream at an unknown place: what follows cannot be trusted.
        if (!pair.readFunc(stream))
        {
            return false;
        }
    }
    return true;
}

void PyDataArrays::addFuncsForFile(const char* fileName, ReadFunc reader, FinalizeFunc finalizer)
{
    if (fileName == nullptr || reader == nullptr || finalizer == nullptr)
    {
        ReportAssertFailure("fileName && reader && finalizer", __FILE__, __LINE__);
        return;
    }
    m_fileFuncs[fileName].push_back({reader, finalizer});
}

void PyDataArrays::registerClassByName(const char* className, LookupFunc lookup)
{
    if (className == nullptr || lookup == nullptr)
    {
        ReportAssertFailure("func", __FILE__, __LINE__);
        return;
    }
    m_classLookups[className] = lookup;
}

bool PyDataArrays::Load()
{
    const auto dataNames = GetPyDataNames();
    const std::uint32_t fileCount = static_cast<std::uint32_t>(dataNames.size());
    if (m_loadStep >= 2 * fileCount)
    {
        return true;
    }
    const bool namesFile = m_loadStep >= fileCount;
    const std::uint32_t data = m_loadStep % fileCount;
    const std::string fileName =
        std::string(dataNames[data]) + (namesFile ? NAMES_FILE_SUFFIX : TABLE_FILE_SUFFIX);
    const std::string path = RESOURCE_FOLDER + fileName;
    std::unique_ptr<IStreamBase> stream = m_opener ? m_opener(path.c_str()) : nullptr;
    if (stream == nullptr && GetPyDataOptional()[data])
    {
        // Tables of our own that a bundle may leave out stay empty.
        ferrix::os::Printer::logf(ferrix::ELL_INFORMATION, "[PyData Arrays] : no \"%s\"",
                                  path.c_str());
    }
    else if (stream == nullptr)
    {
        m_failures.Add(path, false);
    }
    else if (m_fileFuncs.count(fileName) != 0 && !reloadData(stream.get(), fileName.c_str()))
    {
        m_failures.Add(path, true);
    }
    ++m_loadStep;
    return false;
}

std::int32_t PyDataArrays::GetOID(const char* className, const char* memberName) const
{
    if (className == nullptr)
    {
        return -1;
    }
    const auto found = m_classLookups.find(className);
    if (found == m_classLookups.end())
    {
        return -1;
    }
    return found->second(memberName);
}
