#pragma once

#include "Data/PyData/LoadFailures.h"
#include "Utils/IStreamBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DataReloaderManager;

/// Loader and registry of the design-data tables: registers every generated table under its
/// files, loads one file per Load call, answers member ids by class and member name and frees
/// every table when destroyed. The tables are global: one loader at a time. Main thread only.
class PyDataArrays
{
public:
    using ReadFunc = bool (*)(IStreamBase* stream);
    using FinalizeFunc = void (*)();
    using LookupFunc = std::int32_t (*)(const char* name);
    /// Opens a resource path such as "pydata/ai_pyarray.bin"; null when it cannot.
    using ResourceOpener = std::function<std::unique_ptr<IStreamBase>(const char* path)>;

    /// One table's part of one file: its reader and the finaliser of what the reader built.
    struct _Funcs
    {
        ReadFunc readFunc;
        FinalizeFunc finalizeFunc;
    };

    /// Registers every generated table; reloader is kept and never used (may be null). Files
    /// open through the application's engine device until SetResourceOpener.
    explicit PyDataArrays(DataReloaderManager* reloader);
    /// Calls every registered finaliser once, files in byte order of their names.
    virtual ~PyDataArrays();
    PyDataArrays(const PyDataArrays&) = delete;
    PyDataArrays& operator=(const PyDataArrays&) = delete;

    /// Reads the file registered as fileName (bare name, no folder) from stream: each of its
    /// tables in registration order. False when a table's data is broken (reported, and the
    /// tables after it are not read) or fileName is not registered.
    [[nodiscard]] virtual bool reloadData(IStreamBase* stream, const char* fileName);

    /// Appends a reader and its finaliser to the list of fileName.
    void addFuncsForFile(const char* fileName, ReadFunc reader, FinalizeFunc finalizer);
    /// Stores lookup under className, replacing an earlier one; a null lookup is refused.
    void registerClassByName(const char* className, LookupFunc lookup);

    /// One load step: the table files of the data names in order, then their names files. False
    /// while steps remain, true once all are done (then nothing more is read).
    bool Load();
    /// The member id of memberName in className (a table: its row; a record type: its field), or
    /// -1 when either is unknown. Exact, case-sensitive.
    std::int32_t GetOID(const char* className, const char* memberName) const;

    /// Replaces the way files are opened (tests, tools); an empty opener opens nothing.
    void SetResourceOpener(ResourceOpener opener) { m_opener = std::move(opener); }
    /// Files that could not be opened or held broken data so far.
    std::uint32_t GetFailedFileCount() const { return m_failures.Count(); }
    /// The bundle path of the first file that failed; empty while none did.
    const std::string& GetFirstFailedFile() const { return m_failures.First(); }

    std::map<std::string, std::vector<_Funcs>> m_fileFuncs;
    std::map<std::string, LookupFunc> m_classLookups;
    DataReloaderManager* m_reloader;
    std::uint32_t m_loadStep = 0;

private:
    ResourceOpener m_opener;
    LoadFailures m_failures;
};
