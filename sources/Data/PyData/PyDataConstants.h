#pragma once

#include "Data/PyData/LoadFailures.h"
#include "Utils/IStreamBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class DataReloaderManager;

/// Named integer constants in named groups, merged from the constants files one file per Load
/// call; a later file's value of a name replaces an earlier one. Main thread only.
class PyDataConstants
{
public:
    /// Opens a resource path such as "pydata/ai_pycst.bin"; null when it cannot.
    using ResourceOpener = std::function<std::unique_ptr<IStreamBase>(const char* path)>;
    using Group = std::map<std::string, std::int32_t>;

    /// Empty; reloader is kept and never used (may be null). Files open through the
    /// application's engine device until SetResourceOpener.
    explicit PyDataConstants(DataReloaderManager* reloader);
    virtual ~PyDataConstants() = default;
    PyDataConstants(const PyDataConstants&) = delete;
    PyDataConstants& operator=(const PyDataConstants&) = delete;

    /// Merges one constants file from stream; fileName is not used. False when the file ends
    /// early, holds a name of 256 bytes or more or a count its bytes cannot hold: what was read
    /// before stays.
    [[nodiscard]] virtual bool reloadData(IStreamBase* stream, const char* fileName);

    /// One load step, one constants file; false while steps remain (the last file's step included),
    /// true once all are done.
    bool Load();
    /// The value of constantName in groupName; 0 when either is absent. Exact, case-sensitive.
    std::int32_t getConstant(const char* groupName, const char* constantName) const;
    /// The first name in byte order of groupName whose value is value; "" when none. The text
    /// belongs to this object.
    const char* getConstantName(const char* groupName, std::int32_t value) const;

    /// Replaces the way files are opened (tests, tools); an empty opener opens nothing.
    void SetResourceOpener(ResourceOpener opener) { m_opener = std::move(opener); }
    /// Files that could not be opened or held broken data so far.
    std::uint32_t GetFailedFileCount() const { return m_failures.Count(); }
    /// The bundle path of the first file that failed; empty while none did.
    const std::string& GetFirstFailedFile() const { return m_failures.First(); }

    std::map<std::string, Group> m_groups;
    DataReloaderManager* m_reloader;
    std::uint32_t m_loadStep = 0;

private:
    ResourceOpener m_opener;
    LoadFailures m_failures;
};
