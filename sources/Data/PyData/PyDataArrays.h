#pragma once

class DataReloaderManager;

/// Loader and registry of the design-data tables.
class PyDataArrays
{
public:
    /// reloader is kept and never used; may be null.
    explicit PyDataArrays(DataReloaderManager* reloader) : m_reloader(reloader) {}
    virtual ~PyDataArrays() = default;

    DataReloaderManager* m_reloader;
};
